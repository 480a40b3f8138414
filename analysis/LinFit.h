// LinFit.h - least-squares straight line y = intercept + slope x.
#ifndef TAVIMO_ANALYSIS_LINFIT_H
#define TAVIMO_ANALYSIS_LINFIT_H

/// Least-squares line through (x[i], y[i]), i = 0 .. count-1. Sums Sx, Sy,
/// Sxx, Syy, Sxy are kept in extended precision:
///   SSxx = Sxx - Sx^2 / n, SSxy = Sxy - Sx Sy / n, SSyy = Syy - Sy^2 / n
///   slope = SSxy / SSxx, intercept = (Sy Sxx - Sx Sxy) / (n SSxx)
///   SSE = Syy - intercept Sy - slope Sxy, s = sqrt(SSE / (n - 2))
///   slopeError = s / sqrt(SSxx), interceptError = slopeError sqrt(Sxx / n)
///   correlation = SSxy / sqrt(SSxx SSyy)
/// An SSE that rounds below 0 (a perfect fit) is taken as 0.
/// With count <= 0 all outputs keep their values. Degenerate input (one point,
/// two points, constant x or y) gives infinities or NaNs as they come out.
void LinFit(const float* x, const float* y, float& slope, float& intercept, float& correlation,
            float& slopeError, float& interceptError, int count);
/// LinFit with x[i] = i, the same results without reading x.
void LinFitAgainstIndex(const float* y, float& slope, float& intercept, float& correlation, float& slopeError,
                        float& interceptError, int count);
/// The slope and intercept of LinFitAgainstIndex alone, bit for bit the same.
void LineAgainstIndex(const float* y, float& slope, float& intercept, int count);

#endif
