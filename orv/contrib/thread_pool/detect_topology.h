// What the kernel's figures say about processors.

#ifndef ORV_CONTRIB_THREAD_POOL_DETECT_TOPOLOGY_H_
#define ORV_CONTRIB_THREAD_POOL_DETECT_TOPOLOGY_H_

#include <cstddef>
#include <vector>

#include "orv/contrib/thread_pool/sysfs.h"
#include "orv/contrib/thread_pool/topology.h"

namespace orv::detail {

// Brings an answer of sysconf into 1 to kMaxLogicalProcessors, with a warning if it was outside.
size_t ClampProcessorCount(long answer);

struct PackageSizes {
  size_t num_clusters;
  size_t num_cores;
};

// Both functions below take a zeroed record for each of at least one LP, and return one element
// for each package, or none if an id is unreadable.

// Fills in all fields of `lps` but `node`.
std::vector<PackageSizes> DetectPackages(const Sysfs& sysfs, std::vector<LogicalProcessor>& lps);

// Fills in all fields of `lps`.
std::vector<ProcessorPackage> DetectTopology(const Sysfs& sysfs,
                                             std::vector<LogicalProcessor>& lps);

}  // namespace orv::detail

#endif  // ORV_CONTRIB_THREAD_POOL_DETECT_TOPOLOGY_H_
