/*
 * Connects the public topology calls to the kernel: affinity and the processor count come from
 * system calls, packages and caches from sysfs by way of the detail functions. Each Topology
 * object detects anew, while DataCaches detects once and hands out a pointer into its static
 * result.
 */
#include "orv/contrib/thread_pool/topology.h"

#include <sched.h>
#include <unistd.h>

#include <optional>

#include "orv/contrib/thread_pool/detect_caches.h"
#include "orv/contrib/thread_pool/detect_topology.h"
#include "orv/contrib/thread_pool/sysfs.h"

namespace orv {

static_assert(CPU_SETSIZE == kMaxLogicalProcessors, "Masks and sets must hold the same LPs");

bool HaveThreadingSupport() { return true; }

size_t TotalLogicalProcessors() {
  return detail::ClampProcessorCount(sysconf(_SC_NPROCESSORS_ONLN));
}

bool GetThreadAffinity(LogicalProcessorSet& lps) {
  cpu_set_t mask = {};
  if (sched_getaffinity(0, sizeof(mask), &mask) != 0) return false;
  for (size_t lp = 0; lp < kMaxLogicalProcessors; ++lp) {
    if (CPU_ISSET(lp, &mask)) lps.Set(lp);
  }
  return true;
}

bool SetThreadAffinity(const LogicalProcessorSet& lps) {
  cpu_set_t mask = {};
  lps.Foreach([&mask](size_t lp) { CPU_SET(lp, &mask); });
  return sched_setaffinity(0, sizeof(mask), &mask) == 0;
}

// The count is taken once, and the vector's new records are zeroed, as DetectTopology requires.
Topology::Topology() : lps(TotalLogicalProcessors()) {
  packages = detail::DetectTopology(detail::KernelSysfs(), lps);
}

const CacheLevelInfo* DataCaches() {
  static const std::optional<detail::CacheLevels> levels =
      detail::DetectDataCaches(detail::KernelSysfs(), TotalLogicalProcessors());
  return levels ? levels->data() : nullptr;
}

}  // namespace orv
