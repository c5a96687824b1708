#include "orv/perf_event_set.h"

#include <sys/prctl.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <string_view>
#include <utility>

#include "orv/report.h"
#include "orv/timer.h"

namespace orv::platform {
namespace {

constexpr char kSourceName[] = "orv/perf_counters";

constexpr size_t kMaxEventsPerGroup = 14;

// How often a system call is made before giving up on interruptions and short reads.
constexpr int kMaxAttempts = 10;

// The size of perf_event_attr that we declare to the kernel, whatever the installed headers say.
constexpr uint32_t kAttrBytes = 136;

// What a group's leader returns in the read format that OpenPerfEvent asks for.
struct GroupRecord {
  uint64_t nr;
  uint64_t time_enabled;
  uint64_t time_running;
  uint64_t values[kMaxEventsPerGroup];
};

const char* CounterName(PerfCounters::Counter c) {
  static constexpr const char* kNames[] = {
      "ref_cycles",   "instructions", "branches", "branch_mispredicts", "bus_cycles", "cache_refs",
      "cache_misses", "l3_load",      "l3_store", "page_fault",         "migration"};
  static_assert(std::size(kNames) == PerfCounters::kMigration + 1);
  return kNames[c];
}

// On these kernels and processors, core cycles stand in for reference cycles.
bool LacksRefCycles(const PerfKernel& kernel) {
  utsname name;
  if (kernel.uname(&name) != 0 || std::string_view(name.sysname) != "Linux") return false;
  std::pair<int, int> version;
  if (std::sscanf(name.release, "%d.%d", &version.first, &version.second) != 2) return false;
  char cpu_text[kCpuTextBytes];
  return version <= std::pair(6, 8) && kernel.get_cpu_string(cpu_text) &&
         std::string_view(cpu_text).starts_with("AMD EPYC");
}

constexpr uint64_t LastLevelCacheAccess(uint64_t operation) {
  return PERF_COUNT_HW_CACHE_LL | operation << 8 | PERF_COUNT_HW_CACHE_RESULT_ACCESS << 16;
}

// In order of opening, which decides what shares a group when the hardware cannot count them all.
std::array<PerfEvent, 11> EventTable(const PerfKernel& kernel) {
  using enum PerfCounters::Counter;
  return {{
      {kRefCycles, PERF_TYPE_HARDWARE,
       LacksRefCycles(kernel) ? PERF_COUNT_HW_CPU_CYCLES : PERF_COUNT_HW_REF_CPU_CYCLES},
      {kInstructions, PERF_TYPE_HARDWARE, PERF_COUNT_HW_INSTRUCTIONS},
      {kPageFault, PERF_TYPE_SOFTWARE, PERF_COUNT_SW_PAGE_FAULTS},
      {kL3Load, PERF_TYPE_HW_CACHE, LastLevelCacheAccess(PERF_COUNT_HW_CACHE_OP_READ)},
      {kL3Store, PERF_TYPE_HW_CACHE, LastLevelCacheAccess(PERF_COUNT_HW_CACHE_OP_WRITE)},
      {kBranches, PERF_TYPE_HARDWARE, PERF_COUNT_HW_BRANCH_INSTRUCTIONS},
      {kBranchMispredicts, PERF_TYPE_HARDWARE, PERF_COUNT_HW_BRANCH_MISSES},
      {kBusCycles, PERF_TYPE_HARDWARE, PERF_COUNT_HW_BUS_CYCLES},
      {kMigration, PERF_TYPE_SOFTWARE, PERF_COUNT_SW_CPU_MIGRATIONS},
      {kCacheRefs, PERF_TYPE_HARDWARE, PERF_COUNT_HW_CACHE_REFERENCES},
      {kCacheMisses, PERF_TYPE_HARDWARE, PERF_COUNT_HW_CACHE_MISSES},
  }};
}

// Returns the event's descriptor, or a negative value with errno set.
int OpenPerfEvent(const PerfKernel& kernel, const PerfEvent& event, int group_fd) {
  // Older headers declare a shorter record; the kernel insists on zeros in what it does not know.
  struct {
    perf_event_attr attr;
    char newer_fields[kAttrBytes - PERF_ATTR_SIZE_VER0];
  } padded{};
  perf_event_attr& attr = padded.attr;
  attr.type = event.type;
  attr.size = kAttrBytes;
  attr.config = event.config;
  attr.read_format =
      PERF_FORMAT_TOTAL_TIME_ENABLED | PERF_FORMAT_TOTAL_TIME_RUNNING | PERF_FORMAT_GROUP;
  // Counting anything but user mode takes privileges.
  attr.exclude_kernel = 1;
  attr.exclude_hv = 1;

  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const int fd = kernel.open_event(attr, group_fd);
    if (fd != -1 || errno != EINTR) return fd;
  }
  ORV_WARN(146, "perf_event_open retries were insufficient.");
  errno = EINTR;  // The hook may have changed it.
  return -1;
}

bool ReadGroup(const PerfKernel& kernel, const PerfEventGroup& group, GroupRecord& record) {
  const size_t size = offsetof(GroupRecord, values) + group.num_events * sizeof(uint64_t);
  size_t pos = 0;
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    errno = 0;  // A read that returns 0 leaves it alone.
    const ssize_t got =
        kernel.read(group.leader_fd, reinterpret_cast<char*>(&record) + pos, size - pos);
    if (got > 0) {
      pos += static_cast<size_t>(got);
      ORV_ASSERT(163, pos <= size);
      if (pos == size) return true;
    } else if (errno != EINTR) {
      ORV_WARN(159, "perf read() failed, errno %d.", errno);
      return false;
    }
  }
  ORV_WARN(167, "perf read() wanted %d bytes, got %d.", static_cast<int>(size),
           static_cast<int>(pos));
  return false;
}

}  // namespace

