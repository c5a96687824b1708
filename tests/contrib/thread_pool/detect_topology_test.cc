/*
 * Checks how DetectTopology numbers packages, clusters, cores, SMT threads and NUMA nodes from a
 * fake sysfs, and how ClampProcessorCount bounds the count that the OS reports. Detected runs the
 * detection in its constructor and keeps both results: the entry for each LP and the tree of
 * packages. Column and Layout turn these into plain integers and strings for comparison with the
 * tables. DetectNodes does the same for node lists alone. The expected warnings include source
 * line numbers, so edits to the detection code can shift them.
 */
#include "orv/contrib/thread_pool/detect_topology.h"

#include <gtest/gtest.h>

#include "tests/contrib/thread_pool/machine.h"
#include "tests/support/reports.h"

namespace orv::test {
namespace {

struct Detected {
  explicit Detected(const Machine& machine)
      : lps(machine.package_ids.size()), packages(DetectTopology(machine.sysfs(), lps)) {}

  // Takes a pointer to a member of LogicalProcessor and widens its values to int, so that one
  // comparison serves for fields of different types.
  template <class Field>
  Ids Column(Field field) const {
    Ids column;
    for (const LogicalProcessor& lp : lps) column.push_back(lp.*field);
    return column;
  }

  // One line for each package: its clusters with their L2/L3 sizes, then its cores.
  std::vector<std::string> Layout() const {
    const auto braced = [](const LogicalProcessorSet& set) {
      std::string text;
      // The brace comes with the first LP and a space with each later one, so {0, 3} reads "{0
      // 3}".
      set.Foreach([&text](size_t lp) { text += (text.empty() ? '{' : ' ') + std::to_string(lp); });
      return text + '}';
    };
    std::vector<std::string> lines;
    for (const ProcessorPackage& package : packages) {
      // The reference is fetched anew for each package, since growing the vector may move the
      // earlier strings.
      std::string& line = lines.emplace_back();
      for (const CacheCluster& cluster : package.clusters) {
        line += braced(cluster.lps) + std::to_string(cluster.l2_kib) + '/' +
                std::to_string(cluster.l3_kib) + ' ';
      }
      line += "cores ";
      for (const PhysicalCore& core : package.cores) line += braced(core.lps);
    }
    return lines;
  }

