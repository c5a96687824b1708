// The vector layer: vec.h, and the few primitives that each architecture supplies in its own way.
//
//   OpaqueVec(v)                  v, with its origin hidden where a compiler would misuse it.
//   Select(mask, a, b)            the lanes of `a` where the mask is set, those of `b` elsewhere.
//   LookupBytes(v, indices)       byte i of the result is byte indices[i] of v; indices are < 16.
//   MaskToRow<Element>(mask)      the mask's row: a number whose bit i says if element i is set.
//                                 Of an element that spans two lanes, only the upper lane counts.
//   CountSetBytes<Element>(mask)  the size of those set elements together.
//   FloatGreater, FloatEqual      IEEE 754 comparisons, in the format that is as wide as a lane.
//                                 The stand-in's FloatGreater is not for half-precision NaNs.
//   FloatMin, FloatMax            one of the operands, bit for bit, with -0 below +0. Not for NaNs.
//
// On AArch64 the last four take 16-bit lanes only in code compiled for half-precision arithmetic.

#ifndef ORV_SIMD_SIMD_H_
#define ORV_SIMD_SIMD_H_

#include "orv/simd/vec.h"

#ifdef __aarch64__
#include "orv/simd/asimd.h"
#else
#include "orv/simd/stand_in.h"
#endif

#endif  // ORV_SIMD_SIMD_H_
