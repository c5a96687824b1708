/*
 * Runs PerfEventSet against a scripted kernel, a table of functions that act on one global script.
 * Opening an event appends it to the script, and its index there serves as its descriptor. Tests
 * set refusals, results and counts beforehand, then check the events, the readings and the
 * warnings. A set is opened first, which stops and zeroes its events, then started and read. Group
 * readings are scaled by the share of time the group was running, and a failure in one group
 * zeroes them all.
 */
#include "orv/perf_event_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "orv/timer.h"
#include "tests/support/reports.h"

namespace orv::platform {
namespace {

using enum PerfCounters::Counter;
using test::Reports;

constexpr char kSource[] = "orv/perf_counters";

// What the scripted kernel will do, and what it has been asked. A descriptor is an index into
// `events`.
struct Script {
  struct Event {
    uint32_t type;
    uint64_t config;
    int leader;
    uint64_t count = 1;  // It has been running since it was opened.
    uint64_t time_enabled = 100;
    uint64_t time_running = 100;
  };
  struct ReadResult {
    ssize_t result;
    int error = 0;
  };

  bool has_perf_events = true;
  const char* system = "Linux";
  const char* release = "6.1.0";
  const char* cpu = nullptr;
  // The errno with which to refuse an event, or 0.
  std::function<int(const perf_event_attr&, int group_fd)> refusal = [](auto&, int) { return 0; };
  int prctl_result = 0;
  int reset_result = 0;
  // The outcomes of the next reads; later ones deliver all they are asked for.
  std::deque<ReadResult> reads{};

  std::vector<Event> events{};
  std::vector<int> prctl_options{};
} script;

// Fails as a system call does, with -1 and the reason in errno.
int Fail(int error) {
  errno = error;
  return -1;
}

int Uname(utsname* name) {
  std::snprintf(name->sysname, sizeof(name->sysname), "%s", script.system);
  std::snprintf(name->release, sizeof(name->release), "%s", script.release);
  return 0;
}

bool CpuString(char* cpu_text) {
  return script.cpu != nullptr && std::snprintf(cpu_text, kCpuTextBytes, "%s", script.cpu) > 0;
}

int OpenEvent(const perf_event_attr& attr, int group_fd) {
  // A refused event is not recorded, so descriptors stay consecutive and follow the order of
  // successful opens.
  if (const int error = script.refusal(attr, group_fd)) return Fail(error);
  const int fd = static_cast<int>(script.events.size());
  // Without a group the event leads itself; otherwise it names the leader whose descriptor was
  // passed.
  script.events.push_back({attr.type, attr.config, group_fd == -1 ? fd : group_fd});
  return fd;
}

int Prctl(int option) {
  script.prctl_options.push_back(option);
  return script.prctl_result;
}

int ResetEvent(int fd) {
  // Resets this event alone, not its group, so a member that the set forgets keeps its count.
  script.events.at(static_cast<size_t>(fd)).count = 0;
  return script.reset_result;
}

ssize_t ReadGroup(int fd, void* buffer, size_t size) {
  const Script::Event& leader = script.events.at(static_cast<size_t>(fd));
  // A group's record is the number of members, the two times, and the counts in the order of
  // opening. Four members make 7 words or 56 bytes.
  std::vector<uint64_t> record = {0, leader.time_enabled, leader.time_running};
  for (const Script::Event& event : script.events) {
    if (event.leader == fd) record.push_back(event.count);
  }
  record[0] = record.size() - 3;

  // Unless the script says otherwise, the read delivers all that was asked for.
  Script::ReadResult read = {static_cast<ssize_t>(size)};
  if (!script.reads.empty()) {
    read = script.reads.front();
    script.reads.pop_front();
  }
  if (read.result < 0) return Fail(read.error);
  // The caller asks for what it still lacks, which is the end of the record.
  const char* rest = reinterpret_cast<const char*>(record.data() + record.size()) - size;
  // The copy stays within the buffer even if the scripted result claims more than was asked for.
  std::memcpy(buffer, rest, std::min(size, static_cast<size_t>(read.result)));
  return read.result;
}

// The set sees the kernel only through these pointers, so the script can be replaced between calls
// without rebuilding the table.
constexpr PerfKernel kScriptedKernel = {[] { return script.has_perf_events; },
                                        Uname,
                                        CpuString,
                                        OpenEvent,
                                        Prctl,
                                        ResetEvent,
                                        ReadGroup};

std::vector<int> Leaders() {
  std::vector<int> leaders;
  for (const Script::Event& event : script.events) leaders.push_back(event.leader);
  return leaders;
}

class PerfEventSetTest : public testing::Test {
 protected:
  PerfEventSetTest() { script = {}; }

