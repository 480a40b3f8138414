// LinFit.cpp - least-squares straight line y = intercept + slope x.
#include "LinFit.h"

#include "ExactSums.h"

#include <cmath>

namespace {

/// Slope and intercept from the sums (see LinFit.h).
void LineFromSums(long double sx, long double sy, long double sxx, long double sxy, long double n,
                  long double& slope, long double& intercept) {
    const long double ssxx = sxx - sx * sx / n;
    const long double ssxy = sxy - sx * sy / n;
    slope = ssxy / ssxx;
    intercept = (sy * sxx - sx * sxy) / (n * ssxx);
}

/// The line from the five sums (see LinFit.h).
void FitFromSums(long double sx, long double sy, long double sxx, long double syy, long double sxy, int count,
                 float& slope, float& intercept, float& correlation, float& slopeError, float& interceptError) {
    const long double n = count;
    const long double ssxx = sxx - sx * sx / n;
    const long double ssxy = sxy - sx * sy / n;
    const long double ssyy = syy - sy * sy / n;
    long double b = 0.0L, a = 0.0L;
    LineFromSums(sx, sy, sxx, sxy, n, b, a);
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

/// Sx and Sxx of x[i] = i: sums of whole numbers below 2^64, exact in extended
/// precision, so the closed forms equal the running sums of LinFit bit for bit.
void IndexSums(int count, long double& sx, long double& sxx) {
    const long double n = count;
    sx = n * (n - 1.0L) / 2.0L;
    sxx = (n - 1.0L) * n * (2.0L * n - 1.0L) / 6.0L;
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
    long double sx = 0.0L, sxx = 0.0L;
    IndexSums(count, sx, sxx);
    long double sy = 0.0L, syy = 0.0L, sxy = 0.0L;
    for (int i = 0; i < count; ++i) {
        const long double yi = y[i];
        sy += yi;
        syy += yi * yi;
        sxy += static_cast<long double>(i) * yi;
    }
    FitFromSums(sx, sy, sxx, syy, sxy, count, slope, intercept, correlation, slopeError, interceptError);
}

void LineAgainstIndex(const float* y, float& slope, float& intercept, int count) {
    if (count <= 0) return;
    long double sx = 0.0L, sxx = 0.0L;
    IndexSums(count, sx, sxx);
    long double sy = 0.0L, sxy = 0.0L;
    // Sy and Sxy from exact double sums when the bounds allow (see ExactSums.h).
    double sum = 0.0, products = 0.0;
    if (ExactSumAndIndexProducts(y, count, sum, products)) {
        sy = sum;
        sxy = products;
    } else {
        for (int i = 0; i < count; ++i) {
            const long double yi = y[i];
            sy += yi;
            sxy += static_cast<long double>(i) * yi;
        }
    }
    long double b = 0.0L, a = 0.0L;
    LineFromSums(sx, sy, sxx, sxy, count, b, a);
    slope = static_cast<float>(b);
    intercept = static_cast<float>(a);
}
