/*
 * Turns sysfs text into numbers. Digits are consumed only in ParseDigits, and both ParseNumber and
 * ParseCpuList then judge the character at the position it leaves behind. A tenth digit is left
 * there too, so an overlong number fails as an unexpected character instead of overflowing.
 */
#include "orv/contrib/thread_pool/parse.h"

#include <algorithm>
#include <cstring>

#include "orv/contrib/thread_pool/source_name.h"
#include "orv/contrib/thread_pool/topology.h"
#include "orv/report.h"

namespace orv::detail {
namespace {

// Few enough for 32 bits, and for 64 bits after both size suffixes.
constexpr size_t kMaxDigits = 9;

bool IsTerminator(char c) { return c == '\0' || c == '\n'; }

// Looks no further than a NUL, which some kernels write after the newline.
bool IsBlank(const char* text) { return text[std::strspn(text, " \t\n\v\f\r")] == '\0'; }

size_t ParseLp(const char* list, size_t end, size_t& pos) {
  uint64_t lp;
  ORV_ASSERT(584, ParseDigits(list, end, pos, &lp));
  return lp;
}

}  // namespace

bool ParseDigits(const char* list, size_t end, size_t& pos, uint64_t* out) {
  ORV_ASSERT(432, pos <= end);
  const size_t start = pos;
  const size_t limit = std::min(start + kMaxDigits, end);
  *out = 0;
  for (; pos < limit && '0' <= list[pos] && list[pos] <= '9'; ++pos) {
    *out = *out * 10 + static_cast<uint64_t>(list[pos] - '0');
  }
  return pos != start;
}

std::optional<uint64_t> ParseNumber(const char* text) {
  size_t pos = 0;
  uint64_t number;
  if (!ParseDigits(text, std::strlen(text), pos, &number)) return std::nullopt;
  if (text[pos] == 'K') {
    // So "32K" gives 32768.
    number <<= 10;
    ++pos;
  }
  if (text[pos] == 'M') {
    number <<= 20;
    ++pos;
  }
  if (!IsTerminator(text[pos])) {
    ORV_ABORT(462, "Expected [suffix] terminator at %zu %s\n", pos, text);
  }
  return number;
}

std::vector<size_t> ParseCpuList(const std::string& list) {
  const char* const text = list.c_str();
  if (IsBlank(text)) return {};

  std::vector<size_t> lps;
  // For "0-3,8" the first pass stops on the comma, which the loop's increment then skips before 8
  // is parsed.
  for (size_t pos = 0;; ++pos) {
    const size_t first = ParseLp(text, list.size(), pos);
    const size_t last = text[pos] == '-' ? ParseLp(text, list.size(), ++pos) : first;
    // A reversed range such as "3-1" adds nothing. "0-5000" adds 0 to 1024, so the caller can
    // still see that the limit was passed.
    for (size_t lp = first; lp <= last; ++lp) {
      lps.push_back(lp);
      if (lp >= kMaxLogicalProcessors) break;
    }
    if (IsTerminator(text[pos])) return lps;
    if (text[pos] != ',') ORV_ABORT(622, "Unexpected character at %zu in %s\n", pos, text);
  }
}

}  // namespace orv::detail