bool PerfEventSet::Open() {
  if (!fds_.empty()) return true;
  if (!kernel_.has_perf_events()) {
    ORV_WARN(219,
             "This Linux does not support perf counters. The program willcontinue, but counters "
             "will return zero.");
    return false;
  }

  const auto events = EventTable(kernel_);
  static_assert(std::tuple_size_v<decltype(events)> <= kMaxEventsPerGroup, "No group can fill up");
  groups_.emplace_back();
  fds_.reserve(PerfCounters::kCapacity);
  for (const PerfEvent& event : events) Add(event);
  CheckInvariants();

  if (fds_.empty()) {
    groups_.clear();
    ORV_WARN(292, "No valid counters found.");
  } else {
    StopAndResetEvents();  // Events count from the moment they are opened.
  }
  return true;
}

void PerfEventSet::Add(const PerfEvent& event) {
  int fd = OpenPerfEvent(kernel_, event, groups_.back().leader_fd);
  if (fd < 0) {
    // The kernel refuses a member that the hardware could not count along with the others.
    fd = OpenPerfEvent(kernel_, event, -1);
    if (fd < 0) {
      ORV_WARN(244, "perf_event_open %d errno %d for counter %s.", fd, errno,
               CounterName(event.counter));
      return;
    }
    if (groups_.back().num_events != 0) groups_.emplace_back();
  }

  PerfEventGroup& group = groups_.back();
  if (group.leader_fd == -1) {
    group.leader_fd = fd;
    if (event.type == PERF_TYPE_SOFTWARE) {
      ORV_WARN(256, "SW event %s should not be leader.", CounterName(event.counter));
    }
  }
  ++group.num_events;
  counter_index_table_[event.counter] = fds_.size();
  valid_ |= uint64_t{1} << event.counter;
  fds_.push_back(fd);
}

void PerfEventSet::CheckInvariants() const {
  size_t num_valid = 0;
  if (fds_.empty()) {
    ORV_ASSERT(269, groups_.size() == 1);
    ORV_ASSERT(270, groups_.back().num_events == 0);
    ORV_ASSERT(271, groups_.back().leader_fd == -1);
  } else {
    for (const PerfEventGroup& group : groups_) {
      ORV_ASSERT(279, group.leader_fd >= 0);
      ORV_ASSERT(281, 0 != group.num_events && group.num_events <= kMaxEventsPerGroup);
      num_valid += group.num_events;
    }
  }
  ORV_ASSERT(284, num_valid == fds_.size());
  ORV_ASSERT_AS(285, std::cmp_equal(num_valid, std::popcount(valid_)),
                "num_valid == valid_.Count()");
  ORV_ASSERT(286, num_valid <= PerfCounters::kCapacity);
}

bool PerfEventSet::Start() const {
  if (fds_.empty()) return false;
  ORV_ASSERT_AS(299, kernel_.prctl(PR_TASK_PERF_EVENTS_ENABLE) == 0, "prctl(32) == 0");
  return true;
}

void PerfEventSet::StopAndResetEvents() const {
  // A kernel without performance events rejects the request, but then none of ours is running.
  ORV_ASSERT_AS(304, kernel_.prctl(PR_TASK_PERF_EVENTS_DISABLE) == 0 || fds_.empty(),
                "prctl(31) == 0");
  for (const int fd : fds_) {
    ORV_ASSERT_AS(306, kernel_.reset_event(fd) == 0,
                  "ioctl(fd, (((0U) << (((0 + 8) + 8) + 14)) | ((('$')) << (0 + 8)) | "
                  "(((3)) << 0) | ((0) << ((0 + 8) + 8))), 0) == 0");
  }
}

PerfReading PerfEventSet::Read() const {
  if (valid_ == 0) return {};
  PerfReading reading{.valid = valid_, .max_extrapolation = 1.0};
  double* out = reading.values.data();
  for (const PerfEventGroup& group : groups_) {
    GroupRecord record;
    if (!ReadGroup(kernel_, group, record) || record.time_running == 0) return {};
    const double scale =
        static_cast<double>(record.time_enabled) / static_cast<double>(record.time_running);
    // Our own count, not `nr`: it is what was read and what `values` has room for.
    for (size_t i = 0; i < group.num_events; ++i) {
      *out++ = scale * static_cast<double>(record.values[i]);
    }
    reading.max_extrapolation = std::max(reading.max_extrapolation, scale);
  }
  return reading;
}

}  // namespace orv::platform
