/*
 * Pins down the two text parsers behind the sysfs readers: ParseNumber for single figures with
 * size suffixes, and ParseCpuList for lists of LPs and ranges. Tables cover the accepted texts,
 * and death tests the malformed ones, which stop the program instead of returning an error.
 */
#include "orv/contrib/thread_pool/parse.h"

#include <gtest/gtest.h>

#include "tests/contrib/thread_pool/machine.h"
#include "tests/support/reports.h"

namespace orv::test {
namespace {

using detail::ParseCpuList;
using detail::ParseNumber;
using namespace std::string_literals;

TEST(ParseNumber, AppliesSuffixesAndKnowsNoNegatives) {
  // Suffixes multiply, so "1KM" is 1024 * 1048576 = 2^30. An empty pair of braces means no number.
  const std::pair<const char*, std::optional<uint64_t>> cases[] = {
      {"7\n", 7},        {"7", 7},         {"32K\n", 32768},
      {"2M\n", 2097152}, {"1KM", 1 << 30}, {"999999999KM\n", uint64_t{999999999} << 30},
      {"-1\n", {}},      {"\n", {}},       {"", {}},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(ParseNumber(text), number) << text;
}

TEST(ParseNumberDeathTest, RefusesTrailingText) {
  EXPECT_ABORT(ParseNumber("12a\n"), kTopologySource, 462,
               "Expected [suffix] terminator at 2 12a\n\n");
  // At most nine digits are read, so the tenth counts as trailing text at position 9.
  EXPECT_ABORT(ParseNumber("1234567890"), kTopologySource, 462,
               "Expected [suffix] terminator at 9 1234567890\n");
}

TEST(ParseCpuList, ExpandsInTheOrderGiven) {
  // Order and duplicates are kept, and a reversed range such as 3-1 adds nothing. A range stops at
  // 1024, or after its first LP if that is higher, so 2000-999999999 gives just 2000. The s suffix
  // keeps the NUL that a plain literal would lose.
  const std::pair<std::string, std::vector<size_t>> cases[] = {
      {"0-3,8-11\n", {0, 1, 2, 3, 8, 9, 10, 11}},
      {"5", {5}},
      {"4,2,2", {4, 2, 2}},
      {"0,3-1,7\n", {0, 7}},
      {"0-1\n\0"s, {0, 1}},
      {"\n", {}},
      {"\n\0"s, {}},
      {"", {}},
      {"1022-999999999,2000-999999999,3\n", {1022, 1023, 1024, 2000, 3}},
  };
  for (const auto& [list, lps] : cases) EXPECT_EQ(ParseCpuList(list), lps) << list;
}

TEST(ParseCpuListDeathTest, RefusesMalformedLists) {
  EXPECT_ABORT(ParseCpuList("0 1"), kTopologySource, 622, "Unexpected character at 1 in 0 1\n");
  EXPECT_ABORT(ParseCpuList("0-1-2"), kTopologySource, 622, "Unexpected character at 3 in 0-1-2\n");
  // Here a number is due but no digit follows, which trips a different check from the stray
  // characters above.
  for (const char* list : {"0,,2", "0,", "0-\n", "-1\n"}) {
    EXPECT_ASSERTION(ParseCpuList(list), kTopologySource, 584, "ParseDigits(list, end, pos, &lp)");
  }
}

}  // namespace
}  // namespace orv::test
