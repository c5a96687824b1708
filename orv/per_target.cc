#include "orv/per_target.h"

#include "orv/dispatch.h"

namespace orv {
namespace {

struct TargetFacts {
  int64_t target;
  size_t vector_bytes = 16;
  bool integer64 = true;
  bool float16 = target == kTargetAsimdFp16DotBf16;
  bool float64 = true;
};

// A query's copy for one target. It returns a constant, so it needs none of that target's flags.
template <auto kFact, int64_t kTarget>
auto Answer() {
  return TargetFacts{kTarget}.*kFact;
}

template <auto kFact>
using Query = Dispatcher<&Answer<kFact, kTargetAsimdFp16DotBf16>, &Answer<kFact, kTargetAsimdAes>,
                         &Answer<kFact, kTargetAsimd>, &Answer<kFact, kTargetPortable>>;

}  // namespace

int64_t DispatchedTarget() { return Query<&TargetFacts::target>::Call(); }
size_t VectorBytes() { return Query<&TargetFacts::vector_bytes>::Call(); }
bool HaveInteger64() { return Query<&TargetFacts::integer64>::Call(); }
bool HaveFloat16() { return Query<&TargetFacts::float16>::Call(); }
bool HaveFloat64() { return Query<&TargetFacts::float64>::Call(); }

}  // namespace orv
