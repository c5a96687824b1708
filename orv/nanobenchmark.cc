#include "orv/nanobenchmark.h"

#include <limits>

#include "orv/platform/ticks.h"

namespace orv {

int Unpredictable1() { return platform::ReadTicks() != std::numeric_limits<uint64_t>::max(); }

}  // namespace orv
