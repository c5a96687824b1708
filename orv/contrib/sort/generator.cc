/*
 * Keeps one pivot generator state per thread and seeds it the first time either accessor asks for
 * it.
 */
#include "orv/contrib/sort/generator.h"

#include <ctime>

#include "orv/contrib/sort/tarnsort.h"

namespace orv {
namespace {

constinit thread_local GeneratorState thread_state{};

// The stack address differs between threads, and the code address between runs.
void SeedFromClock(GeneratorState& state) {
  const auto time = static_cast<uint64_t>(std::clock());
  state.s0 = time ^ reinterpret_cast<uintptr_t>(&time) ^ 0xFEDCBA98;
  state.s1 = time ^ reinterpret_cast<uintptr_t>(&SeedFromClock) ^ 0x01234567;
}

GeneratorState& ThreadState(bool try_secure_seed) {
  GeneratorState& state = thread_state;
  if (state.counter == 0) {
    // The 16 bytes would cover s0 and s1 only, so the counter is set separately below.
    if (!try_secure_seed || !Fill16BytesSecure(&state)) SeedFromClock(state);
    state.counter = 1;
  }
  return state;
}

}  // namespace

GeneratorState& SeededGeneratorState() { return ThreadState(/*try_secure_seed=*/true); }

// Callers index the struct as three consecutive words, so s0, s1 and counter must keep their
// order.
uint64_t* GetGeneratorState() { return &ThreadState(/*try_secure_seed=*/false).s0; }

}  // namespace orv
