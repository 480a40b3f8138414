// GraphMath.cpp - pixel arithmetic and the heart-rate axis range.
#include "GraphMath.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPixelLimit = 1073741824.0;  // 2^30
}

bool IsDrawable(double value) { return std::isfinite(value); }

int TruncPixel(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::trunc(std::clamp(value, -kPixelLimit, kPixelLimit)));
}

int ClampInt(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

int ValueToY(double v, double min, double scale, const Rect& plot) {
    const int y = plot.bottom - TruncPixel((v - min) * scale + 0.5);
    return ClampInt(y, plot.top, plot.bottom);
}

int64_t Magnitude64(int32_t position) {
    const int64_t p = position;
    return p < 0 ? -p : p;
}

void CalcNiceAxisRange(float* min, float* max, int divisions) {
    if (!min || !max || divisions < 1 || !std::isfinite(*min) || !std::isfinite(*max)) return;
    double low = 0.0;
    if (*min > 0.0f) {
        low = std::floor(*min / 5.0) * 5.0;
        if (low >= *min) low -= 5.0;
    }
    double high = 0.0;
    if (*max > 0.0f) {
        const double u = *max < 11.0f ? 2.0 : 5.0;
        const double d = divisions;
        double k = std::max(0.0, std::ceil(((*max - low) / d - u) / 5.0));
        // The closed form can be one off in floating point; settle it (a few
        // steps at most: beyond 2^53 a step no longer changes k).
        for (int i = 0; i < 3 && k > 0.0 && low + d * (u + 5.0 * (k - 1.0)) >= *max; ++i) k -= 1.0;
        for (int i = 0; i < 3 && low + d * (u + 5.0 * k) < *max; ++i) k += 1.0;
        high = low + d * (u + 5.0 * k);
    }
    *min = static_cast<float>(low);
    *max = static_cast<float>(high);
}
