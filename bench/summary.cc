#include "bench/summary.h"

#include <algorithm>
#include <cstdio>

namespace orv::bench {

std::string Case::Name() const {
  return operation + '/' + keys + '/' + pattern + '/' + std::to_string(n) + '/' + sorter;
}

void Summary::Record(const Case& measured, double ns_per_key) {
  if (std::count(key_types_.begin(), key_types_.end(), measured.keys) == 0) {
    key_types_.push_back(measured.keys);
  }
  ns_per_key_[measured.Name()] = ns_per_key;
}

void Summary::Print() const {
  const auto speed_up = [](const std::string& title, const char* peer, const char* operation,
                           const char* pattern, size_t n) {
    return Column{title, {operation, "", pattern, n, peer}, {operation, "", pattern, n, "orvel"}};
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
    against_random.push_back(
        {pattern, by_pattern.back().divisor, {"sort", "", "random", kMillion, "orvel"}});
  }
  PrintTable("Speed-up over pdqsort, by pattern of a million keys", by_pattern);
  PrintTable("Orvel's time for a pattern, as a share of its time for random keys", against_random);

  PrintTable("Speed-up on a million random keys",
             {speed_up("std::sort", "std", "sort", "random", kMillion),
              speed_up("pdqsort", "pdq", "sort", "random", kMillion),
              speed_up("std::partial_sort", "std", "partial", "random", kMillion),
              speed_up("std::nth_element", "std", "select", "random", kMillion)});
}

void Summary::PrintTable(const char* title, const std::vector<Column>& columns) const {
  const auto width = [](const Column& column) {
    return std::max(8, static_cast<int>(column.title.size())) + 2;
  };
  std::printf("\n%s\n%-10s", title, "");
  for (const Column& column : columns) std::printf("%*s", width(column), column.title.c_str());
  for (const std::string& keys : key_types_) {
    std::printf("\n%-10s", keys.c_str());
    for (Column column : columns) {
      column.dividend.keys = column.divisor.keys = keys;
      const auto dividend = ns_per_key_.find(column.dividend.Name());
      const auto divisor = ns_per_key_.find(column.divisor.Name());
      if (dividend == ns_per_key_.end() || divisor == ns_per_key_.end()) {
        std::printf("%*s", width(column), "-");
      } else {
        std::printf("%*.2f", width(column), dividend->second / divisor->second);
      }
    }
  }
  std::printf("\n");
}

}  // namespace orv::bench
