#include "orv/contrib/thread_pool/detect_topology.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>

#include "orv/contrib/thread_pool/parse.h"
#include "orv/contrib/thread_pool/source_name.h"
#include "orv/platform/architecture.h"
#include "orv/report.h"

namespace orv {
namespace {

// Goes by this name in the fixed text of an assertion.
template <class T>
constexpr T LimitsMax() {
  return std::numeric_limits<T>::max();
}

}  // namespace

namespace detail {
namespace {

constexpr char kPackageId[] = "/sys/devices/system/cpu/cpu%zu/topology/physical_package_id";
constexpr char kCoreId[] = "/sys/devices/system/cpu/cpu%zu/topology/core_id";
constexpr char kL3Id[] = "/sys/devices/system/cpu/cpu%zu/cache/index3/id";
constexpr char kL2Size[] = "/sys/devices/system/cpu/cpu%zu/cache/index2/size";
constexpr char kL3Size[] = "/sys/devices/system/cpu/cpu%zu/cache/index3/size";
constexpr char kNodeList[] = "/sys/devices/system/node/node%zu/cpulist";

// The kernel's ids need be neither small nor contiguous. This numbers them 0, 1, 2, ... in order of
// first appearance.
class IdRemapper {
 public:
  // Returns false, changing nothing, if the id is unreadable.
  template <class T>
  bool ReadAndRemap(const Sysfs& sysfs, const char* format, size_t lp, T& out) {
    const std::optional<uint64_t> id = ReadSysfsNumber(sysfs, format, lp);
    if (!id) return false;
    const size_t index = ids_.try_emplace(*id, ids_.size()).first->second;
    ORV_ASSERT(497, index < orv::LimitsMax<T>());
    out = static_cast<T>(index);
    return true;
  }

  size_t size() const { return ids_.size(); }

 private:
  std::map<uint64_t, size_t> ids_;
};

// Core and cache ids are unique only within their package.
struct PackageScan {
  IdRemapper cluster_ids;
  IdRemapper core_ids;
  uint8_t smt_counts[kMaxLogicalProcessors] = {};  // The LPs seen so far, by core.
};

void DetectNodes(const Sysfs& sysfs, std::vector<LogicalProcessor>& lps) {
  for (size_t node = 0; const auto list = ReadWholeSysfsFile(sysfs, kNodeList, node); ++node) {
    for (const size_t lp : ParseCpuList(*list)) {
      // While any LP is offline, the lists can name numbers beyond the count of online ones.
      if (lp < lps.size()) lps[lp].node = static_cast<uint8_t>(node);
    }
  }
}

void DetectCacheSizes(const Sysfs& sysfs, CacheCluster& cluster) {
  const size_t lp = cluster.lps.First();
  cluster.l2_kib = ReadSysfsNumber(sysfs, kL2Size, lp).value_or(0) / 1024;
  cluster.l3_kib = ReadSysfsNumber(sysfs, kL3Size, lp).value_or(0) / 1024;
}

}  // namespace

size_t ClampProcessorCount(long answer) {
  if (answer < 0) ORV_WARN(217, "Unexpected _SC_NPROCESSORS_CONF = %d\n", static_cast<int>(answer));
  if (answer <= 0) {
    using platform::kArchitecture;
    using enum platform::Architecture;
    ORV_WARN(235,
             "Unknown TotalLogicalProcessors, assuming 1. ORV_OS_: WIN=0 LINUX=1 APPLE=0;\n"
             "ORV_ARCH_: WASM=0 X86=%d PPC=%d ARM=%d RISCV=%d S390X=%d\n",
             kArchitecture == kX86, kArchitecture == kPowerPc, kArchitecture == kArm,
             kArchitecture == kRiscV, kArchitecture == kS390x);
    return 1;
  }
  const size_t count = static_cast<size_t>(answer);
  if (count > kMaxLogicalProcessors) {
    ORV_WARN(242, "OS reports %zu processors but clamping to %zu\n", count, kMaxLogicalProcessors);
    return kMaxLogicalProcessors;
  }
  return count;
}

std::vector<PackageSizes> DetectPackages(const Sysfs& sysfs, std::vector<LogicalProcessor>& lps) {
  IdRemapper package_ids;
  for (size_t lp = 0; lp < lps.size(); ++lp) {
    if (!package_ids.ReadAndRemap(sysfs, kPackageId, lp, lps[lp].package)) {
      ORV_WARN(525, "Failed to read sysfs package for LP %zu\n", lp);
      return {};
    }
  }

  std::vector<PackageScan> per_package(package_ids.size());
  ORV_ASSERT(530, !per_package.empty());
  for (size_t lp = 0; lp < lps.size(); ++lp) {
    PackageScan& scan = per_package[lps[lp].package];
    // Many machines have no L3 or give it no id. Their LPs stay in cluster 0.
    scan.cluster_ids.ReadAndRemap(sysfs, kL3Id, lp, lps[lp].cluster);
    if (!scan.core_ids.ReadAndRemap(sysfs, kCoreId, lp, lps[lp].core)) {
      ORV_WARN(540, "Failed to read sysfs core for LP %zu\n", lp);
      return {};
    }
    ORV_ASSERT(545, lps[lp].core < kMaxLogicalProcessors);
    lps[lp].smt = scan.smt_counts[lps[lp].core]++;
    ORV_ASSERT(547, lps[lp].smt < 16);
  }

  std::vector<PackageSizes> package_sizes;
  package_sizes.reserve(per_package.size());
  for (const PackageScan& scan : per_package) {
    package_sizes.push_back({.num_clusters = std::max<size_t>(scan.cluster_ids.size(), 1),
                             .num_cores = scan.core_ids.size()});
  }
  return package_sizes;
}

std::vector<ProcessorPackage> DetectTopology(const Sysfs& sysfs,
                                             std::vector<LogicalProcessor>& lps) {
  std::vector<ProcessorPackage> packages;
  for (const PackageSizes& sizes : DetectPackages(sysfs, lps)) {
    packages.push_back({.clusters = std::vector<CacheCluster>(sizes.num_clusters),
                        .cores = std::vector<PhysicalCore>(sizes.num_cores)});
  }
  if (packages.empty()) return {};

  DetectNodes(sysfs, lps);
  for (size_t lp = 0; lp < lps.size(); ++lp) {
    ProcessorPackage& package = packages[lps[lp].package];
    package.clusters[lps[lp].cluster].lps.Set(lp);
    package.cores[lps[lp].core].lps.Set(lp);
  }
  // Each cluster was numbered for one of its LPs, so none is empty.
  for (ProcessorPackage& package : packages) {
    for (CacheCluster& cluster : package.clusters) DetectCacheSizes(sysfs, cluster);
  }
  return packages;
}

}  // namespace detail
}  // namespace orv
