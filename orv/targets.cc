/*
 * Keeps the process-wide choice of target in one atomic word. SupportedTargets detects and filters
 * the targets, then stores the encoded result. Both setters change their plain setting first and
 * store the choose-again bit last, so the next chooser starts over with the new value.
 */
#include "orv/targets.h"

#include <limits>

#include "orv/detect_targets.h"

namespace orv {
namespace {

constinit ChosenTargetWord chosen_target{kChooseAgainBit};

// Plain words: the release store that follows each write publishes them to the next chooser.
constinit int64_t AllowedTargetsMask = std::numeric_limits<int64_t>::max();
constinit int64_t SupportedTargetsForTest = 0;

int64_t Permitted(int64_t targets) {
  const int64_t permitted = targets & AllowedTargetsMask;
  // An empty intersection falls back to this target even if DisableTargets named it.
  return permitted != 0 ? permitted : kTargetAsimd;
}

}  // namespace

int64_t SupportedTargets() {
  // Returns before the store, so targets set for a test are not recorded here as a choice.
  if (SupportedTargetsForTest != 0) return Permitted(SupportedTargetsForTest);
  const int64_t targets = Permitted(DetectTargets(platform::ReadCapabilities()));
  chosen_target.store(EncodeChosenTarget(targets), std::memory_order_release);
  return targets;
}

void DisableTargets(int64_t disabled_targets) {
  AllowedTargetsMask = ~disabled_targets;
  chosen_target.store(kChooseAgainBit, std::memory_order_release);
}

void SetSupportedTargetsForTest(int64_t targets) {
  SupportedTargetsForTest = targets;
  chosen_target.store(kChooseAgainBit, std::memory_order_release);
}

ChosenTargetWord& GetChosenTarget() { return chosen_target; }

}  // namespace orv
