// The process-wide state when it is first used, which takes a program of its own. In the races,
// the thread sanitizer sees what the comparisons cannot.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <tuple>
#include <vector>

#include "orv/abort.h"
#include "orv/nanobenchmark.h"
#include "orv/per_target.h"
#include "orv/perf_counters.h"
#include "orv/profiler.h"
#include "orv/targets.h"
#include "orv/timer.h"

namespace orv {
namespace {

constexpr size_t kThreads = 4;

// Calls `func(thread)` on all threads at once and returns their results.
template <class Func>
auto Race(Func func) {
  // Each thread writes its own element and all are joined before the array is returned, so the
  // results need no lock. Their type must be default-constructible.
  std::array<decltype(func(0)), kThreads> results;
  std::atomic<size_t> ready = 0;
  std::vector<std::thread> threads;
  for (size_t i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      // The threads wait for one another here, so that none can finish its call before the last
      // has been started.
      ++ready;
      while (ready < kThreads) std::this_thread::yield();
      results[i] = func(i);
    });
  }
  for (std::thread& thread : threads) thread.join();
  return results;
}

TEST(Races, FirstDispatchedCallsAgree) {
  // Holds only if nothing in this process has dispatched before, so no test that does may run
  // ahead of this one.
  ASSERT_EQ(GetChosenTarget().load(), kChooseAgainBit);
  const auto targets = Race([](size_t) { return DispatchedTarget(); });
  const uint64_t word = GetChosenTarget().load();
  EXPECT_EQ(word, EncodeChosenTarget(SupportedTargets()));
  for (const int64_t target : targets) EXPECT_EQ(target, DispatchedTarget());
  // Discards the choice, so that the assertion at the top can hold again if the tests are repeated
  // in one process.
  DisableTargets(0);
}

TEST(Races, FirstUsersShareEachSingleton) {
  const auto use_singletons = [](size_t) {
    Profiler* const profiler = &Profiler::Get();
    const platform::PerfCounters counters;
    platform::Now();
    const uint64_t input = 1;
    // The first parameter, max_skip, is 0, so Measure() reports no results and can be given a null
    // pointer for them. The call still counts as a first use.
    const size_t num_results = Measure([](const void*, uint64_t x) { return x; }, nullptr, &input,
                                       1, nullptr, {0, 1, 0.0, 0, 0, 0.0, 0, false});
    return std::tuple(profiler, platform::InvariantTicksPerSecond(), counters.MaxExtrapolation(),
                      num_results);
  };
  // The later call on this thread must give the same pointer and figures as each of the racing
  // ones.
  for (const auto& seen : Race(use_singletons)) EXPECT_EQ(seen, use_singletons(0));
}

std::array<std::atomic<int>, kThreads> hook_calls;

// A separate function for each index gives each thread a hook with an address of its own, by which
// it can be told apart.
template <size_t kIndex>
void CountingHook(const char*, int, const char*) {
  ++hook_calls[kIndex];
}

TEST(Races, NoHookAndNoWarningIsLost) {
  const std::vector<WarnFunc> hooks = {CountingHook<0>, CountingHook<1>, CountingHook<2>,
                                       CountingHook<3>, nullptr};
  const auto previous = Race([&](size_t thread) {
    const WarnFunc replaced = SetWarnFunc(hooks[thread]);
    // This thread has just installed a hook and the others install only hooks, so whichever is
    // current cannot be null.
    EXPECT_NE(GetWarnFunc(), nullptr);
    Warn("races", 1, "from %zu", thread);
    return replaced;
  });

  std::vector<WarnFunc> seen(previous.begin(), previous.end());
  seen.push_back(SetWarnFunc(nullptr));
  // Each exchange returns the hook it replaced, so four results and the last hook must be the four
  // hooks and the initial null, in some order. A lost exchange would repeat one value and miss
  // another.
  EXPECT_TRUE(std::is_permutation(seen.begin(), seen.end(), hooks.begin(), hooks.end()));
  int calls = 0;
  for (std::atomic<int>& count : hook_calls) calls += count.exchange(0);
  // A warning goes to whichever hook is current, so one hook may get several; only the sum is
  // certain. exchange(0) clears the counts for a repeated run.
  EXPECT_EQ(calls, int{kThreads});
}

// The emulator rejects the request to stop, like a kernel without performance events.
TEST(PerfCounters, AreHarmlessBeforeInit) {
  using platform::PerfCounters;
  EXPECT_FALSE(PerfCounters::StartAll());
  PerfCounters::StopAllAndReset();
  const PerfCounters counters;
  EXPECT_FALSE(counters.IsValid(PerfCounters::kPageFault));
  EXPECT_EQ(counters.Get(PerfCounters::kPageFault), 0.0);
  EXPECT_EQ(counters.MaxExtrapolation(), 0.0);
}

}  // namespace
}  // namespace orv
