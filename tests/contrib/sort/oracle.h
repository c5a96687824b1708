// The 24 sort units behind one type-erased interface, and a judge of their results that shares no
// code with the engine.

#ifndef TESTS_CONTRIB_SORT_ORACLE_H_
#define TESTS_CONTRIB_SORT_ORACLE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orv::test {

// The bit pattern of a key of any type, in the low bits.
__extension__ using Bits = unsigned __int128;
using Keys = std::vector<Bits>;

enum class Operation { kSort, kSorter, kPartialSort, kSelect };
inline constexpr const char* kOperationNames[] = {"TarnSort", "Sorter", "TarnPartialSort",
                                                  "TarnSelect"};

struct Unit {
  enum Kind { kUnsigned, kSigned, kFloat, kRecord };

  const char* name;
  size_t bytes;
  Kind kind;
  bool descending;
  void (*call)(Operation operation, void* keys, size_t n, size_t k);

  bool IsFloat16() const { return kind == kFloat && bytes == 2; }
  size_t SmallSortLimit() const { return (bytes <= 4 ? 256 : 128) / bytes; }
  Bits AllBits() const { return ~Bits{0} >> (128 - 8 * bytes); }
  Bits TopBit() const { return Bits{1} << (8 * bytes - 1); }
  // A record's value lies below this bit.
  Bits LowestKeyBit() const { return kind == kRecord ? Bits{1} << 4 * bytes : 1; }
  // The float types' positive infinity, and an unremarkable key of the others.
  Bits Infinity() const { return TopBit() - (TopBit() >> (bytes == 2 ? 5 : bytes == 4 ? 8 : 11)); }

  // Copies the keys to `memory`, runs the operation there and returns what it left.
  Keys Run(Operation operation, const Keys& keys, size_t k, uint8_t* memory) const;

  // The keys in the order of the unit, ties broken as in a short array.
  Keys Sorted(Keys keys) const;

  // Describes the first broken promise in `result`, or returns an empty text.
  std::string Judge(Operation operation, const Keys& input, size_t k, const Keys& result) const;
};

std::span<const Unit> AllUnits();

// Makes the calling thread's pivots repeatable.
void SetGeneratorState(uint64_t s0, uint64_t s1);

}  // namespace orv::test

#endif  // TESTS_CONTRIB_SORT_ORACLE_H_
