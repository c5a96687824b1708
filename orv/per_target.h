// What the chosen target offers. Each query is dispatched like a sort, so it makes the choice if
// none stands and follows DisableTargets. Safe on any thread.

#ifndef ORV_PER_TARGET_H_
#define ORV_PER_TARGET_H_

#include <cstddef>
#include <cstdint>

#include "orv/base.h"

namespace orv {

// The bit (see targets.h) of the target whose code runs.
ORV_EXPORT int64_t DispatchedTarget();

// The size of a vector: 16 on every target.
ORV_EXPORT size_t VectorBytes();

// Whether vectors can have lanes of that type. Only kTargetAsimdFp16DotBf16 has half precision;
// every target has the other two.
ORV_EXPORT bool HaveInteger64();
ORV_EXPORT bool HaveFloat16();
ORV_EXPORT bool HaveFloat64();

}  // namespace orv

#endif  // ORV_PER_TARGET_H_
