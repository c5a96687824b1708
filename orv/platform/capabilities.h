// The two words in which the kernel tells a process what the processor can do.

#ifndef ORV_PLATFORM_CAPABILITIES_H_
#define ORV_PLATFORM_CAPABILITIES_H_

#include <cstdint>

#ifdef __aarch64__
#include <sys/auxv.h>
#endif

namespace orv::platform {

struct Capabilities {
  uint64_t hwcap;
  uint64_t hwcap2;
};

// Bits of `hwcap`.
inline constexpr uint64_t kHwcapAes = 1 << 3;
inline constexpr uint64_t kHwcapAsimdHp = 1 << 10;
inline constexpr uint64_t kHwcapAsimdDp = 1 << 20;
inline constexpr uint64_t kHwcapSve = 1 << 22;

// Bits of `hwcap2`.
inline constexpr uint64_t kHwcap2Sve2 = 1 << 1;
inline constexpr uint64_t kHwcap2SveAes = 1 << 2;
inline constexpr uint64_t kHwcap2Bf16 = 1 << 14;

inline Capabilities ReadCapabilities() {
#ifdef __aarch64__
  return {getauxval(AT_HWCAP), getauxval(AT_HWCAP2)};
#else
  // The stand-in can run the code of every target.
  return {kHwcapAes | kHwcapAsimdHp | kHwcapAsimdDp, kHwcap2Bf16};
#endif
}

}  // namespace orv::platform

#endif  // ORV_PLATFORM_CAPABILITIES_H_
