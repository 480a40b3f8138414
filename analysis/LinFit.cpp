// LinFit.cpp - least-squares straight line y = intercept + slope x.
#include "LinFit.h"

#include <cmath>

namespace {

/// The line from the five sums (see LinFit.h).
void FitFromSums(long double sx, long double sy, long double sxx, long double syy, long double sxy, int count,
                 float& slope, float& intercept, float& correlation, float& slopeError, float& interceptError) {
    const long double n = count;
    const long double ssxx = sxx - sx * sx / n;
    const long double ssxy = sxy - sx * sy / n;
    const long double ssyy = syy - sy * sy / n;
    const long double b = ssxy / ssxx;
    const long double a = (sy * sxx - sx * sxy) / (n * ssxx);
    long double sse = syy - a * sy - b * sxy;
    if (sse < 0.0L) sse = 0.0L;  // a perfect fit may round below 0
    const long double s = std::sqrt(sse / (n - 2.0L));
    const long double seSlope = s / std::sqrt(ssxx);
    slope = static_cast<float>(b);
    intercept = static_cast<float>(a);
    slopeError = static_cast<float>(seSlope);
    interceptError = static_cast<float>(seSlope * std::sqrt(sxx / n));
    correlation = static_cast<float>(ssxy / std::sqrt(ssxx * ssyy));
}

}  // namespace

void LinFit(const float* x, const float* y, float& slope, float& intercept, float& correlation,
            float& slopeError, float& interceptError, int count) {
    if (count <= 0) return;
    long double sx = 0.0L, sy = 0.0L, sxx = 0.0L, syy = 0.0L, sxy = 0.0L;
    for (int i = 0; i < count; ++i) {
        const long double xi = x[i];
        const long double yi = y[i];
        sx += xi;
        sy += yi;
        sxx += xi * xi;
        syy += yi * yi;
        sxy += xi * yi;
    }
    FitFromSums(sx, sy, sxx, syy, sxy, count, slope, intercept, correlation, slopeError, interceptError);
}

void LinFitAgainstIndex(const float* y, float& slope, float& intercept, float& correlation, float& slopeError,
                        float& interceptError, int count) {
    if (count <= 0) return;
    // Sums of whole numbers below 2^64 are exact in extended precision, so the
    // closed forms equal the running sums of LinFit bit for bit.
    const long double n = count;
    const long double sx = n * (n - 1.0L) / 2.0L;
    const long double sxx = (n - 1.0L) * n * (2.0L * n - 1.0L) / 6.0L;
    long double sy = 0.0L, syy = 0.0L, sxy = 0.0L;
    for (int i = 0; i < count; ++i) {
        const long double yi = y[i];
        sy += yi;
        syy += yi * yi;
        sxy += static_cast<long double>(i) * yi;
    }
    FitFromSums(sx, sy, sxx, syy, sxy, count, slope, intercept, correlation, slopeError, interceptError);
}
