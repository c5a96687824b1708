/*
 * Defines the Sorter members that sort nothing, and the secure seed hook, whose refusal leads to
 * clock seeding.
 */
#include "orv/contrib/sort/tarnsort.h"
#include "orv/per_target.h"

namespace orv {

Sorter::Sorter() = default;

void Sorter::Delete() {}

void Sorter::Fill24Bytes(const void* /*seed*/, size_t /*seed_size*/, void* /*bytes*/) {}

bool Sorter::HaveFloat64() { return orv::HaveFloat64(); }

bool Fill16BytesSecure(void* /*bytes*/) { return false; }

}  // namespace orv
