// GraphMath.h - the arithmetic both graphs share.
//
// Every value that becomes a pixel goes through TruncPixel, which computes in
// double and saturates instead of overflowing; callers test IsDrawable first
// so that a non-finite value is never drawn.
#ifndef TAVIMO_APP_GRAPHMATH_H
#define TAVIMO_APP_GRAPHMATH_H

#include "GdiGeometry.h"

#include <cstdint>

/// A value that can be placed (finite).
bool IsDrawable(double value);
/// trunc(value) as a pixel coordinate, saturated to +-2^30; NaN gives 0.
int TruncPixel(double value);
/// value moved into [low, high].
int ClampInt(int value, int low, int high);
/// The y of value v on a vertical scale: bottom - trunc((v - min) * scale + 0.5),
/// clamped into [plot top, plot bottom].
int ValueToY(double v, double min, double scale, const Rect& plot);
/// |position| without overflow for INT32_MIN.
int64_t Magnitude64(int32_t position);

/// Rounds a heart-rate axis range: the new minimum is the largest multiple of
/// 5 strictly below the old one (0 when it is 0 or less); with u = 2 below a
/// maximum of 11, else 5, the new maximum is min + divisions x (u + 5k) for
/// the smallest k >= 0 that reaches the old maximum (0 when it is 0 or less).
/// Nothing changes for null pointers, non-finite values or divisions < 1.
void CalcNiceAxisRange(float* min, float* max, int divisions);

#endif
