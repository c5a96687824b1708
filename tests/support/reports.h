// Lets a test see warnings and aborts exactly as a hook receives them.

#ifndef TESTS_SUPPORT_REPORTS_H_
#define TESTS_SUPPORT_REPORTS_H_

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orv/abort.h"

// Expects `statement`, run in a forked child, to abort after writing `text` to stderr.
#define EXPECT_ABORT_PRINTING(statement, text)                   \
  EXPECT_EXIT((::orv::test::ForbidCoreFiles(), void(statement)), \
              ::testing::KilledBySignal(SIGABRT), ::orv::test::LiteralPattern(text))

// Expects `statement` to abort with exactly this report.
#define EXPECT_ABORT(statement, file, line, message)                                \
  EXPECT_ABORT_PRINTING((::orv::SetAbortFunc(::orv::test::PrintReport), statement), \
                        ::testing::PrintToString(::orv::test::Report{file, line, message}))

// Expects `statement` to fail the assertion whose text is the string literal `condition`.
#define EXPECT_ASSERTION(statement, file, line, condition) \
  EXPECT_ABORT(statement, file, line, "Assert " condition ": ")

namespace orv::test {

struct Report {
  std::string file;
  int line;
  std::string message;

  bool operator==(const Report&) const = default;

  // The braces delimit the report, so that finding its text in stderr is an exact match.
  friend std::ostream& operator<<(std::ostream& out, const Report& report) {
    return out << '{' << report.file << ':' << report.line << ": " << report.message << '}';
  }
};

using Reports = std::vector<Report>;

// Collects warnings while it lives. There may be one at a time, and one thread that warns.
class WarningLog {
 public:
  WarningLog() : previous_(SetWarnFunc(Append)) { reports_.clear(); }
  WarningLog(const WarningLog&) = delete;
  WarningLog& operator=(const WarningLog&) = delete;
  ~WarningLog() { SetWarnFunc(previous_); }

  // The warnings since the last call.
  Reports Take() { return std::exchange(reports_, {}); }

 private:
  static void Append(const char* file, int line, const char* message) {
    reports_.push_back({file, line, message});
  }

  static inline Reports reports_;
  WarnFunc previous_;
};

inline void PrintReport(const char* file, int line, const char* message) {
  std::cerr << Report{file, line, message};
}

inline void ForbidCoreFiles() {
  const rlimit none{};
  setrlimit(RLIMIT_CORE, &none);
}

// A regular expression that matches `text` itself.
inline std::string LiteralPattern(std::string_view text) {
  constexpr std::string_view kSpecial = R"(\^$.|?*+()[{)";
  std::string pattern;
  for (const char c : text) {
    if (kSpecial.find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

}  // namespace orv::test

#endif  // TESTS_SUPPORT_REPORTS_H_
