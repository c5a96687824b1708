#include "orv/contrib/thread_pool/detect_caches.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "orv/contrib/thread_pool/detect_topology.h"
#include "orv/contrib/thread_pool/parse.h"
#include "orv/contrib/thread_pool/source_name.h"
#include "orv/report.h"

namespace orv::detail {
namespace {

// An L3 that is spread this thinly over this many cores is not worth planning for.
constexpr uint16_t kCrowdedL3Cores = 16;
constexpr uint32_t kCrowdedL3KibPerCore = 512;

// One of the cache directories of LP 0.
struct CacheEntry {
  size_t index;
  uint32_t level;
  std::string type;
};

// Describes the whole cache, as if one core had it alone. Firmware often supplies figures that fit
// no line size, and a fully associative cache has 0 ways; those have no description.
std::optional<CacheLevelInfo> ReadGeometry(const Sysfs& sysfs, size_t index) {
  const auto size_kib = ReadCacheAttributeNumber(sysfs, "size", index);
  if (!size_kib) return std::nullopt;
  const auto ways = ReadCacheAttributeNumber(sysfs, "ways_of_associativity", index);
  if (!ways || *ways > UINT16_MAX) return std::nullopt;
  const auto num_sets = ReadCacheAttributeNumber(sysfs, "number_of_sets", index);
  if (!num_sets) return std::nullopt;

  const uint64_t bytes = uint64_t{*size_kib} * 1024;
  const uint64_t lines = uint64_t{*num_sets} * *ways;
  if (lines == 0 || bytes % lines != 0 || bytes / lines > UINT16_MAX) return std::nullopt;
  return CacheLevelInfo{.size_kib = *size_kib,
                        .num_sets = *num_sets,
                        .line_bytes = static_cast<uint16_t>(bytes / lines),
                        .ways = static_cast<uint16_t>(*ways),
                        .sharing_cores = 1};
}

// Never 0.
uint32_t CountSharingCores(const Sysfs& sysfs, const CacheEntry& entry,
                           const std::vector<LogicalProcessor>& lps) {
  const std::string list = ReadSharedCpuList(sysfs, entry.index);
  if (list.empty()) {
    ORV_WARN(1007, "no shared_cpu_list for L%u %s\n", entry.level, entry.type.c_str());
    return 1;
  }
  uint32_t cores = 0;
  for (const size_t lp : ParseCpuList(list)) {
    if (lp >= lps.size()) {
      ORV_WARN(1018, "out of bounds lp %zu of %zu from %s\n", lp, lps.size(), list.c_str());
    } else if (lps[lp].smt == 0) {
      ++cores;
    }
  }
  if (cores == 0) {
    ORV_WARN(1023, "no cores sharing L%u %s, setting to 1\n", entry.level, entry.type.c_str());
    return 1;
  }
  return cores;
}

// All zero if the cache has no description.
CacheLevelInfo DetectShareOfOneCore(const Sysfs& sysfs, const CacheEntry& entry,
                                    const std::vector<LogicalProcessor>& lps) {
  std::optional<CacheLevelInfo> cache = ReadGeometry(sysfs, entry.index);
  if (!cache) {
    ORV_WARN(993, "skipping partially-detected L%u, error %d\n", entry.level, errno);
    return {};
  }
  const uint32_t cores = CountSharingCores(sysfs, entry, lps);
  cache->sharing_cores = static_cast<uint16_t>(cores);
  // Each is rounded down by itself, so the sets may amount to a little more than the size.
  cache->size_kib /= cores;
  cache->num_sets = cache->size_kib == 0 ? 0 : cache->num_sets / cores;
  return *cache;
}

}  // namespace

std::optional<CacheLevels> DetectDataCaches(const Sysfs& sysfs, size_t num_lps) {
  std::vector<LogicalProcessor> lps(num_lps);
  if (DetectPackages(sysfs, lps).empty()) {
    ORV_WARN(970, "no packages, shared cache sizes may be incorrect\n");
    return std::nullopt;
  }

  CacheLevels levels;
  for (size_t index = 0;; ++index) {
    const std::string type = ReadCacheAttribute(sysfs, "type", index);
    if (type.empty()) break;
    if (type != "Data" && type != "Unified") continue;
    const uint32_t level = ReadCacheAttributeNumber(sysfs, "level", index).value_or(0);
    if (level == 0 || level >= levels.size()) continue;
    if (levels[level].size_kib != 0) {
      ORV_WARN(985, "ignoring another L%u, first size %u\n", level, levels[level].size_kib);
      continue;
    }
    levels[level] = DetectShareOfOneCore(sysfs, {index, level, type}, lps);
  }

  if (levels[1].size_kib == 0 || levels[2].size_kib == 0) return std::nullopt;
  if (levels[3].sharing_cores >= kCrowdedL3Cores && levels[3].size_kib <= kCrowdedL3KibPerCore) {
    levels[3] = {};
  }
  return levels;
}

}  // namespace orv::detail
