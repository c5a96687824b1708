// The sort as its callers see it.

#include "orv/contrib/sort/tarnsort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <barrier>
#include <random>
#include <thread>
#include <vector>

#include "orv/targets.h"
#include "tests/contrib/sort/oracle.h"
#include "tests/support/guarded_pages.h"
#include "tests/support/reports.h"

namespace orv::test {
namespace {

// Builds the inputs for one unit from one seed.
class Inputs {
 public:
  Inputs(const Unit& unit, size_t n, uint64_t seed) : unit_(unit), n_(n), random_(seed) {}

  Keys Random() {
    return Generate([&] { return AnyKey(); });
  }
  Keys Presorted() { return unit_.Sorted(Random()); }
  Keys Reversed() {
    const Keys keys = Presorted();
    return {keys.rbegin(), keys.rend()};
  }
  Keys AllEqual() { return Among({SomeKey()}); }
  Keys TwoValues() { return Among({SomeKey(), SomeKey()}); }
  Keys TwoNeighbours() {
    const Bits key = SomeKey();
    return Among({key, key - unit_.LowestKeyBit()});
  }
  Keys FewValues() { return Among({SomeKey(), SomeKey(), SomeKey(), SomeKey(), SomeKey()}); }
  Keys MostlyOneValue() { return WithStrays(AllEqual()); }
  Keys MostlyTwoNeighbours() { return WithStrays(TwoNeighbours()); }
  Keys Extremes() {
    return Generate([&] { return ExtremeKey(); });
  }
  Keys ExtremesAmongRandom() {
    return Generate([&] { return SomeKey(); });
  }
  // The lower half of the bits has to decide, and must be compared without a sign.
  Keys SameUpperHalf() {
    const Bits upper = AnyKey();
    return Generate([&] { return upper ^ AnyKey() >> 4 * unit_.bytes; });
  }

 private:
  Bits AnyKey() { return (Bits{random_()} << 64 | random_()) & unit_.AllBits(); }

  // The ends of every integer type and carries between its halves; zeros, subnormals, the largest
  // numbers, infinities and NaNs of either sign.
  Bits ExtremeKey() {
    const Bits near[] = {0, unit_.Infinity(), Bits{1} << 4 * unit_.bytes};
    const Bits base = near[random_() % 3];
    const Bits key = base + random_() % 3 - 1;
    return (key ^ random_() % 2 * unit_.TopBit()) & unit_.AllBits();
  }

  Bits SomeKey() { return random_() % 2 == 0 ? AnyKey() : ExtremeKey(); }

  template <class Next>
  Keys Generate(Next next) {
    Keys keys(n_);
    std::generate(keys.begin(), keys.end(), next);
    return keys;
  }

  // Records get values of their own, so that mixing them up shows.
  Keys Among(const Keys& choices) {
    return Generate([&] {
      const Bits value = AnyKey() & (unit_.LowestKeyBit() - 1);
      return (choices[random_() % choices.size()] ^ value) & unit_.AllBits();
    });
  }

  // Up to three other keys, often at the ends, where the scans have their special cases.
  Keys WithStrays(Keys keys) {
    for (size_t strays = n_ == 0 ? 0 : 1 + random_() % 3; strays > 0; --strays) {
      const size_t at = random_() % (random_() % 2 == 0 ? n_ : std::min<size_t>(n_, 8));
      keys[random_() % 2 == 0 ? at : n_ - 1 - at] = SomeKey();
    }
    return keys;
  }

