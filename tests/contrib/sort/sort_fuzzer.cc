// Holds every unit and operation against the oracle. The input decides everything, the pivots and
// the array's address included, so a finding repeats.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "orv/per_target.h"
#include "orv/targets.h"
#include "tests/contrib/sort/oracle.h"
#include "tests/support/guarded_pages.h"

namespace orv::test {
namespace {

constexpr size_t kMaxKeys = 2048;

// Raw bytes would hardly ever repeat a key, so a byte of instruction says how to go on: with a new
// key, the neighbour of an earlier key, an earlier key again, or a run of copies of the last.
Keys ReadKeys(const Unit& unit, FuzzedDataProvider& data) {
  Keys keys;
  while (data.remaining_bytes() > 0 && keys.size() < kMaxKeys) {
    const uint8_t instruction = data.ConsumeIntegral<uint8_t>();
    const size_t operand = instruction / 4;
    if (keys.empty() || instruction % 4 == 0) {
      data.ConsumeData(&keys.emplace_back(), unit.bytes);
      continue;
    }
    const Bits earlier = keys[operand % keys.size()];
    if (instruction % 4 == 1) {
      keys.push_back((earlier + unit.LowestKeyBit()) & unit.AllBits());
    } else if (instruction % 4 == 2) {
      keys.push_back(earlier ^ (keys.size() & (unit.LowestKeyBit() - 1)));
    } else {
      keys.resize(std::min(keys.size() + 1 + operand, kMaxKeys), keys.back());
    }
  }
  return keys;
}

void FuzzOne(FuzzedDataProvider& data) {
  const Unit& unit = AllUnits()[data.ConsumeIntegralInRange<size_t>(0, AllUnits().size() - 1)];
  const Operation operation = data.PickValueInArray(
      {Operation::kSort, Operation::kSorter, Operation::kPartialSort, Operation::kSelect});
  DisableTargets(data.PickValueInArray({int64_t{0}, ~kTargetAsimdAes, ~kTargetAsimd}));
  if (unit.IsFloat16() && !HaveFloat16()) return;

  const auto s0 = data.ConsumeIntegral<uint64_t>();
  SetGeneratorState(s0, data.ConsumeIntegral<uint64_t>());
  const size_t k_seed = data.ConsumeIntegral<uint16_t>();
  const size_t offset = data.ConsumeIntegralInRange<size_t>(0, 63) / unit.bytes * unit.bytes;
  const bool at_end = data.ConsumeBool();
  const Keys input = ReadKeys(unit, data);
  const size_t k = k_seed % (input.size() + 3);

  static const GuardedPages pages(kMaxKeys * sizeof(Bits) + 64);
  uint8_t* const memory = at_end ? pages.end() - input.size() * unit.bytes : pages.begin() + offset;
  const std::string fault = unit.Judge(operation, input, k, unit.Run(operation, input, k, memory));
  if (!fault.empty()) {
    std::fprintf(stderr, "%s of %zu keys in %s, k = %zu: %s\n",
                 kOperationNames[static_cast<int>(operation)], input.size(), unit.name, k,
                 fault.c_str());
    std::abort();
  }
}

}  // namespace
}  // namespace orv::test

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  orv::test::FuzzOne(data);
  return 0;
}
