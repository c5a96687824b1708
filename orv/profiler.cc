/*
 * Creates the profiler instance on the first call to Get.
 */
#include "orv/profiler.h"

namespace orv {

Profiler& Profiler::Get() {
  static Profiler* const instance = new Profiler;
  return *instance;
}

}  // namespace orv
