/*
 * Checks how DetectDataCaches turns the cache files of a made-up machine into figures per core,
 * and what it warns about on the way. A case lists LPs and caches; Detect publishes them as a fake
 * sysfs, runs the detector and flattens its records into arrays that compare directly. DetectL3
 * builds on that with a fixed L1 and L2, so its callers vary just the L3. Tests that look at
 * warnings set up a WarningLog before detecting and drain it case by case.
 */
#include "orv/contrib/thread_pool/detect_caches.h"

#include <gtest/gtest.h>

#include "tests/contrib/thread_pool/machine.h"
#include "tests/support/reports.h"

namespace orv::test {
namespace {

// The fields of a CacheLevelInfo: KiB, sets, line bytes, ways and sharing cores.
using Figures = std::array<uint32_t, 5>;
// All four records, or none for a null answer.
using Levels = std::vector<Figures>;

// The LP count handed to the detector is the number of package ids, so that column must cover the
// whole machine. Records keep their order, which makes the index the cache level: 0 is a
// placeholder, 1 to 3 are L1 to L3.
Levels Detect(const Machine& machine) {
  Levels levels;
  if (const auto caches = DetectDataCaches(machine.sysfs(), machine.package_ids.size())) {
    for (const CacheLevelInfo& c : *caches) {
      levels.push_back({c.size_kib, c.num_sets, c.line_bytes, c.ways, c.sharing_cores});
    }
  }
  return levels;
}

// Gives each LP its own core id in package 0, so that the LPs in a shared_cpu_list are also the
// cores that share.
Machine WithCores(size_t cores, std::vector<Cache> caches) {
  return {.package_ids = Ids(cores, 0), .core_ids = Ascending(cores), .caches = std::move(caches)};
}

// The errno is that of the last missing file, the L3 id at the latest.
Report Skipping(const std::string& level) {
  // Error 2 is ENOENT, which the fake sysfs sets for a path it lacks.
  return {kTopologySource, 993, "skipping partially-detected " + level + ", error 2\n"};
}

const Cache kL1{"Data", "1", "32K", "4", "128", "0"};
// The figures are sound, 64K / (4 * 256) = 64 bytes a line, so the type alone must keep this cache
// out. Listed ahead of kL1, it would otherwise take the L1 slot.
const Cache kL1Code{"Instruction", "1", "64K", "4", "256", "0"};
const Cache kL2{"Unified", "2", "512K", "8", "1024", "0"};
// The machine publishes no line size; it follows from the rest: 32 * 1024 / (4 * 128) = 64.
constexpr Figures kL1Figures{32, 128, 64, 4, 1};
constexpr Figures kL2Figures{512, 1024, 64, 8, 1};
constexpr Figures kAbsent{};

TEST(DetectDataCaches, DescribesMachines) {
  const struct {
    const char* name;
    Machine machine;
    // Empty means a null answer, as when L1 or L2 is missing; a missing L3 just leaves zeros. In
    // the SMT row LPs 0-3 are two cores, so the 8192 KiB L3 comes to 4096 KiB and 4096 sets for
    // each.
    Levels levels;
    Reports warnings = {};
  } cases[] = {
      {"SMT counts once for each core",
       {.package_ids = {0, 0, 0, 0},
        .core_ids = {0, 1, 0, 1},
        .caches = {{"Data", "1", "32K", "4", "128", "0,2"},
                   kL1Code,
                   {"Unified", "2", "512K", "8", "1024", "0,2"},
                   {"Unified", "3", "8192K", "16", "8192", "0-3"},
                   {"Unified", "4", "131072K", "16", "131072", "0-3"}}},
       {kAbsent, kL1Figures, kL2Figures, {4096, 4096, 64, 16, 2}}},
      {"a phone with a shared L2 and no L3",
       WithCores(8, {kL1Code, kL1, {"Unified", "2", "1024K", "16", "512", "0-3"}}),
       {kAbsent, kL1Figures, {256, 128, 128, 16, 4}, kAbsent}},
      {"a phone that knows no sizes",
       WithCores(8, {{"Data", "1", "", "", "", "0"}, {"Unified", "2", "", "", "", "0-3"}}),
       {},
       {Skipping("L1"), Skipping("L2")}},
      {"no caches", WithCores(2, {}), {}},
      {"no L1", WithCores(2, {kL1Code, kL2}), {}},
      {"no L2", WithCores(2, {kL1, {"Unified", "", "512K", "8", "1024", "0"}}), {}},
      {"a missing type ends the scan", WithCores(2, {kL1, {}, kL2}), {}},
      {"the first complete cache of a level stays",
       WithCores(
           2,
           {{"Data", "1", "16K", "4", "", "0"}, kL1, {"Data", "1", "64K", "4", "256", "0"}, kL2}),
       {kAbsent, kL1Figures, kL2Figures, kAbsent},
       {Skipping("L1"), {kTopologySource, 985, "ignoring another L1, first size 32\n"}}},
      {"no topology",
       {.package_ids = {-1}, .core_ids = {0}, .caches = {kL1, kL2}},
       {},
       {{kTopologySource, 525, "Failed to read sysfs package for LP 0\n"},
        {kTopologySource, 970, "no packages, shared cache sizes may be incorrect\n"}}},
  };
  WarningLog log;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Detect(c.machine), c.levels);
    // Taking the reports empties the log, so a case is not charged with the warnings of the one
    // before.
    EXPECT_EQ(log.Take(), c.warnings);
  }
}

