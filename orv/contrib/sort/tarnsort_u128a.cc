/*
 * Builds ascending uint128_t sorting, whose arrays must be 16-byte aligned.
 */
#include "orv/contrib/sort/unit.h"

ORV_SORT_UNIT(uint128_t, SortAscending)
