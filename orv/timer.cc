/*
 * Measures the tick counter's rate against steady_clock, turns ticks into seconds with it, and
 * finds the usual tick count between two reads. Now takes its factor from InvariantTicksPerSecond;
 * both keep their value in a local static, so calibration happens once even if threads race to
 * make the first call.
 */
#include "orv/timer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

#include "orv/platform/ticks.h"
#include "orv/robust_statistics.h"

namespace orv::platform {
namespace {

double SampleTickRate() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const uint64_t start_ticks = ReadTicks();
  std::chrono::duration<double> elapsed;
  uint64_t ticks;
  do {
    // The clock is read before the counter here as at the start, so the delay between the two
    // reads largely cancels out.
    elapsed = Clock::now() - start;
    ticks = ReadTicks() - start_ticks;
  } while (elapsed < std::chrono::milliseconds(10));
  return static_cast<double>(ticks) / elapsed.count();
}

double MeasureTickRate() {
  return std::max({SampleTickRate(), SampleTickRate(), SampleTickRate()});
}

// The typical result of `sample`, unmoved by the few calls that an interrupt stretches.
template <class Sample>
uint64_t ModeOf(Sample sample) {
  std::array<uint64_t, 256> samples;
  std::generate(samples.begin(), samples.end(), sample);
  CountingSort(samples.data(), samples.size());
  return HalfRangeMode(samples.data(), samples.size());
}

}  // namespace

double Now() {
  static const double seconds_per_tick = 1.0 / InvariantTicksPerSecond();
  return static_cast<double>(ReadTicks()) * seconds_per_tick;
}

double InvariantTicksPerSecond() {
  static const double ticks_per_second = MeasureTickRate();
  return ticks_per_second;
}

uint64_t TimerResolution() {
  const auto ticks_between_reads = [] {
    const uint64_t first = ReadTicks();
    return ReadTicks() - first;
  };
  // The inner mode condenses 256 differences into one sample, and the outer one takes 256 of
  // those: 256 * 256 * 2 = 131,072 reads.
  return ModeOf([&] { return ModeOf(ticks_between_reads); });
}

bool GetCpuString(char* cpu_text) {
  std::memcpy(cpu_text, "?", sizeof("?"));
  return false;
}

bool HaveTimerStop(char* cpu_text) {
  cpu_text[0] = '\0';
  return true;
}

}  // namespace orv::platform
