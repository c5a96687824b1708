/*
 * Checks how a dispatched call picks one of several copies of a function. The supported and the
 * disabled targets are settings of the whole process; from them a choice is encoded into one word,
 * which later calls read without choosing again. The tests change the settings, make a call and
 * then look at both the copy that ran and the word. Changing a setting makes the next call choose
 * anew.
 */
#include "orv/dispatch.h"

#include <gtest/gtest.h>

#include "orv/per_target.h"
#include "orv/targets.h"

namespace orv {
namespace {

constexpr int64_t kAllAsimd = kTargetAsimdFp16DotBf16 | kTargetAsimdAes | kTargetAsimd;

// No copy that runs here uses its target's instructions, so any processor may pretend to any.
class DispatchTest : public testing::Test {
 protected:
  // Both settings outlive the test object, so they go back to 0 here; otherwise one test's
  // pretended processor would carry over into the next.
  ~DispatchTest() override {
    DisableTargets(0);
    SetSupportedTargetsForTest(0);
  }
};

template <int kSlot>
int SlotPlusDifference(int a, int b) {
  // The result names the copy that ran, and the difference shows that the arguments kept their
  // order: slot 12 called with (300, 200) gives 112, but 12 - 100 if they were swapped.
  return kSlot + a - b;
}

using Operation = Dispatcher<&SlotPlusDifference<12>, &SlotPlusDifference<14>,
                             &SlotPlusDifference<15>, &SlotPlusDifference<16>>;

TEST_F(DispatchTest, RunsTheBestPermittedTargetThatHasCode) {
  const struct {
    int64_t supported;
    int64_t disabled;
    // Bit n stands for slot n, bit 16 is set in each row, and the lowest slot that has code wins.
    // In 0x1D600 bits 9 and 10 come first, but Operation has no copy for them, so slot 12 runs.
    uint64_t word;
    int slot;
    int64_t target;
  } kCases[] = {
      {kAllAsimd, 0, 0x1D000, 12, kTargetAsimdFp16DotBf16},
      {kAllAsimd | kTargetSve | kTargetSve2Aes, 0, 0x1D600, 12, kTargetAsimdFp16DotBf16},
      {kAllAsimd, kTargetAsimdFp16DotBf16, 0x1C000, 14, kTargetAsimdAes},
      {kTargetAsimdAes, 0, 0x14000, 14, kTargetAsimdAes},
      {kTargetAsimd, 0, 0x18000, 15, kTargetAsimd},
      {kAllAsimd, -1, 0x18000, 15, kTargetAsimd},
      {kAllAsimd | kTargetPortable, kAllAsimd, 0x10000, 16, kTargetPortable},
      {kTargetSve, 0, 0x10400, 16, kTargetPortable},
      // Must not be mistaken for kChooseAgainBit.
      {1 << 14, 0, 0x10000, 16, kTargetPortable},
  };
  for (const auto& [supported, disabled, word, slot, target] : kCases) {
    SCOPED_TRACE(testing::Message() << std::hex << supported << " without " << disabled);
    SetSupportedTargetsForTest(supported);
    DisableTargets(disabled);
    EXPECT_EQ(Operation::Call(300, 200), slot + 100);
    // Call() has stored the choice it made, and the queries below answer from it.
    EXPECT_EQ(GetChosenTarget().load(), word);

    EXPECT_EQ(DispatchedTarget(), target);
    EXPECT_EQ(HaveFloat16(), target == kTargetAsimdFp16DotBf16);
    EXPECT_EQ(VectorBytes(), 16u);
    EXPECT_TRUE(HaveInteger64());
    EXPECT_TRUE(HaveFloat64());
  }
}

TEST_F(DispatchTest, AChoiceStandsUntilASettingChanges) {
  SetSupportedTargetsForTest(kAllAsimd);
  // Plants a choice worse than the settings allow. It is obeyed until DisableTargets(0) discards
  // it, although that call disables nothing.
  GetChosenTarget().store(EncodeChosenTarget(kTargetAsimd));
  EXPECT_EQ(DispatchedTarget(), kTargetAsimd);
  DisableTargets(0);
  EXPECT_EQ(DispatchedTarget(), kTargetAsimdFp16DotBf16);
  SetSupportedTargetsForTest(kTargetAsimdAes);
  EXPECT_EQ(DispatchedTarget(), kTargetAsimdAes);
}

TEST_F(DispatchTest, DetectionStoresTheChoiceThatHonoursOnlyTheLatestDisableTargets) {
  const int64_t detected = SupportedTargets();
  DisableTargets(kTargetAsimd);
  // The second call replaces the first mask and does not add to it, so kTargetAsimd is permitted
  // again.
  DisableTargets(kTargetAsimdAes);
  EXPECT_EQ(SupportedTargets(), detected & ~kTargetAsimdAes);
  EXPECT_EQ(GetChosenTarget().load(), EncodeChosenTarget(detected & ~kTargetAsimdAes));
}

TEST_F(DispatchTest, AnOverrideIsReturnedAsItIsAndMakesNoChoice) {
  SetSupportedTargetsForTest(kTargetAsimdAes);
  EXPECT_EQ(SupportedTargets(), kTargetAsimdAes);
  // Unlike detection, which stores its choice, SupportedTargets() under an override leaves the
  // word asking for one.
  EXPECT_EQ(GetChosenTarget().load(), kChooseAgainBit);
}

}  // namespace
}  // namespace orv
