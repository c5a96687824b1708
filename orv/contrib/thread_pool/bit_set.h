// A set of small numbers that is quick to walk even when it is sparse.

#ifndef ORV_CONTRIB_THREAD_POOL_BIT_SET_H_
#define ORV_CONTRIB_THREAD_POOL_BIT_SET_H_

#include <cstddef>
#include <cstdint>

namespace orv {

// Holds numbers below N. Starts empty and never allocates.
template <size_t N>
class BitSet4096 {
  static_assert(N != 0 && N % 64 == 0 && N <= 4096, "One summary word covers 64 whole words");

 public:
  // Adds `i`, which must be below N.
  void Set(size_t i) {
    words_[i / 64] |= uint64_t{1} << (i % 64);
    summary_ |= uint64_t{1} << (i / 64);
  }

  // The lowest member. The set must not be empty.
  size_t First() const {
    const size_t word = LowestBit(summary_);
    return word * 64 + LowestBit(words_[word]);
  }

  // Calls `visit(size_t)` with each member, in increasing order.
  template <class Visitor>
  void Foreach(Visitor&& visit) const {
    for (uint64_t summary = summary_; summary != 0; summary &= summary - 1) {
      const size_t word = LowestBit(summary);
      for (uint64_t bits = words_[word]; bits != 0; bits &= bits - 1) {
        visit(word * 64 + LowestBit(bits));
      }
    }
  }

 private:
  static size_t LowestBit(uint64_t bits) { return static_cast<size_t>(__builtin_ctzll(bits)); }

  uint64_t summary_ = 0;  // Bit w is set exactly when words_[w] is not zero.
  uint64_t words_[N / 64] = {};
};

}  // namespace orv

#endif  // ORV_CONTRIB_THREAD_POOL_BIT_SET_H_
