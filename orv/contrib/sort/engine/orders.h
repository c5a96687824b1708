// All that the engine knows about a key type and a direction. An order supplies:
//
//   Key, Lane                    the caller's type, and the lanes that vectors of it are cut into.
//   ComesAfter, Equals           masks from two vectors. Where a key spans two lanes, only the
//                                upper one of the mask counts.
//   FirstOfTwo, LastOfTwo        the earlier and the later key at each position of two vectors.
//   PrevKey                      the key just before a key. Ascending orders also have NextKey.
//   kFirstInOrder, kLastInOrder  the two ends.
//   kHasValue                    whether a key carries a value that the order ignores.
//   kHasNaNs                     whether some bit patterns lie outside the order; see nans.h.
//   Whole                        an order that moves all of a key's bits together.

#ifndef ORV_CONTRIB_SORT_ENGINE_ORDERS_H_
#define ORV_CONTRIB_SORT_ENGINE_ORDERS_H_

#include <limits>

#include "orv/base.h"
#include "orv/contrib/sort/engine/width.h"

namespace orv::ORV_TARGET {

template <class Integer>
struct IntegerOrder {
  using Key = Integer;
  using Lane = Integer;
  using Whole = IntegerOrder;
  static constexpr bool kHasValue = false;
  static constexpr bool kHasNaNs = false;
  static constexpr Key kFirstInOrder = std::numeric_limits<Key>::min();
  static constexpr Key kLastInOrder = std::numeric_limits<Key>::max();

  static ORV_INLINE auto ComesAfter(auto a, auto b) { return Greater(a, b); }
  static ORV_INLINE auto Equals(auto a, auto b) { return Equal(a, b); }
  static ORV_INLINE auto FirstOfTwo(auto a, auto b) { return Min(a, b); }
  static ORV_INLINE auto LastOfTwo(auto a, auto b) { return Max(a, b); }

  static Key PrevKey(Key key) { return static_cast<Key>(key - 1); }
  static Key NextKey(Key key) { return static_cast<Key>(key + 1); }
};

// The zeros are one key, which only FirstOfTwo and LastOfTwo tell apart. NaNs never get here.
template <class Float, Unsigned<sizeof(Float)> kInfinity>
struct FloatOrder {
  using Key = Float;
  using Lane = Unsigned<sizeof(Float)>;
  using Whole = FloatOrder;
  static constexpr bool kHasValue = false;
  static constexpr bool kHasNaNs = true;
  static constexpr Lane kSign = Lane{1} << (8 * sizeof(Lane) - 1);
  static constexpr Key kFirstInOrder = BitCast<Key, Lane>(kSign | kInfinity);
  static constexpr Key kLastInOrder = BitCast<Key>(kInfinity);
  static constexpr Key kTailNaN = BitCast<Key, Lane>(kSign - 1);

  static ORV_INLINE auto ComesAfter(auto a, auto b) { return FloatGreater(a, b); }
  static ORV_INLINE auto Equals(auto a, auto b) { return FloatEqual(a, b); }
  static ORV_INLINE auto FirstOfTwo(auto a, auto b) { return FloatMin(a, b); }
  static ORV_INLINE auto LastOfTwo(auto a, auto b) { return FloatMax(a, b); }

  static Key PrevKey(Key key) { return BitCast<Key>(StepDown(BitCast<Lane>(key))); }
  static Key NextKey(Key key) {
    return BitCast<Key, Lane>(kSign ^ StepDown(kSign ^ BitCast<Lane>(key)));
  }

 private:
  static Lane StepDown(Lane bits) {
    const Lane magnitude = bits & (kSign - 1);
    const bool positive = bits == magnitude && magnitude != 0;
    return static_cast<Lane>(positive ? bits - 1 : kSign | (magnitude + (magnitude != kInfinity)));
  }
};

// A 128-bit key fills a vector, with `lo` in lane 0 and `hi` in lane 1. These comparisons leave
// their answer in lane 1.
using Vec128 = Vec<uint64_t>;

ORV_INLINE Vec128 SpreadLo(Vec128 v) { return EvenBlocks<sizeof(uint64_t)>(v, v); }
ORV_INLINE Vec128 SpreadHi(Vec128 v) { return OddBlocks<sizeof(uint64_t)>(v, v); }

ORV_INLINE Vec128 Greater128(Vec128 a, Vec128 b) {
  return Select(Equal(a, b), SpreadLo(Greater(a, b)), Greater(a, b));
}

ORV_INLINE Vec128 Equal128(Vec128 a, Vec128 b) { return Equal(a, b) & SpreadLo(Equal(a, b)); }

struct Uint128Order {
  using Key = uint128_t;
  using Lane = uint64_t;
  using Whole = Uint128Order;
  static constexpr bool kHasValue = false;
  static constexpr bool kHasNaNs = false;
  static constexpr Key kFirstInOrder = {0, 0};
  static constexpr Key kLastInOrder = {~Lane{0}, ~Lane{0}};

