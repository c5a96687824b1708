/*
 * Checks the runtime choice of target against a table of processor models. The environment names
 * the model on AArch64 and a fixed key does elsewhere; both the dispatched target and the whole
 * supported set are compared.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "orv/per_target.h"
#include "orv/targets.h"

namespace orv {
namespace {

// Null on Arm hardware, about which the test can know nothing.
const char* ProcessorModel() {
#ifdef __aarch64__
  return std::getenv("QEMU_CPU");
#else
  return "stand-in";
#endif
}

TEST(Capabilities, EachProcessorChoosesTheTargetItShould) {
  struct Expected {
    int64_t chosen;
    // Targets that must be reported as supported yet passed over by dispatch; zero adds no bits to
    // the expected set.
    int64_t never_chosen = 0;
  };
  const std::map<std::string, Expected> kModels = {
      {"max", {kTargetAsimdFp16DotBf16, kTargetSve | kTargetSve2Aes}},
      {"neoverse-n1", {kTargetAsimdAes}},
      {"cortex-a53", {kTargetAsimdAes}},
      {"stand-in", {kTargetAsimdFp16DotBf16}},
  };
  const char* model = ProcessorModel();
  if (model == nullptr) GTEST_SKIP() << "Not an emulated processor";
  ASSERT_TRUE(kModels.contains(model)) << model;

  const auto [chosen, never_chosen] = kModels.at(model);
  EXPECT_EQ(DispatchedTarget(), chosen);
  EXPECT_EQ(SupportedTargets(), chosen | never_chosen | kTargetAsimdAes | kTargetAsimd |
                                    kTargetPortable | kTargetPortableMinimal);
}

}  // namespace
}  // namespace orv
