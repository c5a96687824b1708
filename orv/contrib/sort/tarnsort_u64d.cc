/*
 * Builds descending uint64_t sorting, with the order fixed at compile time.
 */
#include "orv/contrib/sort/unit.h"

ORV_SORT_UNIT(uint64_t, SortDescending)
