/*
 * Builds the shared record on first use and never deletes it, so the pointer outlives static
 * destruction.
 */
#include "orv/contrib/thread_pool/shared.h"

#include "orv/timer.h"

namespace orv::pool {

const Shared* Shared::Get() {
  static const Shared* const shared = [] {
    char cpu_text[platform::kCpuTextBytes];
    return new Shared{.have_timer_stop = platform::HaveTimerStop(cpu_text)};
  }();
  return shared;
}

}  // namespace orv::pool
