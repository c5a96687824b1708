/*
 * Builds descending K32V32 sorting, where records are ordered by key alone.
 */
#include "orv/contrib/sort/unit.h"

ORV_SORT_UNIT(K32V32, SortDescending)
