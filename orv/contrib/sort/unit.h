// Ties the engine to dispatch. A sort unit is one key type in one order, and its source is
//
//   ORV_SORT_UNIT(uint32_t, SortAscending)
//
// The build compiles that once per target. Each time it yields that target's copy of the three
// operations; for the baseline target it also yields the exports, which choose among the copies.

#ifndef ORV_CONTRIB_SORT_UNIT_H_
#define ORV_CONTRIB_SORT_UNIT_H_

#include <type_traits>

#include "orv/contrib/sort/engine/entries.h"
#include "orv/contrib/sort/tarnsort.h"
#include "orv/dispatch.h"
#include "orv/nanobenchmark.h"
#include "orv/report.h"

namespace orv {

// The stubs that fill the dispatch tables. Each compilation sees the definitions of its own only.
#define ORV_DECLARE_TARGET(target, bit)                     \
  namespace target {                                        \
  inline constexpr int64_t kTarget = bit;                   \
  template <class Key, class Tag>                           \
  struct TargetStub {                                       \
    static void Sort(Key* keys, size_t n);                  \
    static void PartialSort(Key* keys, size_t n, size_t k); \
    static void Select(Key* keys, size_t n, size_t k);      \
  };                                                        \
  }
ORV_DECLARE_TARGET(asimd_fp16_dot_bf16, kTargetAsimdFp16DotBf16)
ORV_DECLARE_TARGET(asimd_aes, kTargetAsimdAes)
ORV_DECLARE_TARGET(asimd, kTargetAsimd)
#undef ORV_DECLARE_TARGET

namespace ORV_TARGET {

template <class Key, class Tag>
using UnitOrder = OrderFor<Key, std::is_same_v<Tag, SortAscending>>;

// Half precision is sorted with its own instructions or not at all.
template <class Key>
inline constexpr bool kCanSort =
    kTarget == kTargetAsimdFp16DotBf16 || !std::is_same_v<Key, float16_t>;

template <class Tag>
void TargetAbortStub(int line) {
  constexpr const char* kSourceName = std::is_same_v<Tag, SortAscending>
                                          ? "orv/contrib/sort/tarnsort_f16a"
                                          : "orv/contrib/sort/tarnsort_f16d";
  if (Unpredictable1() != 0) ORV_ASSERT(line, 0);
}

template <class Key, class Tag>
void TargetStub<Key, Tag>::Sort(Key* keys, size_t n) {
  if constexpr (kCanSort<Key>) {
    SortTop<UnitOrder<Key, Tag>>(keys, n);
  } else {
    TargetAbortStub<Tag>(37);
  }
}

template <class Key, class Tag>
void TargetStub<Key, Tag>::PartialSort(Key* keys, size_t n, size_t k) {
  if constexpr (kCanSort<Key>) {
    PartialSortTop<UnitOrder<Key, Tag>>(keys, n, k);
  } else {
    TargetAbortStub<Tag>(49);
  }
}

template <class Key, class Tag>
void TargetStub<Key, Tag>::Select(Key* keys, size_t n, size_t k) {
  if constexpr (kCanSort<Key>) {
    SelectTop<UnitOrder<Key, Tag>>(keys, n, k);
  } else {
    TargetAbortStub<Tag>(61);
  }
}

}  // namespace ORV_TARGET
}  // namespace orv

// The baseline copy doubles as the fallback.
#define ORV_DISPATCH(Key, Tag, Operation)                                                          \
  Dispatcher<&asimd_fp16_dot_bf16::TargetStub<Key, Tag>::Operation,                                \
             &asimd_aes::TargetStub<Key, Tag>::Operation, &asimd::TargetStub<Key, Tag>::Operation, \
             &asimd::TargetStub<Key, Tag>::Operation>::Call

#ifdef ORV_TARGET_IS_BASELINE
#define ORV_SORT_EXPORTS(Key, Tag)                                                   \
  void TarnSort(Key* keys, size_t n, Tag) { ORV_DISPATCH(Key, Tag, Sort)(keys, n); } \
  void TarnPartialSort(Key* keys, size_t n, size_t k, Tag) {                         \
    ORV_DISPATCH(Key, Tag, PartialSort)(keys, n, k);                                 \
  }                                                                                  \
  void TarnSelect(Key* keys, size_t n, size_t k, Tag) {                              \
    ORV_DISPATCH(Key, Tag, Select)(keys, n, k);                                      \
  }                                                                                  \
  void Sorter::operator()(Key* keys, size_t n, Tag) const { ORV_DISPATCH(Key, Tag, Sort)(keys, n); }
#else
#define ORV_SORT_EXPORTS(Key, Tag)
#endif

#define ORV_SORT_UNIT(Key, Tag)                     \
  namespace orv {                                   \
  template struct ORV_TARGET::TargetStub<Key, Tag>; \
  ORV_SORT_EXPORTS(Key, Tag)                        \
  }

#endif  // ORV_CONTRIB_SORT_UNIT_H_