  const Unit& unit_;
  size_t n_;
  std::mt19937_64 random_;
};

struct Pattern {
  const char* name;
  Keys (Inputs::*make)();
};

#define PATTERN(name) \
  Pattern { #name, &Inputs::name }
constexpr std::array kPatterns = {
    PATTERN(Random),    PATTERN(Presorted),           PATTERN(Reversed),
    PATTERN(AllEqual),  PATTERN(TwoValues),           PATTERN(TwoNeighbours),
    PATTERN(FewValues), PATTERN(MostlyOneValue),      PATTERN(MostlyTwoNeighbours),
    PATTERN(Extremes),  PATTERN(ExtremesAmongRandom), PATTERN(SameUpperHalf),
};

// The targets that can sort the unit's keys here. Portable stands for the fallback slot.
std::vector<int64_t> TargetsFor(const Unit& unit) {
  std::vector<int64_t> targets;
  for (const int64_t target :
       {kTargetAsimdFp16DotBf16, kTargetAsimdAes, kTargetAsimd, kTargetPortable}) {
    const bool has_copy = !unit.IsFloat16() || target == kTargetAsimdFp16DotBf16;
    if (has_copy && (SupportedTargets() & target) != 0) targets.push_back(target);
  }
  return targets;
}

class UnitTest : public testing::TestWithParam<size_t> {
 protected:
  void TearDown() override { DisableTargets(0); }
};

TEST_P(UnitTest, KeepsEveryPromiseOnEveryTarget) {
  const Unit& unit = AllUnits()[GetParam()];
  const std::vector<int64_t> targets = TargetsFor(unit);
  if (targets.empty()) GTEST_SKIP() << "no half-precision instructions";

  // Twice the limit passes through every length of the partition's tail.
  std::vector<size_t> sizes = {1000, 4099, 20011};
  for (size_t n = 0; n <= 2 * unit.SmallSortLimit() + 8; ++n) sizes.insert(sizes.end() - 3, n);
  const GuardedPages pages(sizes.back() * unit.bytes + 64);

  // Numbers the cases and seeds each. The lists that it cycles through have coprime lengths.
  uint64_t seed = 0;
  for (const size_t n : sizes) {
    for (const Pattern& pattern : kPatterns) {
      const Keys input = (Inputs(unit, n, seed).*pattern.make)();
      for (const Operation operation : {n % 2 == 0 ? Operation::kSort : Operation::kSorter,
                                        Operation::kPartialSort, Operation::kSelect}) {
        ++seed;
        const size_t k = std::array{size_t{0}, n - 1, n, n + 1, SIZE_MAX, n / 2, n / 7}[seed % 7];
        uint8_t* const memory = std::array{pages.begin(), pages.end() - n * unit.bytes,
                                           pages.begin() + unit.bytes, pages.end() - n * unit.bytes,
                                           pages.begin() + seed * unit.bytes % 64}[seed % 5];

        Keys first_result;
        for (const int64_t target : targets) {
          DisableTargets(~target);
          SetGeneratorState(seed * 0x9E3779B97F4A7C15, ~seed);
          const Keys result = unit.Run(operation, input, k, memory);
          if (target == targets.front()) first_result = result;
          const std::string fault = target == targets.front()
                                        ? unit.Judge(operation, input, k, result)
                                    : result == first_result ? ""
                                                             : "differs from the best target";
          ASSERT_EQ(fault, "") << kOperationNames[static_cast<int>(operation)] << " of " << n << ' '
                               << pattern.name << " keys, k = " << k << ", seed " << seed
                               << ", page offset " << memory - pages.begin() << ", target 0x"
                               << std::hex << target;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, UnitTest, testing::Range<size_t>(0, AllUnits().size()),
                         [](const auto& unit) { return AllUnits()[unit.param].name; });

TEST(HalfPrecisionDeathTest, AbortsWithoutItsTarget) {
  const std::pair<Operation, int> kLines[] = {{Operation::kSort, 37},
                                              {Operation::kSorter, 37},
                                              {Operation::kPartialSort, 49},
                                              {Operation::kSelect, 61}};
  // Where the processor lacks the target, the last case disables nothing.
  for (const int64_t disabled : {~kTargetPortable, ~kTargetAsimd, kTargetAsimdFp16DotBf16}) {
    for (const Unit& unit : AllUnits()) {
      if (!unit.IsFloat16()) continue;
      const char* source =
          unit.descending ? "orv/contrib/sort/tarnsort_f16d" : "orv/contrib/sort/tarnsort_f16a";
      for (const std::pair<Operation, int>& site : kLines) {
        EXPECT_ASSERTION((DisableTargets(disabled), unit.call(site.first, nullptr, 0, 0)), source,
                         site.second, "0");
      }
    }
  }
}

TEST(SortTest, AcceptsNullForNoKeys) {
  for (const Unit& unit : AllUnits()) {
    if (unit.IsFloat16() && !HaveFloat16()) continue;
    for (const Operation operation :
         {Operation::kSort, Operation::kPartialSort, Operation::kSelect}) {
      unit.call(operation, nullptr, 0, 1);
    }
  }
}

TEST(SortTest, ThreadsRaceOnTheFirstCallAndSortAtOnce) {
  const bool have_float16 = HaveFloat16();
  DisableTargets(0);
  constexpr size_t kThreads = 4;
  constexpr size_t kKeys = 3000;
  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  for (size_t seed = 0; seed < kThreads; ++seed) {
    threads.emplace_back([&, seed] {
      const GuardedPages pages(kKeys * sizeof(Bits));
      start.arrive_and_wait();
      for (const Unit& unit : AllUnits()) {
        if (unit.IsFloat16() && !have_float16) continue;
        const Keys input = Inputs(unit, kKeys, seed).Random();
        const Keys result = unit.Run(Operation::kSort, input, 0, pages.begin());
        EXPECT_EQ(unit.Judge(Operation::kSort, input, 0, result), "") << unit.name;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
}

TEST(GeneratorTest, EachThreadSeedsItsOwnAndOnlyLongArraysDraw) {
  const uint64_t* const main_state = GetGeneratorState();
  std::thread([main_state] {
    std::vector<uint32_t> keys(65);
    TarnSort(keys.data(), 64, SortAscending());
    const uint64_t* const state = GetGeneratorState();
    EXPECT_NE(state, main_state);
    EXPECT_EQ(state[2], 1U);

    // Equal keys end in their first level.
    TarnSort(keys.data(), 65, SortAscending());
    EXPECT_EQ(GetGeneratorState()[2], 4U);
  }).join();
}

TEST(SorterTest, LeavesBuffersAlone) {
  std::array<uint64_t, 3> words = {1, 2, 3};
  EXPECT_FALSE(Fill16BytesSecure(words.data()));
  Sorter::Fill24Bytes(nullptr, 0, words.data());
  Sorter().Delete();
  EXPECT_EQ(words, (std::array<uint64_t, 3>{1, 2, 3}));
  EXPECT_TRUE(Sorter::HaveFloat64());
}

}  // namespace
}  // namespace orv::test
