// Shows what Orvel finds out about this machine, then sorts, partially sorts and selects a million
// keys and checks each result against the standard library's.

#include <orv/contrib/sort/tarnsort.h>
#include <orv/contrib/thread_pool/topology.h>
#include <orv/per_target.h>
#include <orv/targets.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

const char* TargetName(int64_t target) {
  switch (target) {
    case orv::kTargetAsimdFp16DotBf16:
      return "Advanced SIMD with AES, half precision, dot products and BF16";
    case orv::kTargetAsimdAes:
      return "Advanced SIMD with AES";
    case orv::kTargetAsimd:
      return "Advanced SIMD";
    default:
      return "portable";
  }
}

void ShowMachine() {
  std::printf("Target: %s\n", TargetName(orv::DispatchedTarget()));
  const orv::Topology topology;
  std::printf("Logical processors: %zu\n", topology.lps.size());
  for (size_t i = 0; i < topology.packages.size(); ++i) {
    const orv::ProcessorPackage& package = topology.packages[i];
    std::printf("Package %zu: %zu core(s) in %zu cluster(s)\n", i, package.cores.size(),
                package.clusters.size());
  }
  // The pointer may be null, and then no caches are listed. The level is the index into the array,
  // so entry 0 is not read.
  const orv::CacheLevelInfo* const caches = orv::DataCaches();
  for (int level = 1; caches != nullptr && level <= 3; ++level) {
    if (caches[level].size_kib == 0) continue;
    std::printf("L%d data cache: %u KiB per core\n", level, caches[level].size_kib);
  }
}

bool Report(const char* what, bool correct) {
  std::printf("%-40s%s\n", what, correct ? "correct" : "WRONG");
  return correct;
}

}  // namespace

int main() {
  ShowMachine();

  constexpr size_t kCount = 1'000'000;
  std::vector<uint32_t> input(kCount);
  std::generate(input.begin(), input.end(), std::mt19937(std::random_device()()));
  // The reference for all three checks below, in ascending order. `input` itself stays unsorted,
  // so that each operation starts from the same keys.
  std::vector<uint32_t> expected = input;
  std::sort(expected.begin(), expected.end());

  std::vector<uint32_t> keys = input;
  orv::TarnSort(keys.data(), kCount, orv::SortAscending());
  bool correct = Report("Sorting a million keys:", keys == expected);

  keys = input;
  orv::TarnPartialSort(keys.data(), kCount, 1000, orv::SortDescending());
  // `expected` ascends, so reading it from the back gives the largest keys first. Only the first
  // 1000 are compared, because a partial sort leaves the rest in no particular order. With &=,
  // unlike &&, a check runs and reports even after an earlier one failed.
  correct &= Report("Sorting only the largest thousand:",
                    std::equal(keys.begin(), keys.begin() + 1000, expected.rbegin()));

  keys = input;
  orv::TarnSelect(keys.data(), kCount, kCount / 2, orv::SortAscending());
  // Selection settles the key at index 500,000 but not the order around it, so nothing else is
  // compared. Duplicates do no harm, since values are compared and not positions.
  correct &= Report("Selecting the median:", keys[kCount / 2] == expected[kCount / 2]);

  return correct ? 0 : 1;
}
