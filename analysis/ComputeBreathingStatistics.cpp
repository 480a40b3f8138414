// ComputeBreathingStatistics.cpp - the measures of a metronomic breathing part.
#include "ComputeBreathingStatistics.h"

#include <cmath>

namespace {

// Turns the R-R intervals of a breathing part into heart-rate measures and a list of cycles.
// Usable intervals are first compacted into beats that remember their place in the input, and one
// pass over them gives the sums and the rate extremes. DetectCycles takes those extremes as seeds,
// so it has to run after that pass. Its cycles are then paired with new minima, and only
// afterwards are swings and ratios taken and beat positions turned back into input indexes.
struct Beat {
    double hr;  // 1/min
    double rr;  // ms
    int index;  // into the R-R intervals
};

/// One cycle while it is detected: rates and indexes into the beat list.
struct Cycle {
    double max;
    double min;
    // Both indexes count compacted beats, so after a skipped interval they run behind the input's
    // indexes.
    size_t maxBeat;
    size_t minBeat;
};

/// The strongest line below 0.5 Hz (strictly greater than the best so far,
/// starting from 0); 0 Hz when there is none.
float BreathingFrequency(const std::vector<SpectrumPoint>& spectrum) {
    float best = 0.0f;
    float frequency = 0.0f;
    for (const SpectrumPoint& p : spectrum) {
        // The two tests stand together so that a stronger line at or above 0.5 Hz cannot raise
        // best and hide a weaker line below it.
        if (p.power > best && p.frequency < 0.5f) {
            best = p.power;
            frequency = p.frequency;
        }
    }
    return frequency;
}

/// The alternating minimum / maximum search over the beats; appends closed
/// cycles (minimum as found before the maximum).
void DetectCycles(const std::vector<Beat>& beats, double lowestHr, double highestHr, std::vector<Cycle>& cycles) {
    const size_t n = beats.size();
    bool minSearch = true;
    // Each extreme starts at the opposite end of the whole range, so the first beat inside the
    // range moves it. With rates 70, 60, 65, 75, 80, 72, 66, 62 the minimum 60 is confirmed at i =
    // 2 and the maximum 80 at i = 5, which closes one cycle; the minimum search after it stays
    // open and adds nothing.
    Cycle run{lowestHr, highestHr, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        bool moved = false;
        for (size_t j = i; j < i + 3 && j < n; ++j) {
            if (minSearch && beats[j].hr < run.min) {
                run.min = beats[j].hr;
                run.minBeat = j;
                moved = true;
                break;
            }
            if (!minSearch && beats[j].hr > run.max) {
                run.max = beats[j].hr;
                run.maxBeat = j;
                moved = true;
                break;
            }
        }
        // The last two positions lack a full window and confirm nothing, so an extreme still open
        // at the end is dropped.
        if (moved || i + 2 >= n) continue;
        if (minSearch) {
            minSearch = false;
        } else {
            cycles.push_back(run);
            run = Cycle{lowestHr, highestHr, 0, 0};
            minSearch = true;
        }
    }
}

}  // namespace

