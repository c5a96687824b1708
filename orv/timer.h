// Time as the processor's tick counter (CNTVCT_EL0) tells it. Safe on any thread.

#ifndef ORV_TIMER_H_
#define ORV_TIMER_H_

#include <cstddef>
#include <cstdint>

#include "orv/base.h"

namespace orv::platform {

// Seconds since an arbitrary origin; never decreases. The first call may calibrate, see below.
ORV_EXPORT double Now();

// The counter's rate. The first call spins for about 30 ms to measure it; all return that value.
ORV_EXPORT double InvariantTicksPerSecond();

// The typical number of ticks between two back-to-back reads of the counter, which is 0 if it ticks
// more slowly than it can be read. Every call measures anew, with 131,072 reads.
ORV_EXPORT uint64_t TimerResolution();

// The size of the buffer that the two functions below expect.
inline constexpr size_t kCpuTextBytes = 100;

// Whether the processor's name is known. It never is on Arm: writes "?" and returns false.
ORV_EXPORT bool GetCpuString(char* cpu_text);

// Whether code can be timed. It always can on Arm: writes the empty string and returns true.
ORV_EXPORT bool HaveTimerStop(char* cpu_text);

}  // namespace orv::platform

#endif  // ORV_TIMER_H_
