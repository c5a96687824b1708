// PerfCounters on the running kernel; perf_event_set_test.cc scripts the rest.

#include "orv/perf_counters.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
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

TEST(PerfCounters, ASnapshotBeforeTheStopHoldsThePageFaults) {
  const test::WarningLog missing_counters;
  if (!PerfCounters::Init() || !PerfCounters::StartAll()) {
    GTEST_SKIP() << "The kernel permits no performance events";
  }
  TouchFreshPages();
  const PerfCounters running;
  PerfCounters::StopAllAndReset();
  if (!running.IsValid(PerfCounters::kPageFault) || running.MaxExtrapolation() > 1.0) {
    GTEST_SKIP() << "The kernel did not count every page fault";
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
