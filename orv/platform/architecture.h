#ifndef ORV_PLATFORM_ARCHITECTURE_H_
#define ORV_PLATFORM_ARCHITECTURE_H_

namespace orv::platform {

enum class Architecture { kArm, kX86, kPowerPc, kRiscV, kS390x, kOther };

// What this build runs on, for messages that name it.
inline constexpr Architecture kArchitecture =
#if defined(__aarch64__)
    Architecture::kArm;
#elif defined(__x86_64__)
    Architecture::kX86;
#elif defined(__powerpc64__)
    Architecture::kPowerPc;
#elif defined(__riscv)
    Architecture::kRiscV;
#elif defined(__s390x__)
    Architecture::kS390x;
#else
    Architecture::kOther;
#endif

}  // namespace orv::platform

#endif  // ORV_PLATFORM_ARCHITECTURE_H_
