// The engine's steps on their own, for the paths that a caller cannot be sure of reaching.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orv/contrib/sort/engine/levels.h"
#include "orv/contrib/sort/tarnsort.h"

namespace orv::ORV_TARGET {
namespace {

using enum LevelDecision;

// This file is compiled for the best target, which has every order.
class NeedsBestTarget : public testing::Environment {
  void SetUp() override {
    if (!HaveFloat16()) GTEST_SKIP() << "the processor cannot run this code";
  }
};
[[maybe_unused]] const auto* const kEnvironment =
    testing::AddGlobalTestEnvironment(new NeedsBestTarget);

TEST(GeneratorTest, FollowsItsKnownSequence) {
  GeneratorState state = {0, 1, 1};
  for (const uint64_t expected : {0x2U, 0xAU, 0x9002016U})
    EXPECT_EQ(GeneratorNext(state), expected);
  EXPECT_EQ(state.s0, 0x900201200405AU);
  EXPECT_EQ(state.s1, 0x2000013002116U);
  EXPECT_EQ(state.counter, 4U);
}

// A network that sorts every sequence of zeros and ones sorts everything.
template <size_t kRows>
void ExpectSortsZerosAndOnes() {
  for (uint32_t input = 0; input < 1U << kRows; ++input) {
    uint32_t ones = input;
    for (const auto [lower, upper] : kColumnNetwork<kRows>) {
      if ((ones >> lower & 1) > (ones >> upper & 1)) ones ^= 1U << lower | 1U << upper;
    }
    ASSERT_EQ(ones, (1U << kRows) - (1U << (kRows - static_cast<size_t>(std::popcount(input)))));
  }
}

TEST(NetworkTest, ColumnNetworksSortEveryInput) {
  ExpectSortsZerosAndOnes<4>();
  ExpectSortsZerosAndOnes<8>();
  ExpectSortsZerosAndOnes<16>();
}

template <bool kAscending>
void ExpectPartition(std::vector<int64_t> keys, int64_t pivot, size_t bound,
                     const std::vector<int64_t>& expected) {
  SortScratch<int64_t> scratch;
  using Order = OrderFor<int64_t, kAscending>;
  EXPECT_EQ(PartitionByPivot<Order>(keys.data(), keys.size(), pivot, scratch.keys), bound);
  EXPECT_EQ(keys, expected);
}

TEST(PartitionTest, TwoLanesLeaveTheKnownArrangements) {
  // All tail, no main step, and one main step.
  ExpectPartition<false>({100, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 100, 1,
                         {100, 14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1});
  ExpectPartition<true>({19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 9,
                        10, {9, 8, 1, 0, 3, 2, 7, 6, 5, 4, 11, 10, 13, 12, 15, 14, 17, 16, 19, 18});
  std::vector<int64_t> keys;
  for (int64_t i = 0; i < 32; ++i) keys.push_back(7 * i % 32);
  ExpectPartition<true>(keys, 15, 16,
                        {6,  13, 2,  9,  0,  7,  14, 3,  10, 5,  4,  11, 8,  15, 12, 1,
                         26, 19, 30, 16, 23, 17, 28, 21, 20, 27, 24, 31, 18, 25, 22, 29});
  ExpectPartition<false>(keys, 15, 17,
                         {24, 31, 20, 27, 21, 28, 17, 16, 23, 30, 18, 25, 22, 29, 15, 19,
                          26, 1,  12, 5,  10, 3,  14, 0,  7,  2,  9,  6,  13, 4,  11, 8});
}

TEST(PivotTest, CutsAtTheNearerEndOfTheMiddleRun) {
  const std::pair<std::string_view, char> kCases[] = {
      {"abcdefghijklmnop", 'h'},  // No run.
      {"abcdeeeeeeeeefgh", 'd'},  // A tie.
      {"abcdeeeeeeeefghi", 'e'}, {"abcdefggggggghij", 'f'},
      {"aaaaaaaaaaaaaaab", 'a'},  // Nothing to cut off in front,
      {"abbbbbbbbbbbbbbb", 'a'},  // or behind.
  };
  for (const auto& [letters, pivot] : kCases) {
    const std::vector<int64_t> samples(letters.begin(), letters.end());
    EXPECT_EQ(PivotFromSample<IntegerOrder<int64_t>>(samples.data()), pivot) << letters;
  }
}

TEST(OrderTest, NeighboursCrossZerosInfinitiesAndWords) {
  const struct {
    uint16_t key, prev, next;
  } kHalves[] = {{0x0000, 0x8001, 0x0001}, {0x8000, 0x8001, 0x0001}, {0x0001, 0x0000, 0x0002},
                 {0x8001, 0x8002, 0x8000}, {0x3C00, 0x3BFF, 0x3C01}, {0xBC00, 0xBC01, 0xBBFF},
                 {0x7BFF, 0x7BFE, 0x7C00}, {0xFBFF, 0xFC00, 0xFBFE}, {0x7C00, 0x7BFF, 0x7C00},
                 {0xFC00, 0xFC00, 0xFBFF}};
  for (const auto& [key, prev, next] : kHalves) {
    EXPECT_EQ((OrderFor<float16_t, true>::PrevKey({key}).bits), prev) << key;
    EXPECT_EQ((OrderFor<float16_t, false>::PrevKey({key}).bits), next) << key;
  }
  __extension__ using Bits = unsigned __int128;
  const Bits carried = Bits{5} << 64;
  EXPECT_EQ(BitCast<Bits>(Uint128Order::PrevKey(BitCast<uint128_t>(carried))), carried - 1);
  EXPECT_EQ(BitCast<Bits>(Reversed<Uint128Order>::PrevKey(BitCast<uint128_t>(carried - 1))),
            carried);
}

TEST(HeapTest, SortsDistinctKeysAtEveryLength) {
  std::mt19937 random;
  std::vector<int32_t> sorted;
  for (int32_t n = 1; n <= 200; ++n) {
    sorted.push_back(n);
    std::vector<int32_t> keys = sorted;
    std::shuffle(keys.begin(), keys.end(), random);
    HeapFallback<IntegerOrder<int32_t>>(keys.data(), keys.size());
    ASSERT_EQ(keys, sorted);
  }
}

// An attacker who knows the generator can put the smallest keys wherever the next level will look.
// This one plays the sort through, giving each record its key when it is first sampled.
TEST(HeapTest, EndsAnAttackAfterFiftyLevels) {
  using Order = OrderFor<K64V64, true>;
  constexpr size_t kRecords = 2000;
  constexpr uint64_t kUndecided = kRecords;
  constexpr size_t kChunk = kChunkKeys<K64V64>;
  const GeneratorState start = {0x0123456789ABCDEF, 0xFEDCBA9876543210, 1};

  alignas(kChunkBytes) K64V64 attack[kRecords];
  alignas(kChunkBytes) K64V64 played[kRecords];
  for (size_t i = 0; i < kRecords; ++i) attack[i] = played[i] = {.value = i, .key = kUndecided + i};

  SortScratch<K64V64> scratch;
  GeneratorState state = start;
  uint64_t next_key = 0;
  K64V64* range = played;
  for (size_t level = 0; level < 50; ++level) {
    const size_t n = static_cast<size_t>(std::end(played) - range);
    const size_t skipped = KeysBeforeBoundary<kChunkBytes>(range);
    GeneratorState foreseen = state;
    for (size_t draw = 0; draw < 3; ++draw) {
      const uint64_t random = GeneratorNext(foreseen);
      for (const uint64_t half : {random, random >> 32}) {
        const size_t chunk = PickChunk(half, static_cast<uint32_t>((n - skipped) / kChunk));
        for (K64V64& record : std::span(range + skipped + chunk * kChunk, kChunk)) {
          if (record.key >= kUndecided) attack[record.value].key = record.key = next_key++;
        }
      }
    }
    const Sides sides = SplitRange<Order>(range, n, scratch.keys, state, 50 - level);
    SortLevel<Order>(range, sides.left_end, scratch.keys, state, 49 - level);
    range += sides.right_begin;
  }
  ASSERT_GT(std::end(played) - range, 500);

  // All that is left takes the three draws of a single level.
  std::memcpy(GetGeneratorState(), &start, sizeof(start));
  TarnSort(attack, kRecords, SortAscending());
  EXPECT_EQ(GetGeneratorState()[2], state.counter + 3);
  EXPECT_TRUE(
      std::is_sorted(attack, std::end(attack), [](K64V64 a, K64V64 b) { return a.key < b.key; }));
}

// Ranges are written as texts of the letters 'a' (the first key of the order) to 'g' (the last).
// From 'b' on they are neighbours.
template <class Order>
class StepTest : public testing::Test {
 protected:
  using Key = KeyOf<Order>;
  static constexpr size_t kKeys = kVectorKeys<Key>;

  StepTest() {
    Key key = Order::kLastInOrder;
    for (size_t i = 6; i > 0; --i, key = Order::PrevKey(key)) letters_[i] = key;
    letters_[0] = Order::kFirstInOrder;
  }

  Key Letter(char letter) const { return letters_[letter - 'a']; }

  std::vector<Key> Range(const std::string& text) const {
    std::vector<Key> keys;
    for (const char letter : text) keys.push_back(Letter(letter));
    return keys;
  }

  char Spell(Key key) const {
    for (const char letter : std::string_view("abcdefg")) {
      if (KeyEquals<Order>(key, Letter(letter))) return letter;
    }
    return '?';
  }

  std::string Spell(const std::vector<Key>& keys) const {
    std::string text;
    for (const Key key : keys) text += Spell(key);
    return text;
  }

  static std::string Sorted(std::string text) {
    std::sort(text.begin(), text.end());
    return text;
  }

 private:
  Key letters_[7];
};

// Every width and every kind of order, in both directions between them.
using Orders =
    testing::Types<OrderFor<uint16_t, true>, OrderFor<float16_t, false>, OrderFor<int32_t, false>,
                   OrderFor<float, true>, OrderFor<int64_t, true>, OrderFor<double, false>,
                   OrderFor<K32V32, false>, OrderFor<uint128_t, false>, OrderFor<K64V64, true>>;
TYPED_TEST_SUITE(StepTest, Orders);

TYPED_TEST(StepTest, EqualSamplesReachEveryDecision) {
  using Order = TypeParam;
  // The strays stand apart in a sea of the common key. Where a third is listed, only the scan of
  // the whole range finds it: the forward rewrite stops before it and the backward one after it.
  const struct {
    char common;
    std::string_view strays;
    LevelDecision decision;
    char pivot;
  } kCases[] = {
      {'d', "ef", kRecurseRightOnly, 'd'}, {'d', "efb", kRecurseBoth, 'd'},
      {'d', "bc", kRecurseLeftOnly, 'c'},  {'d', "bfc", kRecurseBoth, 'd'},
      {'d', "eb", kRecurseBoth, 'd'},      {'d', "be", kRecurseBoth, 'd'},
      {'a', "cb", kRecurseRightOnly, 'a'}, {'g', "bc", kRecurseLeftOnly, 'f'},
  };
  for (const auto& [common, strays, decision, pivot] : kCases) {
    for (const size_t gap : {size_t{1}, 20 * this->kKeys}) {
      std::string text(kSmallSortLimit<KeyOf<Order>>, common);
      for (const char stray : strays) text += stray + std::string(gap * this->kKeys - 1, common);
      auto keys = this->Range(text);
      const auto split = EqualSamplesPath<Order>(keys.data(), keys.size(), this->Letter(common));
      ASSERT_TRUE(split.has_value()) << text;
      EXPECT_EQ(split->decision, decision) << text;
      EXPECT_EQ(this->Spell(split->pivot), pivot) << text;
      EXPECT_EQ(this->Sorted(this->Spell(keys)), this->Sorted(text));
    }
  }
}

TYPED_TEST(StepTest, EqualSamplesFinishOneOrTwoValues) {
  using Order = TypeParam;
  constexpr size_t kLength = 35 * kVectorKeys<KeyOf<Order>> - 1;
  for (const char stray : {'b', 'd', 'f'}) {
    for (size_t at = 0; at < kLength; ++at) {
      std::string text(kLength, 'd');
      text[at] = stray;
      auto keys = this->Range(text);
      const bool finished = !EqualSamplesPath<Order>(keys.data(), kLength, this->Letter('d'));
      ASSERT_EQ(finished, stray == 'd' || !Order::kHasValue) << text;
      ASSERT_EQ(this->Spell(keys), finished ? this->Sorted(text) : text);
    }
  }
}

TYPED_TEST(StepTest, RewritesSortTwoValuesOrReturnTheThird) {
  using Order = TypeParam;
  if constexpr (!Order::kHasValue) {
    std::mt19937 random;
    for (const auto rewrite : {&TwoValueRewrite<Order>, &TwoValueRewriteBackward<Order>}) {
      for (size_t n = this->kKeys; n <= 4 * this->kKeys; ++n) {
        for (size_t third_at = 0; third_at <= n; ++third_at) {
          std::string text;
          for (size_t i = 0; i < n; ++i) text += i == third_at ? 'd' : "be"[random() % 2];
          auto keys = this->Range(text);
          const auto third = rewrite(keys.data(), n, this->Letter('b'), this->Letter('e'));
          const std::string result = this->Spell(keys);
          ASSERT_EQ(third ? this->Spell(*third) : '-', third_at < n ? 'd' : '-') << text;
          ASSERT_EQ(third ? this->Sorted(result) : result, this->Sorted(text)) << text;
        }
      }
    }
  }
}

// The generator counts three draws per level. Nothing but the heap can finish a range of seven
// distinct keys in so few levels.
TYPED_TEST(StepTest, SpentBudgetEndsInTheHeap) {
  using Order = TypeParam;
  constexpr size_t kLength = 2001;
  std::mt19937 random;
  SortScratch<KeyOf<Order>> scratch;
  for (size_t budget = 0; budget < 2; ++budget) {
    std::string text;
    for (size_t i = 0; i < kLength; ++i) text += "abcdefg"[random() % 7];
    const std::string sorted = this->Sorted(text);

    auto keys = this->Range(text);
    GeneratorState state = {random(), random(), 1};
    SortLevel<Order>(keys.data(), kLength, scratch.keys, state, budget);
    EXPECT_EQ(this->Spell(keys), sorted);
    EXPECT_EQ(state.counter, 1 + 3 * (1 + 2 * budget));

    keys = this->Range(text);
    state.counter = 1;
    SelectLevel<Order>(keys.data(), kLength, scratch.keys, state, budget, 0);
    EXPECT_EQ(this->Spell(keys).substr(0, kLength / 10), sorted.substr(0, kLength / 10));
    EXPECT_EQ(state.counter, 1 + 3 * (1 + budget));
  }
}

TYPED_TEST(StepTest, TwoNeighboursTakeOneLevelUnlessTheyCarryValues) {
  using Order = TypeParam;
  std::string text;
  for (size_t i = 0; i < 500; ++i) text += "dc";
  auto keys = this->Range(text);
  SortScratch<KeyOf<Order>> scratch;
  GeneratorState state = {1, 2, 1};
  SortLevel<Order>(keys.data(), keys.size(), scratch.keys, state, 50);
  EXPECT_EQ(this->Spell(keys), this->Sorted(text));
  EXPECT_EQ(state.counter, Order::kHasValue ? 10U : 4U);
}

}  // namespace
}  // namespace orv::ORV_TARGET
