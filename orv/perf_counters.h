// Linux performance counters for one thread:
//
//   if (PerfCounters::Init() && PerfCounters::StartAll()) {
//     Work();
//     const PerfCounters counters;  // Before stopping, which also zeroes them.
//     PerfCounters::StopAllAndReset();
//     Show(counters.Get(PerfCounters::kInstructions));
//   }
//
// A counter that the kernel or the processor does not offer causes a warning and reads zero.
//
// Only the thread that called Init is counted, in user mode, and only that thread can start and
// stop the counters. Any thread may take a snapshot, but not while Init runs. The kernel
// switches all of a thread's performance events together, so Init and StopAllAndReset also stop,
// and StartAll also starts, any that the thread has opened by other means.

#ifndef ORV_PERF_COUNTERS_H_
#define ORV_PERF_COUNTERS_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "orv/base.h"

namespace orv::platform {

// A snapshot of the counters.
class PerfCounters {
 public:
  enum Counter {
    kRefCycles,
    kInstructions,
    kBranches,
    kBranchMispredicts,
    kBusCycles,
    kCacheRefs,
    kCacheMisses,
    kL3Load,
    kL3Store,
    kPageFault,
    kMigration,
  };

  // The most values that a snapshot holds.
  static constexpr size_t kCapacity = 14;

  // Opens every counter it can, stopped and at zero, for the rest of the process. Returns false
  // only if the kernel has no performance events at all. Does nothing once a counter is open.
  ORV_EXPORT static bool Init();

  // Starts the counters, or returns false if none is open.
  ORV_EXPORT static bool StartAll();

  // Stops the counters and sets them to zero. It is no error if none is open.
  ORV_EXPORT static void StopAllAndReset();

  // The position of an open counter among a snapshot's values.
  ORV_EXPORT static size_t IndexForCounter(Counter c);

  // Reads the counters without disturbing them. If a read fails, or the kernel never scheduled some
  // of them, no counter is valid.
  ORV_EXPORT PerfCounters();

  bool IsValid(Counter c) const { return (valid_ >> c & 1) != 0; }

  // The count, extrapolated over any time in which the kernel had lent the hardware to another
  // counter, or 0 if it is not valid.
  double Get(Counter c) const { return IsValid(c) ? values_[IndexForCounter(c)] : 0.0; }

  // The largest factor by which a count was extrapolated: 1 if all are exact, 0 if none is valid.
  double MaxExtrapolation() const { return max_extrapolation_; }

 private:
  uint64_t valid_;
  double max_extrapolation_;
  std::array<double, kCapacity> values_;
};

}  // namespace orv::platform

#endif  // ORV_PERF_COUNTERS_H_
