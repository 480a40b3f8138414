// MeanSD.cpp - mean and sample standard deviation of a float series.
#include "MeanSD.h"

#include <cmath>

void MeanSD(const float* values, float& mean, float& deviation, int count) {
    if (count <= 0) return;
    long double s = 0.0L;
    long double q = 0.0L;
    for (int i = 0; i < count; ++i) {
        const long double x = values[i];
        s += x;
        q += x * x;
    }
    const long double n = count;
    long double variance = (q - s * s / n) / (n - 1.0L);
    if (variance < 0.0L) variance = 0.0L;
    mean = static_cast<float>(s / n);
    deviation = static_cast<float>(std::sqrt(variance));
}
