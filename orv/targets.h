// The instruction-set targets, and the choice among them that all dispatched functions share.

#ifndef ORV_TARGETS_H_
#define ORV_TARGETS_H_

#include <atomic>
#include <cstdint>

#include "orv/base.h"

namespace orv {

// A set of targets is a mask of these bits. A lower bit is a better target.
//
// Detected, but never chosen: there is no code for them.
inline constexpr int64_t kTargetSve2Aes = int64_t{1} << 23;
inline constexpr int64_t kTargetSve = int64_t{1} << 24;
// Advanced SIMD with AES, half-precision arithmetic, dot products and BF16.
inline constexpr int64_t kTargetAsimdFp16DotBf16 = int64_t{1} << 26;
// Advanced SIMD with AES.
inline constexpr int64_t kTargetAsimdAes = int64_t{1} << 28;
// Advanced SIMD, which every processor has.
inline constexpr int64_t kTargetAsimd = int64_t{1} << 29;
// Always detected. The first is the fallback when no Advanced SIMD target is permitted.
inline constexpr int64_t kTargetPortable = int64_t{1} << 61;
inline constexpr int64_t kTargetPortableMinimal = int64_t{1} << 62;

// Returns the targets that the processor has and DisableTargets permits, or kTargetAsimd if that
// leaves none. Safe on any thread.
ORV_EXPORT int64_t SupportedTargets();

// The two settings below make the next dispatched call choose again. Change them only while no
// other thread is calling into the libraries.

// Forbids the given targets. Only the latest call counts, so 0 permits them all again.
ORV_EXPORT void DisableTargets(int64_t disabled_targets);

// Stands in for detection until it is called with 0. Name only targets that the processor has.
ORV_EXPORT void SetSupportedTargetsForTest(int64_t targets);

// The process-wide record of the choice: kChooseAgainBit while none stands, otherwise the result of
// EncodeChosenTarget. Load it with acquire and store it with release ordering.
using ChosenTargetWord = std::atomic<uint64_t>;
ORV_EXPORT ChosenTargetWord& GetChosenTarget();

inline constexpr uint64_t kChooseAgainBit = 1;
inline constexpr uint64_t kFallbackBit = 0x10000;

// Moves target bits 15 to 29 between those two bits, so that the lowest set bit is the best choice.
constexpr uint64_t EncodeChosenTarget(int64_t targets) {
  return (static_cast<uint64_t>(targets) >> 14 & 0xFFFE) | kFallbackBit;
}

}  // namespace orv

#endif  // ORV_TARGETS_H_
