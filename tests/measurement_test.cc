/*
 * Runs Measurement against a scripted clock, so that each figure it reports can be worked out by
 * hand. The function under measurement advances the clock by its input, and the timer adds its
 * resolution and a chosen delay at the end of each timed run. Run() returns the number of results
 * and keeps what was printed, while a log collects the warnings. Delays are addressed by the
 * number of the timed run, so the expectations depend on the order in which Measurement makes its
 * passes.
 */
#include "orv/measurement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "tests/support/reports.h"

namespace orv {
namespace {

constexpr char kSource[] = "orv/nanobenchmark";
constexpr uint8_t kArg = 0;

// A world in which a call takes as many ticks as its input says, and a timed run `resolution` more.
struct Script {
  uint64_t resolution = 10;
  bool have_stop = true;
  // Further ticks for some of the timed runs, which are numbered from 0.
  std::map<size_t, uint64_t> delays;

  uint64_t now = 0;
  size_t reads = 0;
} script;

struct ScriptedTimer {
  static uint64_t Read() {
    const size_t read = script.reads++;
    // Reads come in pairs, start and stop, and only the stop adds ticks: reads 6 and 7 belong to
    // timed run 3. A run that has no entry in `delays` gets 0.
    if (read % 2 == 1) script.now += script.resolution + script.delays[read / 2];
    return script.now;
  }
  static double TicksPerSecond() { return 1000.0; }
  static uint64_t Resolution() { return script.resolution; }
  static bool HaveStop(char* cpu_text) {
    std::memcpy(cpu_text, "Abacus", sizeof("Abacus"));
    return script.have_stop;
  }
};

uint64_t TakeTicks(const void* arg, uint64_t input) {
  EXPECT_EQ(arg, &kArg);
  return script.now += input;
}

class MeasurementTest : public testing::Test {
 protected:
  // With no rounds and the inputs {20, 50}, the timed runs are these. Five calls are left out, so
  // the full pass takes 10 * (20 + 50) + 10 = 710 ticks and the two subsets 610 and 460.
  enum TimedRun { kCall20, kCall50, kOverhead, kOverheadSkip, kTotal, kWithout20, kWithout50 };

  MeasurementTest() { script = {}; }

  size_t Run(const InputSet& inputs) {
    testing::internal::CaptureStdout();
    const size_t count =
        Measurement<ScriptedTimer>(TakeTicks, &kArg, params_).Run(inputs, results_);
    output_ = testing::internal::GetCapturedStdout();
    return count;
  }

  // The progress line of the first sampling, that of single calls with the input 90.
  std::string SampleCall() {
    // Numbers the timed runs from 0 again, so that the same delays strike each sampling. `now`
    // runs on, as only differences matter.
    script.reads = 0;
    params_.print_progress = true;
    Run({90});
    return output_.substr(0, output_.find('\n'));
  }

