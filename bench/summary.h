#ifndef BENCH_SUMMARY_H_
#define BENCH_SUMMARY_H_

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orv::bench {

struct Case {
  std::string operation;
  std::string keys;
  std::string pattern;
  size_t n;

  std::string Name() const;
};

// Collects the times of the cases that ran, and sets them side by side.
class Summary {
 public:
  void Record(const Case& contest, const std::string& contender, double ns_per_key);
  void Print() const;

 private:
  struct Time {
    Case contest;  // Each row fills in its own key type.
    std::string contender;
  };

  struct Column {
    std::string title;
    Time dividend;
    Time divisor;
  };

  std::optional<double> Find(Time time, const std::string& keys) const;
  void PrintTable(const char* title, const std::vector<Column>& columns) const;

  std::vector<std::string> key_types_;
  std::map<std::string, double> ns_per_key_;
};

inline constexpr size_t kMillion = 1'000'000;
inline constexpr size_t kSizes[] = {12, 100, 1'000, 10'000, 100'000, kMillion, 10 * kMillion};
inline constexpr const char* kOtherPatterns[] = {"sorted", "reversed", "few", "equal"};

}  // namespace orv::bench

#endif  // BENCH_SUMMARY_H_
