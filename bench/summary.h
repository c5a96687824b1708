#ifndef BENCH_SUMMARY_H_
#define BENCH_SUMMARY_H_

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace orv::bench {

struct Case {
  std::string operation;
  std::string keys;
  std::string pattern;
  size_t n;
  std::string sorter;

  std::string Name() const;
};

// Collects the times of the cases that ran, and sets them side by side.
class Summary {
 public:
  void Record(const Case& measured, double ns_per_key);
  void Print() const;

 private:
  // The ratio of two cases' times, for each key type.
  struct Column {
    std::string title;
    Case dividend;
    Case divisor;
  };

  void PrintTable(const char* title, const std::vector<Column>& columns) const;

  std::vector<std::string> key_types_;
  std::map<std::string, double> ns_per_key_;
};

inline constexpr size_t kMillion = 1'000'000;
inline constexpr size_t kSizes[] = {12, 100, 1'000, 10'000, 100'000, kMillion, 10 * kMillion};
inline constexpr const char* kOtherPatterns[] = {"sorted", "reversed", "few", "equal"};

}  // namespace orv::bench

#endif  // BENCH_SUMMARY_H_