// What becomes of an L3 above a sound L1 and L2.
Figures DetectL3(size_t cores, const char* size, const char* ways, const char* sets,
                 const std::string& shared_cpu_list) {
  const Cache l3{"Unified", "3", size, ways, sets, shared_cpu_list};
  const Levels levels = Detect(WithCores(cores, {kL1, kL1Code, kL2, l3}));
  // On a null answer at() throws, which ends the test instead of reading past an empty vector.
  EXPECT_EQ(levels.at(1), kL1Figures);
  EXPECT_EQ(levels.at(2), kL2Figures);
  return levels.at(3);
}

TEST(DetectDataCaches, SkipsFiguresThatFitNoLineSize) {
  // The last row guards the product: 256 * 16777472 is 2^32 + 65536, which wraps to 65536 in 32
  // bits, and 4096K / 65536 would then pass for a plausible 64-byte line.
  const struct {
    const char *name, *size, *ways, *sets;
  } cases[] = {
      {"no whole number of lines", "32768K", "15", "2048"},
      {"fully associative", "4096K", "0", "1"},
      {"no sets", "4096K", "16", "0"},
      {"a line beyond 16 bits", "4096K", "1", "1"},
      {"ways beyond 16 bits", "8192K", "131072", "1"},
      {"sets times ways beyond 32 bits", "4096K", "256", "16777472"},
  };
  WarningLog log;
  for (const auto& c : cases) {
    EXPECT_EQ(DetectL3(4, c.size, c.ways, c.sets, "0-3"), kAbsent) << c.name;
    EXPECT_EQ(log.Take(), Reports{Skipping("L3")}) << c.name;
  }
}

TEST(DetectDataCaches, RoundsTheShareOfSizeAndSetsSeparately) {
  // 3072 / 5 rounds down to 614 KiB and 4096 / 5 to 819 sets. Working the sets out from the
  // rounded 614 KiB would give 818.
  EXPECT_EQ(DetectL3(5, "3072K", "12", "4096", "0-4"), (Figures{614, 819, 64, 12, 5}));
  EXPECT_EQ(DetectL3(15, "11264K", "11", "16384", "0-14"), (Figures{750, 1092, 64, 11, 15}));
  EXPECT_EQ(DetectL3(8, "4K", "1", "64", "0-7"), (Figures{0, 0, 64, 1, 8}));
}

TEST(DetectDataCaches, DropsACrowdedL3) {
  // With 16 cores a share of 8192 / 16 = 512 KiB, no more than the L2, drops the L3, while 513 KiB
  // keeps it. With 15 cores even 128 KiB stays.
  EXPECT_EQ(DetectL3(16, "8192K", "16", "8192", "0-15"), kAbsent);
  EXPECT_EQ(DetectL3(16, "8208K", "16", "8208", "0-15"), (Figures{513, 513, 64, 16, 16}));
  EXPECT_EQ(DetectL3(15, "1920K", "15", "2048", "0-14"), (Figures{128, 136, 64, 15, 15}));
}

TEST(DetectDataCaches, CountsTheListedCoresThatExist) {
  const struct {
    size_t cores;
    std::string list;
    uint32_t sharing;
    // The range from 5000 gives one warning rather than a billion, because ParseCpuList cuts huge
    // ranges short.
    Reports warnings = {};
  } cases[] = {
      {256, EverySecondLp(0, 256), 128},
      {4, "", 1, {{kTopologySource, 1007, "no shared_cpu_list for L3 Unified\n"}}},
      {2,
       "0-3",
       2,
       {{kTopologySource, 1018, "out of bounds lp 2 of 2 from 0-3\n"},
        {kTopologySource, 1018, "out of bounds lp 3 of 2 from 0-3\n"}}},
      {2,
       "5000-999999999",
       1,
       {{kTopologySource, 1018, "out of bounds lp 5000 of 2 from 5000-999999999\n"},
        {kTopologySource, 1023, "no cores sharing L3 Unified, setting to 1\n"}}},
  };
  WarningLog log;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    // Size in KiB and number of sets are both 131072, so one quotient serves for both: 128 sharing
    // cores leave 1024 of each.
    const uint32_t share = 131072 / c.sharing;
    EXPECT_EQ(DetectL3(c.cores, "131072K", "16", "131072", c.list),
              (Figures{share, share, 64, 16, c.sharing}));
    EXPECT_EQ(log.Take(), c.warnings);
  }
}

}  // namespace
}  // namespace orv::test
