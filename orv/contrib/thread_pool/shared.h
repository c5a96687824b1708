// What all thread pools of a process have in common.

#ifndef ORV_CONTRIB_THREAD_POOL_SHARED_H_
#define ORV_CONTRIB_THREAD_POOL_SHARED_H_

#include "orv/base.h"

namespace orv::pool {

struct Shared {
  // The process's one record, never null. The first call, from any thread, creates it; it then
  // stays unchanged until the process ends.
  ORV_EXPORT static const Shared* Get();

  bool have_timer_stop;  // The answer of platform::HaveTimerStop.
};

}  // namespace orv::pool

#endif  // ORV_CONTRIB_THREAD_POOL_SHARED_H_
