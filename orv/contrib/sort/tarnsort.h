// Vectorised in-place sorting, partial sorting and selection.
//
//   orv::TarnSort(keys, n, orv::SortAscending());
//
// Every function exists for each key type in ORV_FOR_EACH_SORT_KEY and for both orders, and runs
// the code of the best target that the processor has and orv::DisableTargets permits.
//
// What holds for all of them:
//  - They touch only keys[0, n), allocate nothing and take O(n log n) time at worst. `keys` needs
//    the alignment of its type (16 bytes for uint128_t and K64V64), and may be null if n is 0.
//  - Any number of threads may sort at once, as long as their arrays do not overlap.
//  - They are not stable. Records are ordered by `key` and keep their `value`, but records with
//    equal keys end up in no promised order. Pivots are random, so whatever is not promised may
//    differ from call to call.
//  - NaNs come after every other key, in both orders. Each comes back as the quiet NaN that has
//    every bit but the sign set; its own sign and payload are lost.
//  - -0 and +0 are one key. In long arrays (over 128 float16_t, 64 float or 16 double keys) a zero
//    may come back with the other sign. All other keys keep their bits, provided that the thread
//    has not been set to flush subnormal numbers to zero.
//  - float16_t keys need half-precision instructions. Ask orv::HaveFloat16() first: without them
//    the call ends the process through orv::Abort.

#ifndef ORV_CONTRIB_SORT_TARNSORT_H_
#define ORV_CONTRIB_SORT_TARNSORT_H_

#include <cstddef>
#include <cstdint>

#include "orv/base.h"
#include "orv/per_target.h"

namespace orv {

struct SortAscending {};
struct SortDescending {};

// Expands X(Key, Order) for each key type.
#define ORV_FOR_EACH_SORT_KEY(X, Order) \
  X(uint16_t, Order)                    \
  X(int16_t, Order)                     \
  X(float16_t, Order)                   \
  X(uint32_t, Order)                    \
  X(int32_t, Order)                     \
  X(float, Order)                       \
  X(uint64_t, Order)                    \
  X(int64_t, Order)                     \
  X(double, Order)                      \
  X(K32V32, Order)                      \
  X(uint128_t, Order)                   \
  X(K64V64, Order)

// TarnSort puts the keys in order.
//
// TarnPartialSort puts the first k keys of the order, in order, into keys[0, k); the others follow
// in no promised order. A k above n counts as n.
//
// TarnSelect puts the key that TarnSort would put there into keys[k], with no later key before it
// and no earlier key after it, in linear time on average. With k >= n it only permutes the keys.
#define ORV_DECLARE_SORTS(Key, Order)                                    \
  ORV_EXPORT void TarnSort(Key* keys, size_t n, Order);                  \
  ORV_EXPORT void TarnPartialSort(Key* keys, size_t n, size_t k, Order); \
  ORV_EXPORT void TarnSelect(Key* keys, size_t n, size_t k, Order);
ORV_FOR_EACH_SORT_KEY(ORV_DECLARE_SORTS, SortAscending)
ORV_FOR_EACH_SORT_KEY(ORV_DECLARE_SORTS, SortDescending)
#undef ORV_DECLARE_SORTS

// TarnSort as a function object. It owns nothing, so it may be copied and shared between threads.
class Sorter {
 public:
  ORV_EXPORT Sorter();

#define ORV_DECLARE_CALL(Key, Order) ORV_EXPORT void operator()(Key* keys, size_t n, Order) const;
  ORV_FOR_EACH_SORT_KEY(ORV_DECLARE_CALL, SortAscending)
  ORV_FOR_EACH_SORT_KEY(ORV_DECLARE_CALL, SortDescending)
#undef ORV_DECLARE_CALL

  // These two do nothing: there is no state to release or to seed.
  ORV_EXPORT void Delete();
  ORV_EXPORT static void Fill24Bytes(const void* seed, size_t seed_size, void* bytes);

  // The answer of orv::HaveFloat64().
  ORV_EXPORT static bool HaveFloat64();

 private:
  [[maybe_unused]] void* ptr_ = nullptr;
};

// Asked for 16 secure random bytes before a thread's generator is seeded. It always declines: it
// writes nothing and returns false, and the seed comes from the clock and from addresses instead.
ORV_EXPORT bool Fill16BytesSecure(void* bytes);

// Returns the three words of the calling thread's pivot generator, seeded if they were not yet.
// They stay valid while the thread lives. Setting them, the third to anything but 0, makes the
// thread's sorts repeatable for arrays at the same offset from a 64-byte boundary.
//
// Some C libraries, Android's among them, allocate thread-local storage on first use. Calling this
// beforehand keeps that allocation out of the thread's first long sort.
ORV_EXPORT uint64_t* GetGeneratorState();

}  // namespace orv

#endif  // ORV_CONTRIB_SORT_TARNSORT_H_
