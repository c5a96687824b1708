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
  // No expression draws twice, so that a seed gives the same keys with every compiler.
  Bits AnyKey() {
    const Bits upper = random_();
    return (upper << 64 | random_()) & unit_.AllBits();
  }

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
      const size_t reach = random_() % 2 == 0 ? n_ : std::min<size_t>(n_, 8);
      const size_t at = random_() % reach;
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

  // Each case's number seeds it, and picks from lists whose lengths are coprime with the others'.
  uint64_t seed = 0;
  for (const size_t n : sizes) {
    for (const Pattern& pattern : kPatterns) {
      for (const Operation operation : {n % 2 == 0 ? Operation::kSort : Operation::kSorter,
                                        Operation::kPartialSort, Operation::kSelect}) {
        const Keys input = (Inputs(unit, n, ++seed).*pattern.make)();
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

// A sort with poor pivots, or one that does more than it was asked to, is still correct, and only a
// clock would notice. But from a given generator state every step is determined, and shows in the
// number of draws and in the order of the keys that were left unsorted.
TEST_P(UnitTest, TakesTheKnownSteps) {
  constexpr uint32_t kFingerprints[] = {0x5BC3FA70, 0xAA3947B8, 0xC78E8AAA, 0x61BB79E9, 0xA90A1E6C,
                                        0x94C888BC, 0xF854CFF2, 0xA71DBA09, 0xE8A33C7A, 0x1A477147,
                                        0x6444B2C8, 0xC7A62D34, 0x341B301A, 0x7CAD835B, 0xAA203D38,
                                        0x0C6ADDC7, 0x82AFE8DC, 0x05D19688, 0x872D7A79, 0x5606BA67,
                                        0xF30DEC4B, 0x4AD76B13, 0x68578605, 0x73E3F046};
  const Unit& unit = AllUnits()[GetParam()];
  if (TargetsFor(unit).empty()) GTEST_SKIP() << "no half-precision instructions";

  constexpr size_t kKeys = 5003;
  const GuardedPages pages((kKeys + 1) * unit.bytes);
  uint32_t fingerprint = 0;
  const auto mix = [&](Bits bits) {
    for (; bits != 0; bits >>= 32) fingerprint = (fingerprint ^ uint32_t(bits)) * 0x01000193 + 1;
  };
  uint64_t seed = 0;
  SetGeneratorState(0x0123456789ABCDEF, 0xFEDCBA9876543210);
  for (const Pattern& pattern : kPatterns) {
    for (const Operation operation : {Operation::kPartialSort, Operation::kSelect}) {
      const Keys input = (Inputs(unit, kKeys, ++seed).*pattern.make)();
      for (const Bits key : unit.Run(operation, input, kKeys / 3, pages.begin() + unit.bytes))
        mix(key);
      mix(GetGeneratorState()[2]);
    }
  }
  EXPECT_EQ(fingerprint, kFingerprints[GetParam()]);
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
  // Sorts n equal keys, which takes at most one level, and returns the generator's words.
  const auto state_after = [](size_t n) {
    std::vector<uint32_t> keys(n);
    TarnSort(keys.data(), n, SortAscending());
    const uint64_t* const words = GetGeneratorState();
    return std::array{words[0], words[1], words[2]};
  };
  std::thread([&] {
    EXPECT_EQ(state_after(64)[2], 1U);
    const std::array mine = state_after(65);
    std::thread([&] {
      const std::array theirs = state_after(65);
      EXPECT_EQ(theirs[2], 4U);
      EXPECT_NE(theirs, mine);
    }).join();
    EXPECT_EQ(mine[2], 4U);
    EXPECT_EQ(state_after(0), mine);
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
