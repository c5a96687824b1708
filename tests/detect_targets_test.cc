/*
 * Feeds made-up capability words to DetectTargets() and compares the whole mask it returns, so
 * that a target too many fails as surely as a missing one.
 */
#include "orv/detect_targets.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(DetectTargets, NeedsEveryCapabilityOfATarget) {
  // The kernel's bit numbers, independently of the library's constants.
  constexpr uint64_t kAes = 1 << 3, kHalf = 1 << 10, kDot = 1 << 20, kSve = 1 << 22;
  constexpr uint64_t kSve2 = 1 << 1, kSveAes = 1 << 2, kBf16 = 1 << 14;
  constexpr int64_t kAlways = 0x6000'0000'2000'0000;
  // 0x0400'0000 needs kAes, kHalf, kDot and kBf16 together: without one of the last three
  // 0x1000'0000 remains, without kAes neither does. Likewise 0x0080'0000 needs both kSve2 and
  // kSveAes, but not kSve.
  const struct {
    platform::Capabilities cpu;
    int64_t optional_targets;
  } kCases[] = {
      {{0, 0}, 0},
      {{kAes, 0}, 0x1000'0000},
      {{kAes | kHalf | kDot, kBf16}, 0x1400'0000},
      {{kHalf | kDot, kBf16}, 0},
      {{kAes | kDot, kBf16}, 0x1000'0000},
      {{kAes | kHalf, kBf16}, 0x1000'0000},
      {{kAes | kHalf | kDot, 0}, 0x1000'0000},
      {{kSve, 0}, 0x0100'0000},
      {{0, kSve2}, 0},
      {{0, kSveAes}, 0},
      {{0, kSve2 | kSveAes}, 0x0080'0000},
      {{~(kAes | kSve), ~kSve2}, 0},
      {{~uint64_t{0}, ~uint64_t{0}}, 0x1580'0000},
  };
  for (const auto& [cpu, optional_targets] : kCases) {
    EXPECT_EQ(DetectTargets(cpu), kAlways | optional_targets)
        << std::hex << cpu.hwcap << ' ' << cpu.hwcap2;
  }
}

}  // namespace
}  // namespace orv
