/*
 * Connects PerfCounters to the running kernel. The static operations forward to one process-wide
 * PerfEventSet, which makes its system calls through the kLinux table. The constructor copies a
 * single reading, so a snapshot keeps its numbers while the counters move on.
 */
#include "orv/perf_counters.h"

#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "orv/perf_event_set.h"
#include "orv/timer.h"

namespace orv::platform {
namespace {

bool HasPerfEvents() {
  struct stat status;
  return stat("/proc/sys/kernel/perf_event_paranoid", &status) == 0;
}

// Pid 0 with CPU -1 makes the event follow the calling thread across processors. A `group_fd` of
// -1 starts a new group.
int OpenForThisThread(const perf_event_attr& attr, int group_fd) {
  constexpr pid_t kThisThread = 0;
  constexpr int kAnyCpu = -1;
  return static_cast<int>(syscall(SYS_perf_event_open, &attr, kThisThread, kAnyCpu, group_fd, 0UL));
}

constexpr PerfKernel kLinux = {
    .has_perf_events = HasPerfEvents,
    .uname = uname,
    .get_cpu_string = GetCpuString,
    .open_event = OpenForThisThread,
    .prctl = [](int option) { return prctl(option, 0UL, 0UL, 0UL, 0UL); },
    .reset_event = [](int fd) { return ioctl(fd, PERF_EVENT_IOC_RESET, 0); },
    .read = read,
};

// Never destroyed, so that it can be used while the process exits.
PerfEventSet& GetPerfEventSet() {
  static PerfEventSet* const set = new PerfEventSet(kLinux);
  return *set;
}

}  // namespace

bool PerfCounters::Init() { return GetPerfEventSet().Open(); }
bool PerfCounters::StartAll() { return GetPerfEventSet().Start(); }
void PerfCounters::StopAllAndReset() { GetPerfEventSet().StopAndResetEvents(); }
size_t PerfCounters::IndexForCounter(Counter c) { return GetPerfEventSet().IndexOf(c); }

// A failed read yields all zeros, so `valid_` is then 0 and Get returns 0 without looking at
// `values_`.
PerfCounters::PerfCounters() {
  const PerfReading reading = GetPerfEventSet().Read();
  valid_ = reading.valid;
  max_extrapolation_ = reading.max_extrapolation;
  values_ = reading.values;
}

}  // namespace orv::platform
