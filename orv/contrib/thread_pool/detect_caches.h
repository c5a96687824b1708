// What the kernel's figures say about data caches.

#ifndef ORV_CONTRIB_THREAD_POOL_DETECT_CACHES_H_
#define ORV_CONTRIB_THREAD_POOL_DETECT_CACHES_H_

#include <array>
#include <cstddef>
#include <optional>

#include "orv/contrib/thread_pool/sysfs.h"
#include "orv/contrib/thread_pool/topology.h"

namespace orv::detail {

// Indexed by level, so the first record stays zero.
using CacheLevels = std::array<CacheLevelInfo, 4>;

// The answer of DataCaches for a machine with `num_lps` LPs, at least one.
std::optional<CacheLevels> DetectDataCaches(const Sysfs& sysfs, size_t num_lps);

}  // namespace orv::detail

#endif  // ORV_CONTRIB_THREAD_POOL_DETECT_CACHES_H_