  static ORV_INLINE auto ComesAfter(auto a, auto b) { return Greater128(a, b); }
  static ORV_INLINE auto Equals(auto a, auto b) { return Equal128(a, b); }
  static ORV_INLINE auto FirstOfTwo(auto a, auto b) {
    return Select(SpreadHi(Greater128(a, b)), b, a);
  }
  static ORV_INLINE auto LastOfTwo(auto a, auto b) {
    return Select(SpreadHi(Greater128(a, b)), a, b);
  }

  static Key PrevKey(Key key) { return {key.lo - 1, key.hi - (key.lo == 0)}; }
  static Key NextKey(Key key) { return {key.lo + 1, key.hi + (key.lo + 1 == 0)}; }
};

// A record is two lanes with the key in the upper one, so the lane-wise operations of its key type
// serve as they are. FirstOfTwo and LastOfTwo then mix up the values, which is harmless in samples;
// the caller's records are only ever exchanged by Whole, as integers of twice the width.
template <class Record, class WholeOrder>
struct RecordOrder : IntegerOrder<decltype(Record::key)> {
  using Key = Record;
  using Whole = WholeOrder;
  static constexpr bool kHasValue = true;
  static constexpr Key kFirstInOrder = BitCast<Key>(Whole::kFirstInOrder);
  static constexpr Key kLastInOrder = BitCast<Key>(Whole::kLastInOrder);

  static Key PrevKey(Key record) { return {record.value, record.key - 1}; }
  static Key NextKey(Key record) { return {record.value, record.key + 1}; }
};

// Descending is ascending with the operands exchanged.
template <class Ascending>
struct Reversed : Ascending {
  using Key = typename Ascending::Key;
  using Whole = Reversed<typename Ascending::Whole>;
  static constexpr Key kFirstInOrder = Ascending::kLastInOrder;
  static constexpr Key kLastInOrder = Ascending::kFirstInOrder;

  static ORV_INLINE auto ComesAfter(auto a, auto b) { return Ascending::ComesAfter(b, a); }
  static ORV_INLINE auto FirstOfTwo(auto a, auto b) { return Ascending::LastOfTwo(a, b); }
  static ORV_INLINE auto LastOfTwo(auto a, auto b) { return Ascending::FirstOfTwo(a, b); }

  static Key PrevKey(Key key) { return Ascending::NextKey(key); }
  // The inherited one would step the wrong way.
  static Key NextKey(Key key) = delete;
};

// The ascending order of each key type.
template <class Key>
struct AscendingOrder : std::type_identity<IntegerOrder<Key>> {};
template <>
struct AscendingOrder<float16_t> : std::type_identity<FloatOrder<float16_t, 0x7C00>> {};
template <>
struct AscendingOrder<float> : std::type_identity<FloatOrder<float, 0x7F80'0000>> {};
template <>
struct AscendingOrder<double> : std::type_identity<FloatOrder<double, 0x7FF0'0000'0000'0000>> {};
template <>
struct AscendingOrder<uint128_t> : std::type_identity<Uint128Order> {};
template <>
struct AscendingOrder<K32V32> : std::type_identity<RecordOrder<K32V32, IntegerOrder<uint64_t>>> {};
template <>
struct AscendingOrder<K64V64> : std::type_identity<RecordOrder<K64V64, Uint128Order>> {};

template <class Key, bool kAscending>
using OrderFor = std::conditional_t<kAscending, typename AscendingOrder<Key>::type,
                                    Reversed<typename AscendingOrder<Key>::type>>;

template <class Order>
using KeyOf = typename Order::Key;
template <class Order>
using VecOf = Vec<typename Order::Lane>;

template <class Order>
ORV_INLINE VecOf<Order> LoadKeys(const KeyOf<Order>* keys) {
  return Load<VecOf<Order>>(keys);
}

template <class Order>
ORV_INLINE VecOf<Order> BroadcastKey(KeyOf<Order> key) {
  return Broadcast<VecOf<Order>>(key);
}

// The comparisons of single keys. Lane 1 is a whole key or the upper lane of one, and compilers
// reduce the rest to scalar code where that is shorter.
template <class Order>
ORV_INLINE bool KeyComesAfter(KeyOf<Order> a, KeyOf<Order> b) {
  return Order::ComesAfter(BroadcastKey<Order>(a), BroadcastKey<Order>(b))[1] != 0;
}

template <class Order>
ORV_INLINE bool KeyEquals(KeyOf<Order> a, KeyOf<Order> b) {
  return Order::Equals(BroadcastKey<Order>(a), BroadcastKey<Order>(b))[1] != 0;
}

}  // namespace orv::ORV_TARGET

#endif  // ORV_CONTRIB_SORT_ENGINE_ORDERS_H_
