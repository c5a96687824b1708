// The kernel's performance events behind PerfCounters, which documents what the operations promise.

#ifndef ORV_PERF_EVENT_SET_H_
#define ORV_PERF_EVENT_SET_H_

#include <linux/perf_event.h>
#include <sys/types.h>
#include <sys/utsname.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "orv/perf_counters.h"

namespace orv::platform {

// All that the events need from the system, so that tests can script it. Results and errno are
// those of the underlying calls.
struct PerfKernel {
  bool (*has_perf_events)();
  int (*uname)(utsname* name);
  bool (*get_cpu_string)(char* cpu_text);
  int (*open_event)(const perf_event_attr& attr, int group_fd);
  int (*prctl)(int option);
  int (*reset_event)(int fd);
  ssize_t (*read)(int fd, void* buffer, size_t size);
};

struct PerfEvent {
  PerfCounters::Counter counter;
  uint32_t type;
  uint64_t config;
};

// The kernel schedules a group as a whole, and one read of its leader returns all of its counts.
struct PerfEventGroup {
  size_t num_events = 0;
  int leader_fd = -1;
};

// All zero if there was nothing to read or reading failed.
struct PerfReading {
  uint64_t valid = 0;
  double max_extrapolation = 0.0;
  std::array<double, PerfCounters::kCapacity> values{};
};

class PerfEventSet {
 public:
  explicit PerfEventSet(const PerfKernel& kernel) : kernel_(kernel) {}

  bool Open();
  bool Start() const;
  void StopAndResetEvents() const;
  PerfReading Read() const;
  size_t IndexOf(PerfCounters::Counter c) const { return counter_index_table_[c]; }

 private:
  void Add(const PerfEvent& event);
  void CheckInvariants() const;

  const PerfKernel kernel_;
  // In order of opening. Only the last group is ever joined, so values are read in this order too.
  std::vector<int> fds_;
  // Bit c is set if counter c is open.
  uint64_t valid_ = 0;
  std::vector<PerfEventGroup> groups_;
  // For each bit of `valid_`, the counter's position in `fds_`.
  std::array<size_t, 64> counter_index_table_{};
};

}  // namespace orv::platform

#endif  // ORV_PERF_EVENT_SET_H_
