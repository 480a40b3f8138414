// QrsFiducial.cpp - the extremum of the band-passed QRS.
#include "QrsFiducial.h"

#include <algorithm>

namespace {

constexpr double kHalfWidthSeconds = 0.060;

struct Window {
    int from, to;  // inclusive
};

// Clips both ends to the signal. An empty signal gives last = -1 and so from > to, which the
// callers test as an empty window.
Window Around(const std::vector<double>& x, int centre, int halfWidth) {
    const int last = static_cast<int>(x.size()) - 1;
    return {std::max(centre - halfWidth, 0), std::min(centre + halfWidth, last)};
}

}  // namespace

// The cast truncates: 128 Hz gives 7.68, so 7 samples; 10 Hz gives 0, raised to 1.
int QrsHalfWidth(int sampleRate) { return std::max(1, static_cast<int>(sampleRate * kHalfWidthSeconds)); }

int QrsSign(const std::vector<double>& bandPassed, int centre, int halfWidth) {
    const Window w = Around(bandPassed, centre, halfWidth);
    if (w.from > w.to) return 1;
    const auto [low, high] = std::minmax_element(bandPassed.begin() + w.from, bandPassed.begin() + w.to + 1);
    // Compares the peak with the depth of the trough: high 3 and low -5 give -1. Equal sizes give
    // +1.
    return *high >= -*low ? 1 : -1;
}

int QrsFiducial(const std::vector<double>& bandPassed, int centre, int halfWidth, int sign) {
    const Window w = Around(bandPassed, centre, halfWidth);
    int best = w.from;
    for (int i = w.from + 1; i <= w.to; ++i)
        if (sign * bandPassed[i] > sign * bandPassed[best]) best = i;
    return w.from > w.to ? centre : best;
}