  // Members are initialized in the order of declaration, so lps must stay ahead of packages:
  // DetectTopology needs the vector at its full size and fills it in.
  std::vector<LogicalProcessor> lps;
  std::vector<ProcessorPackage> packages;
};

TEST(DetectTopology, DescribesMachines) {
  const struct {
    const char* name;
    Machine machine;
    // Expected numbers are dense and follow first appearance: packages 8442 and 36 become 0 and 1.
    // Clusters and cores start again at 0 in each package, so core id 256 may occur in both. Core
    // id 65792 is 65536 + 256 and would merge with 256 if ids were cut to 16 bits. LPs without an
    // L3 id join cluster 0.
    Ids package, cluster, core, smt;
    // The sizes are those published for the first LP of a cluster, in KiB, so "32M" shows as
    // 32768; a missing or empty file shows as 0. The layout is empty when an id cannot be read: no
    // packages are returned, but LPs handled before the failure keep their numbers. With package
    // ids 4, 5, -1, 5 the last LP stays at 0, as the scan stops at LP 2.
    std::vector<std::string> layout;
    Reports warnings = {};
  } cases[] = {
      {.name = "SMT and two L3s",
       .machine = {.package_ids = {0, 0, 0, 0, 0, 0},
                   .core_ids = {0, 1, 4, 0, 1, 4},
                   .l3_ids = {8, 8, 2, 8, 8, 2},
                   .files = {{"cpu/cpu0/cache/index2/size", "1024K\n"},
                             {"cpu/cpu0/cache/index3/size", "32M\n"},
                             {"cpu/cpu2/cache/index2/size", "512K\n"},
                             {"cpu/cpu2/cache/index3/size", "98304K\n"}}},
       .package = {0, 0, 0, 0, 0, 0},
       .cluster = {0, 0, 1, 0, 0, 1},
       .core = {0, 1, 2, 0, 1, 2},
       .smt = {0, 0, 0, 1, 1, 1},
       .layout = {"{0 1 3 4}1024/32768 {2 5}512/98304 cores {0 3}{1 4}{2 5}"}},
      {.name = "two interleaved packages with sparse ids that repeat",
       .machine = {.package_ids = {8442, 36, 8442, 36},
                   .core_ids = {256, 256, 0, 65792},
                   .l3_ids = {5, 5, 5, 7}},
       .package = {0, 1, 0, 1},
       .cluster = {0, 0, 0, 1},
       .core = {0, 0, 1, 1},
       .smt = {0, 0, 0, 0},
       .layout = {"{0 2}0/0 cores {0}{2}", "{1}0/0 {3}0/0 cores {1}{3}"}},
      {.name = "a big.LITTLE phone without L3",
       .machine = {.package_ids = {1, 1, 1, 0, 0},
                   .core_ids = {0, 1, 2, 0, 1},
                   .files = {{"cpu/cpu0/cache/index2/size", "512K\n"},
                             {"cpu/cpu3/cache/index2/size", "2048K\n"},
                             {"cpu/cpu3/cache/index3/size", ""}}},
       .package = {0, 0, 0, 1, 1},
       .cluster = {0, 0, 0, 0, 0},
       .core = {0, 1, 2, 0, 1},
       .smt = {0, 0, 0, 0, 0},
       .layout = {"{0 1 2}512/0 cores {0}{1}{2}", "{3 4}2048/0 cores {3}{4}"}},
      {.name = "L3 ids for some LPs only",
       .machine = {.package_ids = {0, 0, 0, 0}, .core_ids = {0, 1, 2, 3}, .l3_ids = {-1, 9, 4}},
       .package = {0, 0, 0, 0},
       .cluster = {0, 0, 1, 0},
       .core = {0, 1, 2, 3},
       .smt = {0, 0, 0, 0},
       .layout = {"{0 1 3}0/0 {2}0/0 cores {0}{1}{2}{3}"}},
      {.name = "an unknown package id",
       .machine = {.package_ids = {4, 5, -1, 5}, .core_ids = {0, 1, 2, 3}},
       .package = {0, 1, 0, 0},
       .cluster = {0, 0, 0, 0},
       .core = {0, 0, 0, 0},
       .smt = {0, 0, 0, 0},
       .layout = {},
       .warnings = {{kTopologySource, 525, "Failed to read sysfs package for LP 2\n"}}},
      {.name = "a missing core id",
       .machine = {.package_ids = {0, 0, 0}, .core_ids = {3, 6}},
       .package = {0, 0, 0},
       .cluster = {0, 0, 0},
       .core = {0, 1, 0},
       .smt = {0, 0, 0},
       .layout = {},
       .warnings = {{kTopologySource, 540, "Failed to read sysfs core for LP 2\n"}}},
  };
  WarningLog log;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Detected detected(c.machine);
    EXPECT_EQ(detected.Column(&LogicalProcessor::package), c.package);
    EXPECT_EQ(detected.Column(&LogicalProcessor::cluster), c.cluster);
    EXPECT_EQ(detected.Column(&LogicalProcessor::core), c.core);
    EXPECT_EQ(detected.Column(&LogicalProcessor::smt), c.smt);
    EXPECT_EQ(detected.Layout(), c.layout);
    // Draining the log here also proves that the rows without warnings are silent.
    EXPECT_EQ(log.Take(), c.warnings);
  }
}

// Puts all LPs into one package with a core each, so that the node lists are the one thing that
// varies. A node absent from the map has no cpulist file at all, which differs from a node whose
// list is empty.
Ids DetectNodes(size_t num_lps, const std::map<int, std::string>& lists) {
  Machine machine{.package_ids = Ids(num_lps, 0), .core_ids = Ascending(num_lps)};
  for (const auto& [node, list] : lists) {
    machine.files["node/node" + std::to_string(node) + "/cpulist"] = list;
  }
  return Detected(machine).Column(&LogicalProcessor::node);
}

TEST(DetectTopology, AssignsNodes) {
  const struct {
    const char* name;
    std::map<int, std::string> lists;
    // An LP on no list stays at node 0, and a later list overrides an earlier one. An empty list
    // does not end the scan but a missing file does: with nodes 0, 1 and 8, node 8 is not reached
    // and LPs 2 and 3 stay at 0.
    Ids nodes;
  } cases[] = {
      {"no NUMA", {}, {0, 0, 0, 0}},
      {"memory-only nodes", {{0, "\n"}, {1, "0,2\n"}, {2, ""}, {3, "1,3\n"}}, {1, 3, 1, 3}},
      {"the last list wins", {{0, "0-3\n"}, {1, "1-3\n"}, {2, "3\n"}}, {0, 1, 1, 2}},
      {"a gap ends the nodes", {{0, "0\n"}, {1, "1\n"}, {8, "2-3\n"}}, {0, 1, 0, 0}},
      {"an offline LP", {{0, "0-1\n"}, {1, "2-4\n"}}, {0, 0, 1, 1}},
      {"a huge range", {{0, "0\n"}, {1, "999999999,2-999999999\n"}}, {0, 0, 1, 1}},
  };
  WarningLog log;
  for (const auto& c : cases) EXPECT_EQ(DetectNodes(4, c.lists), c.nodes) << c.name;
  // One check after the loop suffices because no row may warn, not even for listed LPs that the
  // machine lacks.
  EXPECT_EQ(log.Take(), Reports{});
}

TEST(DetectTopology, ReadsLongNodeListsOfAMachineBeyondTheLimit) {
  // Each list runs to over two thousand characters, far beyond the 200 that the fixed buffer
  // holds, and names LPs up to 1199, past the end of lps.
  const Ids nodes = DetectNodes(kMaxLogicalProcessors, {{0, EverySecondLp(0, 1200) + '\n'},
                                                        {1, EverySecondLp(1, 1200) + '\n'}});
  // ASSERT stops at the first wrong LP instead of reporting up to a thousand of them.
  for (size_t lp = 0; lp < kMaxLogicalProcessors; ++lp) ASSERT_EQ(nodes[lp], int(lp % 2)) << lp;
}

TEST(DetectTopologyDeathTest, RefusesMoreThanItsFieldsHold) {
  // All LPs share one package and one core, so the SMT index climbs with the LP: 16 LPs reach 15,
  // and a 17th would need 16.
  const auto one_core = [](size_t lps) { return Detected({Ids(lps, 0), Ids(lps, 0)}); };
  EXPECT_EQ(one_core(16).lps.back().smt, 15);
  EXPECT_ASSERTION(one_core(17), kTopologySource, 547, "lps[lp].smt < 16");

  // Each LP is a package of its own. 255 packages use indices 0 to 254; the 256th would need 255,
  // the largest value of the type, which the strict comparison refuses.
  const auto sockets = [](size_t lps) { return Detected({Ascending(lps), Ids(lps, 0)}); };
  EXPECT_EQ(sockets(255).packages.size(), 255u);
  EXPECT_ASSERTION(sockets(256), kTopologySource, 497, "index < orv::LimitsMax<T>()");
}

TEST(ClampProcessorCount, WarnsOutsideTheRange) {
  WarningLog log;
  EXPECT_EQ(detail::ClampProcessorCount(1), 1u);
  EXPECT_EQ(detail::ClampProcessorCount(1024), 1024u);
  EXPECT_EQ(log.Take(), Reports{});

  EXPECT_EQ(detail::ClampProcessorCount(1025), 1024u);
  const Report clamping{kTopologySource, 242, "OS reports 1025 processors but clamping to 1024\n"};
  EXPECT_EQ(log.Take(), Reports{clamping});

  EXPECT_EQ(detail::ClampProcessorCount(0), 1u);
  // Only the line is compared on every platform, because the message spells out the OS and
  // architecture flags of the build.
  const Report unknown = log.Take().at(0);
  EXPECT_EQ(unknown.line, 235);
#ifdef __aarch64__
  EXPECT_EQ(unknown.message,
            "Unknown TotalLogicalProcessors, assuming 1. ORV_OS_: WIN=0 LINUX=1 APPLE=0;\n"
            "ORV_ARCH_: WASM=0 X86=0 PPC=0 ARM=1 RISCV=0 S390X=0\n");
#endif

  EXPECT_EQ(detail::ClampProcessorCount(-1), 1u);
  const Report negative{kTopologySource, 217, "Unexpected _SC_NPROCESSORS_CONF = -1\n"};
  // A negative count gives its own warning first and then the same one as a count of zero, hence
  // the reuse of the earlier report.
  EXPECT_EQ(log.Take(), (Reports{negative, unknown}));
}

}  // namespace
}  // namespace orv::test
