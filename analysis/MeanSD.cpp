// MeanSD.cpp - mean and sample standard deviation of a float series.
#include "MeanSD.h"

#include "ExactSums.h"

#include <cmath>

namespace {
/// S and Q in extended precision: from exact double sums when the series
/// allows it (R-R intervals in whole milliseconds always do), else running.
void Sums(const float* values, int count, long double& s, long double& q) {
    double sum = 0.0, squares = 0.0;
    if (ExactSumAndSquares(values, count, sum, squares)) {
        s = sum;
        q = squares;
        return;
    }
    s = 0.0L;
    q = 0.0L;
    for (int i = 0; i < count; ++i) {
        const long double x = values[i];
        s += x;
        q += x * x;
    }
}
}  // namespace

void MeanSD(const float* values, float& mean, float& deviation, int count) {
    if (count <= 0) return;
    long double s = 0.0L;
    long double q = 0.0L;
    Sums(values, count, s, q);
    const long double n = count;
    long double variance = (q - s * s / n) / (n - 1.0L);
    if (variance < 0.0L) variance = 0.0L;
    mean = static_cast<float>(s / n);
    deviation = static_cast<float>(std::sqrt(variance));
}
