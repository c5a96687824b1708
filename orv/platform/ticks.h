// The tick counter behind every time measurement.

#ifndef ORV_PLATFORM_TICKS_H_
#define ORV_PLATFORM_TICKS_H_

#include <cstdint>

#ifndef __aarch64__
#include <chrono>
#endif

namespace orv::platform {

// Never decreases. There is no barrier, so the processor may overlap the read with its neighbours.
inline uint64_t ReadTicks() {
#ifdef __aarch64__
  uint64_t ticks;
  // The clobber keeps the compiler from moving timed memory accesses across the read.
  asm volatile("mrs %0, cntvct_el0" : "=r"(ticks) : : "memory");
  return ticks;
#else
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

}  // namespace orv::platform

#endif  // ORV_PLATFORM_TICKS_H_
