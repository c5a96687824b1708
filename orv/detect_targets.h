/*
 * Maps the two capability words of a processor to a bit mask of targets. Three targets are granted
 * unconditionally, and each of the others is added only if every capability listed for it is
 * present.
 */
#ifndef ORV_DETECT_TARGETS_H_
#define ORV_DETECT_TARGETS_H_

#include <cstdint>

#include "orv/platform/capabilities.h"
#include "orv/targets.h"

namespace orv {

// The targets that a processor with these capabilities can run.
constexpr int64_t DetectTargets(platform::Capabilities cpu) {
  using namespace platform;
  // A zero argument asks nothing of its word, as (x & 0) == 0.
  const auto has = [cpu](uint64_t hwcap, uint64_t hwcap2) {
    return (cpu.hwcap & hwcap) == hwcap && (cpu.hwcap2 & hwcap2) == hwcap2;
  };
  int64_t targets = kTargetAsimd | kTargetPortable | kTargetPortableMinimal;
  if (has(kHwcapAes, 0)) targets |= kTargetAsimdAes;
  if (has(kHwcapAes | kHwcapAsimdHp | kHwcapAsimdDp, kHwcap2Bf16)) {
    targets |= kTargetAsimdFp16DotBf16;
  }
  if (has(kHwcapSve, 0)) targets |= kTargetSve;
  if (has(0, kHwcap2Sve2 | kHwcap2SveAes)) targets |= kTargetSve2Aes;
  return targets;
}

}  // namespace orv

#endif  // ORV_DETECT_TARGETS_H_