  Params params_ = {.max_skip = 90,
                    .copies_per_skip = 2,
                    .eval_seconds = 0.0,
                    .samples_floor = 2,
                    .mode_threshold = 100,
                    .rel_mad_goal = 0.05,
                    .round_limit = 0,
                    .print_progress = false};
  Result results_[2] = {};
  std::string output_;
  test::WarningLog log_;
};

TEST_F(MeasurementTest, RecoversTheCostOfEachDistinctInputAndDescribesItsSteps) {
  params_.round_limit = 1;
  params_.print_progress = true;
  ASSERT_EQ(Run({50, 20, 50}), 2u);
  EXPECT_EQ(results_[0].input_value, 20u);
  EXPECT_FLOAT_EQ(results_[0].ticks_per_call, 20);
  EXPECT_EQ(results_[1].input_value, 50u);
  EXPECT_FLOAT_EQ(results_[1].ticks_per_call, 50);
  // The shortest call takes 30 - 10 = 20 ticks, and 90 / 20 rounded up leaves out 5 calls. Two
  // copies per omitted call make 10 of each of the three inputs, 30 in all. The full pass takes 10
  // * 120 + 10 = 1210 ticks; without five 50s it takes 960, and 250 / 5 = 50.
  EXPECT_EQ(output_,
            "     3 samples =>    30 (abs_mad=   0, rel_mad=0.00%)\n"
            "     3 samples =>    60 (abs_mad=   0, rel_mad=0.00%)\n"
            "res=10 max_skip=90 min_dur=20 num_skip=5\n"
            "     3 samples =>    10 (abs_mad=   0, rel_mad=0.00%)\n"
            "     3 samples =>    10 (abs_mad=   0, rel_mad=0.00%)\n"
            "#inputs=   30,   25 overhead=   10,   10\n"
            "     3 samples =>  1210 (abs_mad=   0, rel_mad=0.00%)\n"
            "     3 samples =>  1110 (abs_mad=   0, rel_mad=0.00%)\n"
            "     3 samples =>   960 (abs_mad=   0, rel_mad=0.00%)\n");
  EXPECT_EQ(log_.Take(), test::Reports{});
}

TEST_F(MeasurementTest, SubtractsTheLoopOverheadAndIsQuietUnlessAsked) {
  // The overhead of the full pass becomes 110 and that of the subsets stays 10. For the input 20
  // this leaves (600 - 600) / 5 = 0, for 50 it leaves (600 - 450) / 5 = 30.
  script.delays = {{kOverhead, 100}};
  ASSERT_EQ(Run({20, 50}), 2u);
  EXPECT_FLOAT_EQ(results_[0].ticks_per_call, 0);
  EXPECT_FLOAT_EQ(results_[1].ticks_per_call, 30);
  EXPECT_EQ(output_, "");
}

TEST_F(MeasurementTest, FailsRatherThanReportANegativeDuration) {
  const struct {
    TimedRun run;
    uint64_t delay;
    test::Report warning;
  } kCases[] = {
      {kOverheadSkip, 1, {kSource, 268, "Measurement failed: overhead 10 < 11\n"}},
      {kWithout50, 251, {kSource, 288, "Measurement failed: total 710.000000 < 711.000000\n"}},
      // The overhead correction exceeds the difference of the totals, and then the total itself.
      {kOverhead, 101, {kSource, 288, "Measurement failed: total 710.000000 < 711.000000\n"}},
      {kOverhead, 1000, {kSource, 288, "Measurement failed: total 710.000000 < 1610.000000\n"}},
  };
  // A subset plus the difference of the overheads may not exceed the full pass. With a delay of
  // 101 the overheads are 111 and 10, so the first subset counts as 610 + 101 = 711 against 710.
  for (const auto& [run, delay, warning] : kCases) {
    // Replacing the whole script also resets `reads`, without which the delay would miss its run.
    script = {.delays = {{run, delay}}};
    EXPECT_EQ(Run({20, 50}), 0u);
    EXPECT_EQ(log_.Take(), test::Reports{warning});
  }
}

TEST_F(MeasurementTest, ReturnsZeroSilentlyIfThereIsNothingToMeasure) {
  // The call with input 0 takes no longer than the resolution, so a duration of 10 - 10 = 0
  // remains.
  EXPECT_EQ(Run({0, 20}), 0u);
  params_.max_skip = 1;
  EXPECT_EQ(Run({}), 0u);
  params_.max_skip = 0;
  EXPECT_EQ(Run({20}), 0u);
  // Restored so that copies_per_skip alone can be the cause of the next zero.
  params_.max_skip = 90;
  params_.copies_per_skip = 0;
  EXPECT_EQ(Run({20}), 0u);
  EXPECT_EQ(log_.Take(), test::Reports{});
}

TEST_F(MeasurementTest, CallsNothingWithoutAUsableTimer) {
  script.have_stop = false;
  EXPECT_EQ(Run({20}), 0u);
  // Even one completed timed run would have moved the clock by the resolution.
  EXPECT_EQ(script.now, 0u);
  EXPECT_EQ(log_.Take(),
            (test::Reports{
                {kSource, 249, "CPU 'Abacus' does not support RDTSCP, skipping benchmark.\n"}}));
}

TEST_F(MeasurementTest, CarriesOnWhenAPassTakesNoTicks) {
  script.resolution = 0;
  params_.round_limit = 1;
  ASSERT_EQ(Run({20}), 1u);
  EXPECT_FLOAT_EQ(results_[0].ticks_per_call, 20);
  // With a resolution of 0 the two overhead passes take no ticks, and each gives one warning.
  EXPECT_EQ(log_.Take(), test::Reports(2, {kSource, 81, "estimated duration is 0\n"}));
}

TEST_F(MeasurementTest, DoublesItsRoundsUntilTheSamplesAgree) {
  // With the input 90 the first three runs take 140, 120 and 100 ticks, and later ones 100.
  script.delays = {{0, 40}, {1, 20}};
  // One sample has no deviation, but without a round it is not accepted either.
  EXPECT_EQ(SampleCall(), "WARNING: rel_mad=0.00% still exceeds 5.00% after      1 samples");
  params_.round_limit = 1;
  EXPECT_EQ(SampleCall(), "WARNING: rel_mad=16.67% still exceeds 5.00% after      3 samples");
  params_.round_limit = 9;
  // The first round adds two samples and the second four, 1 + 2 + 4 = 7. Five of them are 100,
  // which brings the median to 100.
  EXPECT_EQ(SampleCall(), "     7 samples =>   100 (abs_mad=   0, rel_mad=0.00%)");
  params_.rel_mad_goal = 0.2;
  EXPECT_EQ(SampleCall(), "     3 samples =>   120 (abs_mad=  20, rel_mad=16.67%)");
  params_.mode_threshold = 3;
  // From mode_threshold samples on, the centre is the mode and no longer the median: 110, midway
  // between the closest pair 100 and 120. The deviations 10, 10 and 30 have the median 10.
  EXPECT_EQ(SampleCall(), "     3 samples =>   110 (abs_mad=  10, rel_mad=9.09%)");
  params_.eval_seconds = 1.5;
  // 1.5 seconds are 1500 ticks, into which the first run of 140 goes ten whole times. With that
  // run itself there are 11 samples.
  EXPECT_EQ(SampleCall(), "    11 samples =>   100 (abs_mad=   0, rel_mad=0.00%)");
}

TEST_F(MeasurementTest, AcceptsADeviationThatTheTimerCannotResolve) {
  script.delays = {{0, 2}, {1, 1}};
  params_.round_limit = 9;
  params_.rel_mad_goal = 0.0;
  // The samples 102, 101 and 100 deviate by 1 tick, which passes at a resolution of 10 even though
  // the relative goal is 0.
  EXPECT_EQ(SampleCall(), "     3 samples =>   101 (abs_mad=   1, rel_mad=0.99%)");
}

TEST_F(MeasurementTest, SpreadIsTheWorstOfThePassesSoFar) {
  params_.round_limit = 1;
  // One round makes three timed runs per pass, hence the factor 3. The samples 620, 630 and 610
  // have the median 620 and a deviation of 10. The next pass is even, but its result keeps the
  // larger spread.
  script.delays = {{3 * kWithout20, 10}, {3 * kWithout20 + 1, 20}};
  ASSERT_EQ(Run({20, 50}), 2u);
  EXPECT_FLOAT_EQ(results_[0].spread, 10.0f / 620);
  EXPECT_FLOAT_EQ(results_[1].spread, 10.0f / 620);
}

}  // namespace
}  // namespace orv
