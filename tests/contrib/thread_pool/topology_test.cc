// The exported functions, on the machine that runs the test.

#include "orv/contrib/thread_pool/topology.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <latch>
#include <thread>

#include "orv/contrib/thread_pool/shared.h"
#include "tests/contrib/thread_pool/machine.h"

namespace orv::test {
namespace {

using Lps = std::vector<size_t>;

LogicalProcessorSet SetOf(const Lps& lps) {
  LogicalProcessorSet set;
  for (const size_t lp : lps) set.Set(lp);
  return set;
}

Lps Affinity(LogicalProcessorSet set = {}) {
  EXPECT_TRUE(GetThreadAffinity(set));
  return Members(set);
}

TEST(BitSet4096, VisitsEachMemberOnceInOrder) {
  EXPECT_EQ(Members({}), Lps{});
  // 700 is given twice and comes back once. 63 and 64 lie on either side of a 64-bit boundary,
  // where a slip in the bit arithmetic would show.
  EXPECT_EQ(Members(SetOf({700, 64, 1023, 63, 0, 700})), (Lps{0, 63, 64, 700, 1023}));
  EXPECT_EQ(SetOf({1023, 700, 701}).First(), 700u);
}

TEST(Affinity, ConfinesTheCallingThreadAlone) {
  ASSERT_TRUE(HaveThreadingSupport());
  const Lps allowed = Affinity();
  ASSERT_FALSE(allowed.empty());
  // The restriction is put on a thread of its own and ends with it, so the test's thread can be
  // compared with `allowed` afterwards.
  std::thread([lp = allowed.back()] {
    ASSERT_TRUE(SetThreadAffinity(SetOf({lp})));
    EXPECT_EQ(sched_getcpu(), static_cast<int>(lp));
    EXPECT_EQ(Affinity(), Lps{lp});
    // GetThreadAffinity() adds to the set it is given and clears nothing: LP 1000, set beforehand,
    // is still there beside `lp`.
    EXPECT_EQ(Affinity(SetOf({1000})), Members(SetOf({lp, 1000})));

    // An empty set is refused, and the affinity from before stays in force.
    EXPECT_FALSE(SetThreadAffinity({}));
    EXPECT_EQ(Affinity(), Lps{lp});
  }).join();
  EXPECT_EQ(Affinity(), allowed);
}

TEST(Topology, PlacesEveryLpOfThisMachine) {
  const Topology topology;
  // The LPs are capped at 1024, however many the machine has online.
  ASSERT_EQ(std::ssize(topology.lps), std::min(sysconf(_SC_NPROCESSORS_ONLN), 1024L));
  for (size_t lp = 0; lp < topology.lps.size(); ++lp) {
    std::ifstream file("/sys/devices/system/cpu/cpu" + std::to_string(lp) +
                       "/topology/physical_package_id");
    // peek() gives EOF if the file is absent and '-' if it holds -1. Neither is a digit, and then
    // the test is skipped before the LPs are counted.
    if (!std::isdigit(file.peek())) GTEST_SKIP() << "The kernel gives no package for LP " << lp;
  }
  size_t placed = 0;
  for (const ProcessorPackage& package : topology.packages) {
    for (const PhysicalCore& core : package.cores) placed += Members(core.lps).size();
  }
  EXPECT_EQ(placed, topology.lps.size());
}

// No other test may call the singletons, or these would not be their first calls.
TEST(Singletons, RacingFirstCallersGetOneCompleteAnswer) {
  struct Seen {
    const pool::Shared* shared;
    const CacheLevelInfo* caches;
  };
  std::array<Seen, 8> seen;
  std::latch start(seen.size());
  std::vector<std::thread> threads;
  for (Seen& mine : seen) {
    threads.emplace_back([&start, &mine] {
      // No thread goes on until all eight have arrived, so that their first calls overlap as far
      // as possible.
      start.arrive_and_wait();
      mine = {pool::Shared::Get(), DataCaches()};
      EXPECT_TRUE(mine.shared->have_timer_stop);
      // Null is an accepted answer, but a table that is returned must already be filled in at
      // index 2.
      EXPECT_TRUE(mine.caches == nullptr || mine.caches[2].size_kib != 0);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const Seen& theirs : seen) {
    EXPECT_EQ(theirs.shared, pool::Shared::Get());
    EXPECT_EQ(theirs.caches, DataCaches());
  }
}

}  // namespace
}  // namespace orv::test
