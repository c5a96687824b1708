// Times the library beside the standard library and branchless pdqsort. Cases are named
// operation/keys/pattern/n, for use with --benchmark_filter; each prints nanoseconds per key.

#include <benchmark/benchmark.h>
#include <pdqsort.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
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
    // Half-precision numbers hold a sign and a magnitude, so negative ones compare backwards as
    // integers. For these the shift gives -1 and the mask flips the 15 magnitude bits: -1.0
    // (0xBC00) becomes -15361 and -2.0 (0xC000) becomes -16385, which is rightly the lesser.
    // Positive numbers stay as they are.
    return bits ^ (bits >> 15 & 0x7FFF);
  } else if constexpr (std::is_same_v<Key, uint128_t>) {
    return __uint128_t{key.hi} << 64 | key.lo;
  } else if constexpr (std::is_class_v<Key>) {
    // float16_t and uint128_t are classes too but have no `key`, so their branches must come
    // before this one.
    return key.key;
  } else {
    return key;
  }
}

constexpr auto kLess = [](const auto& a, const auto& b) { return Comparable(a) < Comparable(b); };

template <class Key>
Key RandomKey(std::mt19937_64& random) {
  if constexpr (std::is_floating_point_v<Key>) {
    // Random bits could form a NaN, which breaks the ordering that std::sort requires, so numbers
    // are drawn from a range instead.
    return std::uniform_real_distribution<Key>(-1e9, 1e9)(random);
  } else if constexpr (std::is_same_v<Key, float16_t>) {
    // The remainder is at most 0x7BFF, just below the pattern of infinity, so neither infinities
    // nor NaNs occur. Bit 15 of another draw gives the sign.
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
  // Both orders start from random keys, and each array of n is ordered by itself. Compete calls
  // this before it starts the clock.
  if (pattern == "sorted") TarnSort(keys, n, SortAscending());
  if (pattern == "reversed") TarnSort(keys, n, SortDescending());
}

template <class Key>
struct Contender {
  const char* name;
  void (*run)(Key* keys, size_t n);
};

// Every round has new keys, in so many short arrays that neither the branch predictor nor the
// clock's resolution can flatter anyone. The contenders take turns on them, so that a change in the
// machine's speed affects all alike, and each is judged by its median round.
template <class Key>
void Compete(benchmark::State& state, const Case& contest,
             const std::vector<Contender<Key>>& contenders, Summary& summary) {
  const size_t n = contest.n;
  // A whole number of arrays: for n = 12, 16,666 of them with 199,992 keys in total. Above 200,000
  // the quotient is 0, and the maximum keeps one array.
  std::vector<Key> input(std::max<size_t>(200'000 / n, 1) * n);
  std::vector<Key> keys;
  std::mt19937_64 random(n);
  std::map<std::string, std::vector<double>> ns_per_key;
  for ([[maybe_unused]] const auto round : state) {
    for (size_t i = 0; i < input.size(); i += n) Generate(contest.pattern, random, &input[i], n);
    for (const Contender<Key>& contender : contenders) {
      // The contenders work in place, so each needs a fresh copy, made before the clock starts.
      keys = input;
      const auto start = std::chrono::steady_clock::now();
      for (size_t i = 0; i < keys.size(); i += n) contender.run(&keys[i], n);
      const std::chrono::duration<double, std::nano> ns = std::chrono::steady_clock::now() - start;
      ns_per_key[contender.name].push_back(ns.count() / static_cast<double>(keys.size()));
    }
  }
  for (auto& [name, rounds] : ns_per_key) {
    std::sort(rounds.begin(), rounds.end());
    // 13 rounds give index 6, the middle one, and a single round gives index 0.
    state.counters[name] = rounds[rounds.size() / 2];
    summary.Record(contest, name, state.counters[name]);
  }
}

template <class Key>
void RegisterKeyType(Summary& summary, const char* name) {
  if (std::is_same_v<Key, float16_t> && !HaveFloat16()) return;
  const auto add = [&](const char* operation, const char* pattern, size_t n,
                       const std::vector<Contender<Key>>& contenders) {
    const Case contest = {operation, name, pattern, n};
    // std::ref lets the cases record into main's Summary instead of a copy, so that object must
    // outlive the run. Only sizes above a million make do with one round.
    benchmark::RegisterBenchmark(contest.Name().c_str(), Compete<Key>, contest, contenders,
                                 std::ref(summary))
        ->Iterations(n > kMillion ? 1 : 13)
        ->Unit(benchmark::kMillisecond);
  };

  // Summary::Print looks times up by these names and by the operation and pattern names below; one
  // that is changed here alone shows up as a dash in the tables.
  const std::vector<Contender<Key>> sorts = {
      {"orvel", [](Key* keys, size_t n) { TarnSort(keys, n, SortAscending()); }},
      {"std", [](Key* keys, size_t n) { std::sort(keys, keys + n, kLess); }},
      {"pdq", [](Key* keys, size_t n) { pdqsort_branchless(keys, keys + n, kLess); }}};
  const std::vector<Contender<Key>> first_tenths = {
      {"orvel", [](Key* keys, size_t n) { TarnPartialSort(keys, n, n / 10, SortAscending()); }},
      {"std",
       [](Key* keys, size_t n) { std::partial_sort(keys, keys + n / 10, keys + n, kLess); }}};
  const std::vector<Contender<Key>> medians = {
      {"orvel", [](Key* keys, size_t n) { TarnSelect(keys, n, n / 2, SortAscending()); }},
      {"std", [](Key* keys, size_t n) { std::nth_element(keys, keys + n / 2, keys + n, kLess); }}};

  for (const size_t n : kSizes) add("sort", "random", n, sorts);
  for (const char* pattern : kOtherPatterns) add("sort", pattern, kMillion, sorts);
  for (const size_t n : {size_t{10'000}, kMillion}) add("partial", "random", n, first_tenths);
  for (const size_t n : kSizes) add("select", "random", n, medians);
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
  // The tables need the times that Compete recorded, so they come after the run.
  summary.Print();
  return 0;
}
