// The machine's processors and caches as the kernel reports them, and thread affinity.
//
// A logical processor (LP) is what the kernel runs a thread on, and is named by the kernel's
// number: the N of /sys/devices/system/cpu/cpuN. Everything here may be called from any thread.
// Missing figures and implausible caches are at most a warning (see abort.h); sysfs text that is
// not in the kernel's format aborts.

#ifndef ORV_CONTRIB_THREAD_POOL_TOPOLOGY_H_
#define ORV_CONTRIB_THREAD_POOL_TOPOLOGY_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "orv/base.h"
#include "orv/contrib/thread_pool/bit_set.h"

namespace orv {

// LPs from this number on are ignored.
inline constexpr size_t kMaxLogicalProcessors = 1024;

using LogicalProcessorSet = BitSet4096<kMaxLogicalProcessors>;

// True on every platform that the library runs on.
ORV_EXPORT bool HaveThreadingSupport();

// The number of LPs that are online now, from 1 to kMaxLogicalProcessors. Warns if the system's
// answer has to be brought into that range.
ORV_EXPORT size_t TotalLogicalProcessors();

// Adds the LPs on which the calling thread may run to `lps`, which is not cleared first. On failure
// returns false with errno set and `lps` unchanged.
ORV_EXPORT bool GetThreadAffinity(LogicalProcessorSet& lps);

// Confines the calling thread to `lps`. Returns false with errno set if the kernel refuses, as it
// does when the thread may use none of them.
ORV_EXPORT bool SetThreadAffinity(const LogicalProcessorSet& lps);

// Where one LP sits. Packages, clusters and cores are numbered from 0 in order of their lowest LP,
// whatever ids the kernel gives them.
struct LogicalProcessor {
  uint16_t cluster = 0;  // Within the package; 0 if the kernel gives the LP's L3 no id.
  uint16_t core = 0;     // Within the package.
  uint8_t package = 0;
  uint8_t smt = 0;   // How many lower-numbered LPs share the core.
  uint8_t node = 0;  // The low byte of the kernel's NUMA node number; 0 if unknown.
};

// The LPs that share an L3 cache, or all LPs of a package that reports none.
struct CacheCluster {
  LogicalProcessorSet lps;
  // The whole size of the caches that the lowest of `lps` uses; 0 if unknown.
  uint64_t l2_kib = 0;
  uint64_t l3_kib = 0;
  uint64_t reserved[3] = {};
};

struct PhysicalCore {
  LogicalProcessorSet lps;
  uint64_t reserved = 0;
};

// A socket; on many phones, a group of like cores. No cluster or core in it is without LPs.
struct ProcessorPackage {
  std::vector<CacheCluster> clusters;
  std::vector<PhysicalCore> cores;
};

// A snapshot of LPs 0 to TotalLogicalProcessors() - 1; it does not follow later hot-plugging.
struct Topology {
  // Warns and leaves `packages` empty if the kernel gives no package or core id for one of those
  // LPs, as when it is offline. Aborts on more than 255 packages or more than 16 LPs in a core.
  ORV_EXPORT Topology();

  std::vector<ProcessorPackage> packages;
  // Indexed by LP. Always of full size, but meaningful only if there are packages.
  std::vector<LogicalProcessor> lps;
};

// One level of data cache. Size and sets are one physical core's share, rounded down.
struct CacheLevelInfo {
  uint32_t size_kib = 0;  // 0 if the level is absent.
  uint32_t num_sets = 0;
  uint16_t line_bytes = 0;
  uint16_t ways = 0;
  uint16_t sharing_cores = 0;
};

// Returns the data caches of LP 0 as an array indexed by level, 1 to 3, or null if the topology, L1
// or L2 is unknown. A cache whose figures are incomplete or do not add up is absent, and so is an
// L3 that leaves at most 512 KiB to each of 16 or more cores.
//
// The first call detects, and aborts on sysfs text that is not in the kernel's format. Its answer,
// even null, holds until the process ends.
ORV_EXPORT const CacheLevelInfo* DataCaches();

}  // namespace orv

#endif  // ORV_CONTRIB_THREAD_POOL_TOPOLOGY_H_
