// Measures functions that take only a few ticks of the counter in timer.h.

#ifndef ORV_NANOBENCHMARK_H_
#define ORV_NANOBENCHMARK_H_

#include "orv/base.h"

namespace orv {

// Returns 1, in a way that the compiler cannot foresee, so that inputs derived from it are not
// folded into constants.
ORV_EXPORT int Unpredictable1();

}  // namespace orv

#endif  // ORV_NANOBENCHMARK_H_
