// Times the library beside the standard library and branchless pdqsort. Cases are named
// operation/keys/pattern/n/sorter, for use with --benchmark_filter.

#include <benchmark/benchmark.h>
#include <pdqsort.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include "bench/summary.h"
#include "orv/contrib/sort/tarnsort.h"

namespace orv::bench {
namespace {

// The peers get the cheapest comparison of each type, without branches.
template <class Key>
auto Comparable(Key key) {
  if constexpr (std::is_same_v<Key, float16_t>) {
    const auto bits = static_cast<int16_t>(key.bits);
    return bits ^ (bits >> 15 & 0x7FFF);
  } else if constexpr (std::is_same_v<Key, uint128_t>) {
    return __uint128_t{key.hi} << 64 | key.lo;
  } else if constexpr (std::is_class_v<Key>) {
    return key.key;
  } else {
    return key;
  }
}

constexpr auto kLess = [](const auto& a, const auto& b) { return Comparable(a) < Comparable(b); };

template <class Key>
Key RandomKey(std::mt19937_64& random) {
  if constexpr (std::is_floating_point_v<Key>) {
    return std::uniform_real_distribution<Key>(-1e9, 1e9)(random);
  } else if constexpr (std::is_same_v<Key, float16_t>) {
    return {static_cast<uint16_t>(random() % 0x7C00 | (random() & 0x8000))};
  } else {
    const uint64_t bits[] = {random(), random()};
    Key key;
    std::memcpy(&key, bits, sizeof(key));
    return key;
  }
}

template <class Key>
void Generate(const std::string& pattern, std::mt19937_64& random, Key* keys, size_t n) {
  if (pattern == "few" || pattern == "equal") {
    std::vector<Key> choices(pattern == "few" ? 16 : 1);
    for (Key& key : choices) key = RandomKey<Key>(random);
    std::generate_n(keys, n, [&] { return choices[random() % choices.size()]; });
    return;
  }
  std::generate_n(keys, n, [&] { return RandomKey<Key>(random); });
  if (pattern == "sorted") TarnSort(keys, n, SortAscending());
  if (pattern == "reversed") TarnSort(keys, n, SortDescending());
}

// Every round sorts new keys, and so many short arrays that neither the branch predictor nor the
// clock's resolution can flatter anyone. The summary gets the median round.
template <class Key>
void Register(Summary& summary, const Case& measured, void (*sorter)(Key*, size_t)) {
  const auto run = [&summary, measured, sorter](benchmark::State& state) {
    const size_t n = measured.n;
    std::vector<Key> keys(std::max<size_t>(200'000 / n, 1) * n);
    std::mt19937_64 random(n);
    std::vector<double> ns_per_key;
    for ([[maybe_unused]] const auto round : state) {
      for (size_t i = 0; i < keys.size(); i += n) Generate(measured.pattern, random, &keys[i], n);
      const auto start = std::chrono::steady_clock::now();
      for (size_t i = 0; i < keys.size(); i += n) sorter(&keys[i], n);
      const std::chrono::duration<double> time = std::chrono::steady_clock::now() - start;
      state.SetIterationTime(time.count());
      ns_per_key.push_back(time.count() * 1e9 / static_cast<double>(keys.size()));
    }
    std::sort(ns_per_key.begin(), ns_per_key.end());
    const double median = ns_per_key[ns_per_key.size() / 2];
    state.counters["ns/key"] = median;
    summary.Record(measured, median);
  };
  benchmark::RegisterBenchmark(measured.Name().c_str(), run)
      ->Iterations(measured.n > kMillion ? 3 : 11)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

template <class Key>
void RegisterKeyType(Summary& summary, const char* name) {
  if (std::is_same_v<Key, float16_t> && !HaveFloat16()) return;
  const auto add = [&](const char* operation, const char* pattern, size_t n, const char* sorter,
                       void (*function)(Key*, size_t)) {
    Register(summary, {operation, name, pattern, n, sorter}, function);
  };
  const auto add_sorts = [&](const char* pattern, size_t size) {
    add("sort", pattern, size, "orvel",
        [](Key* keys, size_t n) { TarnSort(keys, n, SortAscending()); });
    add("sort", pattern, size, "std",
        [](Key* keys, size_t n) { std::sort(keys, keys + n, kLess); });
    add("sort", pattern, size, "pdq",
        [](Key* keys, size_t n) { pdqsort_branchless(keys, keys + n, kLess); });
  };
  for (const size_t size : kSizes) add_sorts("random", size);
  for (const char* pattern : kOtherPatterns) add_sorts(pattern, kMillion);

  // The first tenth, and the median.
  for (const size_t size : {size_t{10'000}, size_t{100'000}, kMillion}) {
    add("partial", "random", size, "orvel",
        [](Key* keys, size_t n) { TarnPartialSort(keys, n, n / 10, SortAscending()); });
    add("partial", "random", size, "std",
        [](Key* keys, size_t n) { std::partial_sort(keys, keys + n / 10, keys + n, kLess); });
    add("select", "random", size, "orvel",
        [](Key* keys, size_t n) { TarnSelect(keys, n, n / 2, SortAscending()); });
    add("select", "random", size, "std",
        [](Key* keys, size_t n) { std::nth_element(keys, keys + n / 2, keys + n, kLess); });
  }
}

}  // namespace
}  // namespace orv::bench

int main(int argc, char** argv) {
  using namespace orv;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  bench::Summary summary;
#define REGISTER(Key, Order) bench::RegisterKeyType<Key>(summary, #Key);
  ORV_FOR_EACH_SORT_KEY(REGISTER, SortAscending)
  if (benchmark::RunSpecifiedBenchmarks() == 0) return 1;
  summary.Print();
  return 0;
}