void ComputeBreathingStatistics(const std::vector<int16_t>& rrMs, const std::vector<SpectrumPoint>& spectrum,
                                BreathingResults& results, std::vector<BreathingCycle>& cycles) {
    results = BreathingResults{};
    cycles.clear();

    std::vector<Beat> beats;
    beats.reserve(rrMs.size());
    for (size_t i = 0; i < rrMs.size(); ++i)
        if (rrMs[i] > 0) beats.push_back(Beat{60000.0 / rrMs[i], static_cast<double>(rrMs[i]), static_cast<int>(i)});
    if (beats.empty()) return;
    const size_t n = beats.size();

    // Set only after the empty check, so without a usable beat the frequency stays 0 whatever the
    // spectrum holds.
    results[BRTH_FREQUENCY] = BreathingFrequency(spectrum);

    double sumHr = 0.0, sumRr = 0.0;
    double lowestHr = beats[0].hr, highestHr = beats[0].hr;
    for (const Beat& b : beats) {
        sumHr += b.hr;
        sumRr += b.rr;
        if (b.hr < lowestHr) lowestHr = b.hr;
        if (b.hr > highestHr) highestHr = b.hr;
    }
    const double meanHr = sumHr / n;
    const double meanRr = sumRr / n;
    results[BRTH_MEAN_HR] = static_cast<float>(meanHr);
    results[BRTH_MEAN_RR] = static_cast<float>(meanRr);

    // SD(HR) = sqrt(sum((HR - mean HR)^2) / (n - 1)), likewise for RR.
    if (n > 1) {
        double sqHr = 0.0, sqRr = 0.0;
        for (const Beat& b : beats) {
            sqHr += (b.hr - meanHr) * (b.hr - meanHr);
            sqRr += (b.rr - meanRr) * (b.rr - meanRr);
        }
        results[BRTH_SD_HR] = static_cast<float>(std::sqrt(sqHr / (n - 1)));
        results[BRTH_SD_RR] = static_cast<float>(std::sqrt(sqRr / (n - 1)));
    }

    std::vector<Cycle> found;
    DetectCycles(beats, lowestHr, highestHr, found);
    if (found.empty()) return;

    // Pair every maximum with the minimum that follows it.
    for (size_t c = 0; c + 1 < found.size(); ++c) {
        // Working forward in place is sound because entry c + 1 still holds its own earlier
        // minimum when it is read. A lone cycle skips this and the next step and keeps the minimum
        // found before its maximum.
        found[c].min = found[c + 1].min;
        found[c].minBeat = found[c + 1].minBeat;
    }
    if (found.size() >= 2) {
        Cycle& last = found.back();
        // Starting from the maximum itself leaves a swing of 0 when no later beat is slower.
        last.min = last.max;
        last.minBeat = last.maxBeat;
        for (size_t k = last.maxBeat + 1; k < n; ++k) {
            if (beats[k].hr < last.min) {
                last.min = beats[k].hr;
                last.minBeat = k;
            }
        }
    }

    // swing = max - min; R-R swing = 60000 / min - 60000 / max.
    double smallestMin = found[0].min, largestMax = found[0].max;
    double largestSwing = found[0].max - found[0].min;
    // A cycle between 80 and 60 per minute has an R-R swing of 1000 - 750 = 250 ms.
    double rrSwingOfLargest = 60000.0 / found[0].min - 60000.0 / found[0].max;
    double largestRatio = found[0].max / found[0].min;
    double sumSwing = 0.0, sumRrSwing = 0.0;
    for (const Cycle& c : found) {
        const double swing = c.max - c.min;
        const double rrSwing = 60000.0 / c.min - 60000.0 / c.max;
        if (c.min < smallestMin) smallestMin = c.min;
        if (c.max > largestMax) largestMax = c.max;
        if (swing >= largestSwing) {  // the later cycle on ties
            largestSwing = swing;
            rrSwingOfLargest = rrSwing;
        }
        if (c.max / c.min > largestRatio) largestRatio = c.max / c.min;
        sumSwing += swing;
        sumRrSwing += rrSwing;
        cycles.push_back(BreathingCycle{static_cast<float>(c.max), static_cast<float>(c.min),
                                        beats[c.maxBeat].index, beats[c.minBeat].index});
    }
    const double count = static_cast<double>(found.size());
    // These extremes come from the paired cycles, not from all beats, so a beat outside them has
    // no influence.
    results[BRTH_MIN_HR] = static_cast<float>(smallestMin);
    results[BRTH_MAX_HR] = static_cast<float>(largestMax);
    results[BRTH_MAX_HR_SWING] = static_cast<float>(largestSwing);
    results[BRTH_RR_SWING] = static_cast<float>(rrSwingOfLargest);
    results[BRTH_MEAN_HR_SWING] = static_cast<float>(sumSwing / count);
    results[BRTH_MEAN_RR_SWING] = static_cast<float>(sumRrSwing / count);
    results[BRTH_EI_RATIO] = static_cast<float>(largestRatio + 0.0005);
    // The reciprocal swaps the ends: the fastest rate gives the shortest interval.
    results[BRTH_MIN_RR] = static_cast<float>(60000.0 / largestMax);
    results[BRTH_MAX_RR] = static_cast<float>(60000.0 / smallestMin);
}
