/*
 * Keeps one time per case and contender, and prints tables of ratios between those times.
 * Benchmarks call Record while they run; Print then describes each column as two times to divide,
 * without a key type, and PrintTable has Find fill that in for each row. The strings used for
 * recording and for looking up must therefore agree exactly.
 */
#include "bench/summary.h"

#include <algorithm>
#include <cstdio>

namespace orv::bench {

std::string Case::Name() const {
  return operation + '/' + keys + '/' + pattern + '/' + std::to_string(n);
}

void Summary::Record(const Case& contest, const std::string& contender, double ns_per_key) {
  // A list searched in order, unlike a set, keeps the rows in the order in which the key types
  // were first recorded.
  if (std::count(key_types_.begin(), key_types_.end(), contest.keys) == 0) {
    key_types_.push_back(contest.keys);
  }
  // The name ends in a digit, so the contender can follow directly, as in
  // sort/K32V32/random/100orvel. A repeated case overwrites its earlier time.
  ns_per_key_[contest.Name() + contender] = ns_per_key;
}

void Summary::Print() const {
  const auto speed_up = [](const std::string& title, const char* peer, const char* operation,
                           const char* pattern, size_t n) {
    const Case contest = {operation, "", pattern, n};
    // The peer's time is divided by Orvel's, so 2.00 means that Orvel takes half as long.
    return Column{title, {contest, peer}, {contest, "orvel"}};
  };

  std::vector<Column> by_size;
  for (const size_t n : kSizes) {
    by_size.push_back(speed_up(std::to_string(n), "pdq", "sort", "random", n));
  }
  PrintTable("Speed-up over pdqsort, by number of random keys", by_size);

  std::vector<Column> by_pattern;
  std::vector<Column> against_random;
  for (const char* pattern : kOtherPatterns) {
    by_pattern.push_back(speed_up(pattern, "pdq", "sort", pattern, kMillion));
    // The divisor above, Orvel's time for the pattern, is the dividend here, so a value below 1
    // means that the pattern is faster than random keys.
    against_random.push_back(
        {pattern, by_pattern.back().divisor, {{"sort", "", "random", kMillion}, "orvel"}});
  }
  PrintTable("Speed-up over pdqsort, by pattern of a million keys", by_pattern);
  PrintTable("Orvel's time for a pattern, as a share of its time for random keys", against_random);

  PrintTable("Speed-up on a million random keys",
             {speed_up("std::sort", "std", "sort", "random", kMillion),
              speed_up("pdqsort", "pdq", "sort", "random", kMillion),
              speed_up("std::partial_sort", "std", "partial", "random", kMillion),
              speed_up("std::nth_element", "std", "select", "random", kMillion)});
}

std::optional<double> Summary::Find(Time time, const std::string& keys) const {
  time.contest.keys = keys;
  const auto found = ns_per_key_.find(time.contest.Name() + time.contender);
  return found != ns_per_key_.end() ? std::optional(found->second) : std::nullopt;
}

void Summary::PrintTable(const char* title, const std::vector<Column>& columns) const {
  const auto width = [](const Column& column) {
    return std::max(8, static_cast<int>(column.title.size())) + 2;
  };
  std::printf("\n%s\n%-10s", title, "");
  for (const Column& column : columns) std::printf("%*s", width(column), column.title.c_str());
  for (const std::string& keys : key_types_) {
    std::printf("\n%-10s", keys.c_str());
    for (const Column& column : columns) {
      const std::optional<double> dividend = Find(column.dividend, keys);
      const std::optional<double> divisor = Find(column.divisor, keys);
      // A case that a filter left out has no time, and shows as a dash.
      if (dividend && divisor) {
        std::printf("%*.2f", width(column), *dividend / *divisor);
      } else {
        std::printf("%*s", width(column), "-");
      }
    }
  }
  std::printf("\n");
}

}  // namespace orv::bench
