// The vector layer: vec.h, and the few primitives that each architecture supplies in its own way.
//
//   LookupBytes(v, indices)   byte i of the result is byte indices[i] of v, for indices below 16.
//   MaskToRow<kBytes>(mask)   one bit for each element of kBytes bytes, element 0 in bit 0. An
//                             element may span two lanes, of which only the upper one counts.
//   FloatGreater, FloatEqual  IEEE 754 comparisons in the format that has the width of the lanes.
//   FloatMin, FloatMax        one of the operands, bit for bit, with -0 below +0. Not for NaNs.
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
