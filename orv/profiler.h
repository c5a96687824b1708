#ifndef ORV_PROFILER_H_
#define ORV_PROFILER_H_

#include "orv/base.h"

namespace orv {

// The process-wide profiler handle. It records nothing.
class Profiler {
 public:
  // Returns the one instance, which is never destroyed. Safe on any thread.
  ORV_EXPORT static Profiler& Get();

  Profiler(const Profiler&) = delete;
  Profiler& operator=(const Profiler&) = delete;

 private:
  Profiler() = default;
};

}  // namespace orv

#endif  // ORV_PROFILER_H_
