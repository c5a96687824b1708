// PerfCounters on the running kernel; perf_event_set_test.cc scripts the rest.

#include "orv/perf_counters.h"

#include <gtest/gtest.h>
#include <linux/perf_event.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "tests/support/reports.h"

namespace orv::platform {
namespace {

constexpr size_t kPages = 200;

void TouchFreshPages() {
  const auto page_bytes = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // One mapping each, so that no huge page can serve several.
  for (size_t i = 0; i < kPages; ++i) {
    void* page =
        mmap(nullptr, page_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    *static_cast<volatile char*>(page) = 1;
    munmap(page, page_bytes);
  }
}

// Asks the kernel directly, so that a fault in PerfCounters cannot pass for a reason to skip.
bool KernelCounts(uint32_t type, uint64_t config) {
  perf_event_attr attr{};
  attr.type = type;
  attr.size = sizeof(attr);
  attr.config = config;
  attr.exclude_kernel = 1;
  attr.exclude_hv = 1;
  const long fd = syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0UL);
  return fd >= 0 && close(static_cast<int>(fd)) == 0;
}

TEST(PerfCounters, ASnapshotBeforeTheStopHoldsThePageFaults) {
  if (!KernelCounts(PERF_TYPE_SOFTWARE, PERF_COUNT_SW_PAGE_FAULTS)) {
    GTEST_SKIP() << "The kernel permits no performance events";
  }
  const test::WarningLog missing_counters;
  ASSERT_TRUE(PerfCounters::Init());
  ASSERT_TRUE(PerfCounters::StartAll());
  TouchFreshPages();
  const PerfCounters running;
  PerfCounters::StopAllAndReset();
  if (running.MaxExtrapolation() != 1.0 &&
      KernelCounts(PERF_TYPE_HARDWARE, PERF_COUNT_HW_INSTRUCTIONS)) {
    GTEST_SKIP() << "The events had to take turns on the hardware";
  }
  const double faults = running.Get(PerfCounters::kPageFault);
  RecordProperty("page_faults", static_cast<int>(faults));
  EXPECT_GE(faults, kPages);

  TouchFreshPages();
  const PerfCounters stopped;
  EXPECT_TRUE(stopped.IsValid(PerfCounters::kPageFault));
  EXPECT_EQ(stopped.Get(PerfCounters::kPageFault), 0.0);
}

}  // namespace
}  // namespace orv::platform
