// Heap sort, which keeps the worst case at O(n log n) when the pivots have been bad for too long.

#ifndef ORV_CONTRIB_SORT_ENGINE_HEAP_H_
#define ORV_CONTRIB_SORT_ENGINE_HEAP_H_

#include <utility>

#include "orv/contrib/sort/engine/orders.h"

namespace orv::ORV_TARGET {

// Moves a node down until neither child comes after it. Both its subtrees must be heaps.
template <class Order>
void HeapSink(KeyOf<Order>* keys, size_t n, size_t node_index) {
  for (size_t left = 2 * node_index + 1; left < n; left = 2 * node_index + 1) {
    const size_t right = left + 1;
    size_t last = KeyComesAfter<Order>(keys[left], keys[node_index]) ? left : node_index;
    if (right < n) last = KeyComesAfter<Order>(keys[right], keys[last]) ? right : last;
    if (last == node_index) return;
    std::swap(keys[node_index], keys[last]);
    node_index = last;
  }
}

template <class Order>
ORV_NOINLINE void HeapFallback(KeyOf<Order>* keys, size_t n) {
  for (size_t parents = n / 2; parents > 0; --parents) HeapSink<Order>(keys, n, parents - 1);
  for (size_t size = n; size > 1; --size) {
    std::swap(keys[0], keys[size - 1]);
    HeapSink<Order>(keys, size - 1, 0);
  }
}

}  // namespace orv::ORV_TARGET

#endif  // ORV_CONTRIB_SORT_ENGINE_HEAP_H_
