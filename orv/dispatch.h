// Routes a call to the copy of an operation that was built for the chosen target.

#ifndef ORV_DISPATCH_H_
#define ORV_DISPATCH_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "orv/targets.h"

namespace orv {

// The bits of the chosen-target word that have a slot. The word always holds one of the outer two.
inline constexpr uint64_t kDispatchMask =
    kChooseAgainBit | EncodeChosenTarget(kTargetAsimdFp16DotBf16 | kTargetAsimdAes | kTargetAsimd);
static_assert(kDispatchMask == 0x1D001);

constexpr size_t DispatchSlot(uint64_t word) {
  return static_cast<size_t>(std::countr_zero(word & kDispatchMask));
}

template <class Function>
using DispatchTable = std::array<Function, DispatchSlot(kFallbackBit) + 1>;

// One dispatched operation, given by its four copies: functions of one signature.
template <auto kAsimdFp16DotBf16, auto kAsimdAes, auto kAsimd, auto kFallback,
          class Function = decltype(kAsimd)>
class Dispatcher;

template <auto kAsimdFp16DotBf16, auto kAsimdAes, auto kAsimd, auto kFallback, class Result,
          class... Args>
class Dispatcher<kAsimdFp16DotBf16, kAsimdAes, kAsimd, kFallback, Result (*)(Args...)> {
 public:
  static Result Call(Args... args) { return CallChosen(GetChosenTarget(), args...); }

 private:
  static Result CallChosen(const ChosenTargetWord& word, Args... args) {
    return kTable[DispatchSlot(word.load(std::memory_order_acquire))](args...);
  }

  // Threads that get here together all store the same value, so none has to wait for another.
  static Result TargetChooser(Args... args) {
    ChosenTargetWord& word = GetChosenTarget();
    word.store(EncodeChosenTarget(SupportedTargets()), std::memory_order_release);
    return CallChosen(word, args...);
  }

  static constexpr DispatchTable<Result (*)(Args...)> kTable = [] {
    DispatchTable<Result (*)(Args...)> table{};
    table[DispatchSlot(kChooseAgainBit)] = TargetChooser;
    table[DispatchSlot(EncodeChosenTarget(kTargetAsimdFp16DotBf16))] = kAsimdFp16DotBf16;
    table[DispatchSlot(EncodeChosenTarget(kTargetAsimdAes))] = kAsimdAes;
    table[DispatchSlot(EncodeChosenTarget(kTargetAsimd))] = kAsimd;
    table[DispatchSlot(kFallbackBit)] = kFallback;
    return table;
  }();
};

}  // namespace orv

#endif  // ORV_DISPATCH_H_
