#include "tests/contrib/sort/oracle.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "orv/contrib/sort/tarnsort.h"

namespace orv::test {
namespace {

template <class Key, class Tag>
constexpr Unit MakeUnit(const char* name) {
  constexpr bool kFloat = std::is_floating_point_v<Key> || std::is_same_v<Key, float16_t>;
  constexpr bool kRecord = std::is_same_v<Key, K32V32> || std::is_same_v<Key, K64V64>;
  return {name, sizeof(Key),
          kFloat                  ? Unit::kFloat
          : kRecord               ? Unit::kRecord
          : std::is_signed_v<Key> ? Unit::kSigned
                                  : Unit::kUnsigned,
          std::is_same_v<Tag, SortDescending>,
          [](Operation operation, void* memory, size_t n, size_t k) {
            Key* keys = static_cast<Key*>(memory);
            switch (operation) {
              case Operation::kSort:
                return TarnSort(keys, n, Tag());
              case Operation::kSorter:
                return Sorter()(keys, n, Tag());
              case Operation::kPartialSort:
                return TarnPartialSort(keys, n, k, Tag());
              case Operation::kSelect:
                return TarnSelect(keys, n, k, Tag());
            }
          }};
}

#define MAKE_UNIT(Key, Tag) MakeUnit<Key, Tag>(#Key "_" #Tag),
constexpr Unit kUnits[] = {ORV_FOR_EACH_SORT_KEY(MAKE_UNIT, SortAscending)
                               ORV_FOR_EACH_SORT_KEY(MAKE_UNIT, SortDescending)};

bool IsNaN(const Unit& unit, Bits key) {
  return unit.kind == Unit::kFloat && (key & ~unit.TopBit()) > unit.Infinity();
}

// An unsigned number that grows along the unit's order, and is the same for equal keys.
Bits Rank(const Unit& unit, Bits key) {
  if (IsNaN(unit, key)) return ~Bits{0};
  const Bits top = unit.TopBit();
  Bits rank = key & ~(unit.LowestKeyBit() - 1);
  if (unit.kind == Unit::kSigned) rank = key ^ top;
  if (unit.kind == Unit::kFloat) rank = (key & top) != 0 ? top - (key ^ top) : top + key;
  return unit.descending ? unit.AllBits() - rank : rank;
}

}  // namespace

Keys Unit::Run(Operation operation, const Keys& keys, size_t k, uint8_t* memory) const {
  for (size_t i = 0; i < keys.size(); ++i) std::memcpy(memory + i * bytes, &keys[i], bytes);
  call(operation, memory, keys.size(), k);
  Keys result(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) std::memcpy(&result[i], memory + i * bytes, bytes);
  return result;
}

Keys Unit::Sorted(Keys keys) const {
  // Equal keys differ only in a record's value or a zero's sign, and the set sign is the lesser.
  const Bits flip = descending != (kind == kFloat) ? ~Bits{0} : 0;
  std::vector<std::pair<Bits, Bits>> ranked;
  ranked.reserve(keys.size());
  for (const Bits key : keys) ranked.emplace_back(Rank(*this, key), key ^ flip);
  std::sort(ranked.begin(), ranked.end());
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = ranked[i].second ^ flip;
  return keys;
}

std::string Unit::Judge(Operation operation, const Keys& input, size_t k,
                        const Keys& result) const {
  const size_t n = input.size();
  Keys expected = input;
  std::replace_if(
      expected.begin(), expected.end(), [this](Bits key) { return IsNaN(*this, key); },
      TopBit() - 1);
  expected = Sorted(std::move(expected));

  // One network sorts a short array whole, whatever the operation, down to the last bit.
  if (n <= SmallSortLimit()) return result == expected ? "" : "short array is not fully sorted";

  const Keys kept = Sorted(result);
  for (size_t i = 0; i < n; ++i) {
    const bool zeros = kind == kFloat && (kept[i] | expected[i]) == TopBit();
    if (kept[i] != expected[i] && !zeros) return "lost the key of rank " + std::to_string(i);
  }

  const size_t sorted = operation == Operation::kSelect        ? 0
                        : operation == Operation::kPartialSort ? k
                                                               : n;
  const bool selects = sorted != n && k < n;
  for (size_t i = 0; i < n; ++i) {
    const Bits rank = Rank(*this, result[i]);
    if (i < sorted && rank != Rank(*this, expected[i])) return "wrong key at " + std::to_string(i);
    if (selects) {
      const Bits bound = Rank(*this, expected[k]);
      if ((i <= k && rank > bound) || (i >= k && rank < bound)) {
        return "key at " + std::to_string(i) + " is on the wrong side of k";
      }
    }
  }
  return "";
}

std::span<const Unit> AllUnits() { return kUnits; }

void SetGeneratorState(uint64_t s0, uint64_t s1) {
  const uint64_t words[] = {s0, s1, 1};
  std::memcpy(GetGeneratorState(), words, sizeof(words));
}

}  // namespace orv::test
