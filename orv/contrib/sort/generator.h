// The random numbers that decide where a level takes its samples. They make bad pivots unlikely
// for any fixed input, but they are not secure; the level budget is what bounds the worst case.

#ifndef ORV_CONTRIB_SORT_GENERATOR_H_
#define ORV_CONTRIB_SORT_GENERATOR_H_

#include <bit>
#include <cstdint>

namespace orv {

struct GeneratorState {
  uint64_t s0;
  uint64_t s1;
  uint64_t counter;  // 0 until the state is seeded.
};

// The calling thread's state, seeded on first use. Every key type and target shares it.
GeneratorState& SeededGeneratorState();

// Always inlined, so that each target's code has its own copy.
inline __attribute__((always_inline)) uint64_t GeneratorNext(GeneratorState& state) {
  const uint64_t s1 = state.s1;
  const uint64_t out = state.s0 ^ ++state.counter;
  state.s0 = (s1 + (s1 << 3)) ^ (s1 >> 11);
  state.s1 = std::rotl(s1, 24) + out;
  return out;
}

}  // namespace orv

#endif  // ORV_CONTRIB_SORT_GENERATOR_H_