  // Opens groups of four, four and three events, in which descriptor `fd` has counted 10 + fd.
  void OpenThreeGroups() {
    script.refusal = [](auto&, int group_fd) {
      const std::vector<int> leaders = Leaders();
      // Refuses a fifth member. No event has -1 as its leader, so opening a new group always
      // succeeds: eleven events become descriptors 0 to 3, 4 to 7 and 8 to 10.
      return std::count(leaders.begin(), leaders.end(), group_fd) == 4 ? EINVAL : 0;
    };
    ASSERT_TRUE(set_.Open());
    for (size_t fd = 0; fd < script.events.size(); ++fd) script.events[fd].count = 10 + fd;
  }

  void ExpectZeroReading() {
    const PerfReading reading = set_.Read();
    EXPECT_EQ(reading.valid, 0u);
    EXPECT_EQ(reading.max_extrapolation, 0.0);
    EXPECT_EQ(reading.values, decltype(reading.values){});
  }

  PerfEventSet set_{kScriptedKernel};
  test::WarningLog log_;
};

TEST_F(PerfEventSetTest, OpensAllEventsOnceInOneGroupStoppedAndAtZero) {
  script.refusal = [](const perf_event_attr& attr, int) {
    std::array<uint64_t, 17> words;
    std::memcpy(words.data(), &attr, sizeof(words));
    const std::array<uint64_t, 17> expected = {
        uint64_t{136} << 32 | attr.type, attr.config, 0, 0, /*read_format=*/11, /*flags=*/0x60};
    // Comparing all 136 bytes as 17 words also catches a stray value in a field that the test does
    // not name. The first word has the type in its low half and the size in its high half, as on a
    // little-endian machine.
    EXPECT_EQ(words, expected);
    return 0;
  };
  ASSERT_TRUE(set_.Open());
  // The second call must succeed without opening anything, or there would be 22 events below.
  ASSERT_TRUE(set_.Open());
  ASSERT_EQ(Leaders(), std::vector<int>(11, 0));

  const PerfEvent kExpected[] = {
      {kRefCycles, 0, 9}, {kInstructions, 0, 1}, {kPageFault, 1, 2},         {kL3Load, 3, 2},
      {kL3Store, 3, 258}, {kBranches, 0, 4},     {kBranchMispredicts, 0, 5}, {kBusCycles, 0, 6},
      {kMigration, 1, 4}, {kCacheRefs, 0, 2},    {kCacheMisses, 0, 3}};
  for (size_t i = 0; i < std::size(kExpected); ++i) {
    EXPECT_EQ(set_.IndexOf(kExpected[i].counter), i);
    EXPECT_EQ(script.events[i].type, kExpected[i].type);
    EXPECT_EQ(script.events[i].config, kExpected[i].config);
    // Events start with a count of 1, so 0 shows that each one was reset after it was opened.
    EXPECT_EQ(script.events[i].count, 0u);
  }
  EXPECT_TRUE(set_.Start());
  // Open() stops the events once, with 31, and Start() resumes them with 32. The repeated Open()
  // adds no further call.
  EXPECT_EQ(script.prctl_options, (std::vector{31, 32}));
  EXPECT_EQ(log_.Take(), Reports{});
}

TEST_F(PerfEventSetTest, ARefusedMemberLeadsANewGroupThatIsScaledOnItsOwn) {
  OpenThreeGroups();
  EXPECT_EQ(Leaders(), (std::vector{0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8}));
  // Migration is the ninth event and so leads the third group, at descriptor 8.
  EXPECT_EQ(log_.Take(), (Reports{{kSource, 256, "SW event migration should not be leader."}}));

  // The second group ran for 100 of 300 ticks, so its counts are tripled: 14 becomes 42. The third
  // ran for 100 of 150, so 18 becomes 27. The largest factor, 3, is the one reported.
  script.events[4].time_enabled = 300;
  script.events[8].time_enabled = 150;
  const PerfReading reading = set_.Read();
  EXPECT_EQ(reading.valid, 0x7FFu);
  EXPECT_EQ(reading.max_extrapolation, 3.0);
  EXPECT_EQ(reading.values, (std::array<double, 14>{10, 11, 12, 13, 42, 45, 48, 51, 27, 28.5, 30}));
}

TEST_F(PerfEventSetTest, SkipsEventsThatCannotBeOpened) {
  script.refusal = [](auto& attr, int) { return attr.type == PERF_TYPE_SOFTWARE ? 0 : ENOENT; };
  ASSERT_TRUE(set_.Open());
  EXPECT_EQ(set_.Read().valid, 1u << kPageFault | 1u << kMigration);
  // The index counts only events that were opened, while the bits in `valid` belong to the
  // counters themselves.
  EXPECT_EQ(set_.IndexOf(kMigration), 1u);

  Reports expected;
  for (const std::string name :
       {"ref_cycles", "instructions", "l3_load", "l3_store", "branches", "branch_mispredicts",
        "bus_cycles", "cache_refs", "cache_misses"}) {
    expected.push_back({kSource, 244, "perf_event_open -1 errno 2 for counter " + name + "."});
  }
  // Two hardware events are refused before page_fault opens and leads the group. Migration then
  // joins it and causes no such warning.
  expected.insert(expected.begin() + 2,
                  {kSource, 256, "SW event page_fault should not be leader."});
  EXPECT_EQ(log_.Take(), expected);
}

TEST_F(PerfEventSetTest, GivesUpOnAnOpenAfterTenInterruptions) {
  // Ten in the group and ten alone for the first event; the second succeeds at its last attempt.
  script.refusal = [calls = 0](auto&, int) mutable { return ++calls < 30 ? EINTR : 0; };
  ASSERT_TRUE(set_.Open());
  EXPECT_EQ(set_.Read().valid, 0x7FEu);
  // Each series of ten interruptions ends in this warning. The first event has two of them, and
  // only then counts as refused.
  const test::Report gave_up = {kSource, 146, "perf_event_open retries were insufficient."};
  EXPECT_EQ(
      log_.Take(),
      (Reports{
          gave_up, gave_up, {kSource, 244, "perf_event_open -1 errno 4 for counter ref_cycles."}}));
}

TEST_F(PerfEventSetTest, ReadsZeroAndStopsHarmlesslyWithoutKernelSupport) {
  script.has_perf_events = false;
  // A prctl() that fails would abort, so stopping without any open events must not get as far as
  // calling it.
  script.prctl_result = -1;
  EXPECT_FALSE(set_.Open());
  EXPECT_FALSE(set_.Start());
  set_.StopAndResetEvents();
  ExpectZeroReading();
  EXPECT_EQ(log_.Take(), (Reports{{kSource, 219,
                                   "This Linux does not support perf counters. The program "
                                   "willcontinue, but counters will return zero."}}));
}

TEST_F(PerfEventSetTest, TriesAgainIfNothingCouldBeOpened) {
  script.refusal = [](auto&, int) { return EACCES; };
  // Open() reports success although each event was refused; it is Start() that fails. Its warning
  // is the twelfth, after one for each of the eleven events.
  EXPECT_TRUE(set_.Open());
  EXPECT_FALSE(set_.Start());
  ExpectZeroReading();
  EXPECT_EQ(log_.Take().at(11), (test::Report{kSource, 292, "No valid counters found."}));

  // Since no event is open, Open() does not take itself for done and makes a fresh attempt.
  OpenThreeGroups();
  EXPECT_EQ(set_.Read().valid, 0x7FFu);
}

TEST_F(PerfEventSetTest, CountsCoreCyclesOnlyWhereReferenceCyclesAreLacking) {
  // Config 0 is expected only for an EPYC on a Linux before 6.9. Major and minor are compared as
  // numbers, so 7.0 is later than 6.9 although its minor is smaller. A release without a minor
  // number gets 9.
  const std::pair<Script, uint64_t> kCases[] = {
      {{.release = "6.8.12", .cpu = "AMD EPYC 7B12"}, 0},
      {{.release = "5.15", .cpu = "AMD EPYC"}, 0},
      {{.release = "6.9", .cpu = "AMD EPYC"}, 9},
      {{.release = "7.0", .cpu = "AMD EPYC"}, 9},
      {{.release = "6", .cpu = "AMD EPYC"}, 9},
      {{.system = "Other", .cpu = "AMD EPYC"}, 9},
      {{.cpu = "AMD Ryzen"}, 9},
  };
  for (const auto& [machine, config] : kCases) {
    // Also discards the events of the previous case, so that events[0] belongs to the set opened
    // next.
    script = machine;
    ASSERT_TRUE(PerfEventSet(kScriptedKernel).Open());
    EXPECT_EQ(script.events[0].config, config) << script.release << ' ' << script.cpu;
  }
}

TEST_F(PerfEventSetTest, ResumesInterruptedAndShortReads) {
  OpenThreeGroups();
  const PerfReading whole = set_.Read();
  // Seven interruptions, two short reads and one that delivers the remaining 21 of 56 bytes make
  // ten attempts, the most that are allowed. As 5 is not a multiple of 8, the read must resume in
  // the middle of a word.
  script.reads.assign(7, {-1, EINTR});
  script.reads.insert(script.reads.end(), {{5}, {30}});
  EXPECT_EQ(set_.Read().values, whole.values);
}

TEST_F(PerfEventSetTest, OneFailedGroupZeroesTheWholeReading) {
  OpenThreeGroups();
  // Drops the warning about migration that opening the three groups gives.
  log_.Take();
  const std::pair<std::deque<Script::ReadResult>, test::Report> kCases[] = {
      {{{-1, EIO}}, {kSource, 159, "perf read() failed, errno 5."}},
      // The end of the file must not inherit the errno of the interruption before it.
      {{{-1, EINTR}, {0}}, {kSource, 159, "perf read() failed, errno 0."}},
      {std::deque<Script::ReadResult>(10, {2}),
       {kSource, 167, "perf read() wanted 56 bytes, got 20."}},
  };
  for (const auto& [reads, warning] : kCases) {
    script.reads = reads;
    // The second group then fails, and the values already read from the first must not survive.
    script.reads.push_front({56});  // The first group succeeds.
    ExpectZeroReading();
    EXPECT_EQ(log_.Take(), Reports{warning});
  }

  // A group that never ran offers nothing to scale by, so the reading is zero, but this is no
  // error and gives no warning.
  script.events[8].time_running = 0;
  ExpectZeroReading();
  EXPECT_EQ(log_.Take(), Reports{});
}

using PerfEventSetDeathTest = PerfEventSetTest;

TEST_F(PerfEventSetDeathTest, AbortsIfTheKernelMishandlesOpenEvents) {
  OpenThreeGroups();
  // The first group asks for 56 bytes, so a result of 57 breaks the bound.
  script.reads = {{57}};
  EXPECT_ASSERTION(set_.Read(), kSource, 163, "pos <= size");
  script.reset_result = -1;
  EXPECT_ASSERTION(
      set_.StopAndResetEvents(), kSource, 306,
      "ioctl(fd, (((0U) << (((0 + 8) + 8) + 14)) | ((('$')) << (0 + 8)) | (((3)) << 0) "
      "| ((0) << ((0 + 8) + 8))), 0) == 0");
  // The check of prctl() comes before the reset of the events, so StopAndResetEvents() now aborts
  // there although the reset would fail as well.
  script.prctl_result = -1;
  EXPECT_ASSERTION(set_.Start(), kSource, 299, "prctl(32) == 0");
  EXPECT_ASSERTION(set_.StopAndResetEvents(), kSource, 304, "prctl(31) == 0");
}

}  // namespace
}  // namespace orv::platform
