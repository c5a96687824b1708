/*
 * Builds ascending K64V64 sorting, where equal keys may swap their records.
 */
#include "orv/contrib/sort/unit.h"

ORV_SORT_UNIT(K64V64, SortAscending)
