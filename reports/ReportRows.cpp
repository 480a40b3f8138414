// ReportRows.cpp - table rows of the resting, breathing and orthostatic reports.
#include "ReportRows.h"

#include "TextFormat.h"

#include <cmath>

namespace {

constexpr const char* kPower = "ms2/Hz";

/// A value without a result (not finite) is never outside.
bool Outside(double v, float low, float high) { return std::isfinite(v) && (v < low || v > high); }

/// The value in its form, or "---" when it is not a number to show.
std::string Value(const char* format, double value) { return std::isfinite(value) ? FormatText(format, value) : "  ---"; }

/// "(low-high)", followed by "<!>" for a value outside it.
std::string Range(float low, float high, bool outside) {
    return FormatText("(%3.1f-%3.1f)", static_cast<double>(low), static_cast<double>(high)) + (outside ? "<!>" : "");
}

/// "name|unit|value[*]|(low-high)[<!>]|" or, without norms, with `noNormTail`.
std::string TimeRow(const char* name, const char* unit, float value, const NormRanges* norms, int entry,
                    const char* noNormTail) {
    // With limits 60 to 80, a mean heart rate of 95.2 gives "Mean HR|bpm| 95.2*|(60.0-80.0)<!>|".
    // A NaN shows dashes and gets neither mark, but its range is still printed. Both forms have
    // four cells, so a row fits its heading with or without norms.
    const std::string v = Value("%5.1f", value);
    if (!norms) return FormatText("%s|%s|%s|%s|", name, unit, v.c_str(), noNormTail);
    const float low = norms->low[entry], high = norms->high[entry];
    const bool outside = Outside(value, low, high);
    return FormatText("%s|%s|%s%s|%s|", name, unit, v.c_str(), outside ? "*" : "", Range(low, high, outside).c_str());
}

// The limits are logarithms, so the ln is compared and not the power itself. The comparison uses
// the unrounded ln: a power of 1053.6 has ln 6.96, prints as "7.0", and is still marked against a
// low limit of 7.0.
std::string PowerRow(const char* name, const char* unit, float value, const NormRanges* norms, int entry) {
    // A power of 0 gives minus infinity and a negative one NaN. Both count as not finite, so the
    // Ln cell shows dashes without a mark while the power cell still shows its number.
    const float lnValue = static_cast<float>(std::log(static_cast<double>(value)));
    const std::string v = Value("%5.1f", value), ln = Value("%3.1f", lnValue);
    // Four cells without norms, five with them. The headings in RestingFrequencyRows change in the
    // same way, and the two must stay in step because ParseTable rejects a table with uneven rows.
    if (!norms) return FormatText("%s|%s|%s|%s|", name, unit, v.c_str(), ln.c_str());
    const float low = norms->low[entry], high = norms->high[entry];
    const bool outside = Outside(lnValue, low, high);
    return FormatText("%s|%s|%s|%s%s|%s|", name, unit, v.c_str(), ln.c_str(), outside ? "*" : "",
                      Range(low, high, outside).c_str());
}

/// fmt holds one "%5.1f".
std::string Plain(const char* fmt, float value) {
    // The format must contain exactly "%5.1f". Without it, find returns npos and replace throws
    // std::out_of_range as soon as a value is not finite.
    if (std::isfinite(value)) return FormatText(fmt, static_cast<double>(value));
    std::string text = fmt;
    text.replace(text.find("%5.1f"), 5, "  ---");
    // The text still goes through FormatText after the dashes are in, so that a "%%" in a row name
    // comes out as a single percent sign. No placeholder is left to use the 0.0.
    return FormatText(text.c_str(), 0.0);
}

}  // namespace

// One heading, four value rows and three blank rows make eight, the same height as the frequency
// table. Each row has four cells in both the norm and the no-norm form.
std::vector<std::string> RestingTimeRows(const HrvResults& r, const NormRanges* norms) {
    std::vector<std::string> rows;
    rows.push_back(norms ? " |Unit|Record|Ref.|" : " |Unit|Record|   |");
    rows.push_back(TimeRow("Mean HR", "bpm", r.meanHeartRate, norms, NORM_HEART_RATE, " "));
    // Mean RR is not compared with a norm, so it goes through Plain and shows a dash cell where
    // the other rows have their range.
    rows.push_back(norms ? Plain("Mean RR|ms|%5.1f| - - - |", r.meanRR) : Plain("Mean RR|ms|%5.1f| |", r.meanRR));
    rows.push_back(TimeRow("SDNN", "ms", r.sdnn, norms, NORM_SDNN, " - - - "));
    rows.push_back(TimeRow("RMS-SD", "ms", r.rmssd, norms, NORM_RMSSD, " - - - "));
    for (int i = 0; i < 3; ++i) rows.push_back(" | | | |");
    return rows;
}

std::vector<std::string> RestingFrequencyRows(const HrvResults& r, const NormRanges* norms) {
    std::vector<std::string> rows;
    rows.push_back(norms ? " |Unit|Record|Ln|Ref.(Ln)|" : " |Unit|Record|Ln|");
    rows.push_back(PowerRow("Total Power", kPower, r.totalPower, norms, NORM_TOTAL_POWER));
    rows.push_back(PowerRow("VLF", kPower, r.vlfPower, norms, NORM_VLF));
    rows.push_back(PowerRow("LF", kPower, r.lfPower, norms, NORM_LF));
    rows.push_back(PowerRow("HF", kPower, r.hfPower, norms, NORM_HF));
    // The normalised values have neither a logarithm nor a range. Their blank and dash cells keep
    // the row at five cells with norms and at four without.
    rows.push_back(norms ? Plain("LF norm|n.u.|%5.1f| | - - - |", r.lfNormalised)
                         : Plain("LF norm|n.u.|%5.1f| |", r.lfNormalised));
    rows.push_back(norms ? Plain("HF norm|n.u.|%5.1f| | - - - |", r.hfNormalised)
                         : Plain("HF norm|n.u.|%5.1f| |", r.hfNormalised));
    // The ratio is also judged by its logarithm: 0.5 shows an Ln of -0.7, and the limits of this
    // entry must be ln values too. The unit cell is a space because a ratio has no unit.
    rows.push_back(PowerRow("LF / HF", " ", r.lfHfRatio, norms, NORM_LF_HF));
    return rows;
}

std::vector<std::string> BreathingHeartRateRows(const BreathingResults& r) {
    return {"Parameter|Unit|Value|   |",
            Plain("HR min|beats/min|%5.1f| |", r[BRTH_MIN_HR]),
            Plain("HR max|beats/min|%5.1f| |", r[BRTH_MAX_HR]),
            Plain("SD of HR|beats/min|%5.1f| |", r[BRTH_SD_HR]),
            Plain("Max Variance of HR|beats/min|%5.1f| |", r[BRTH_MAX_HR_SWING]),
            Plain("Mean Variance of HR|beats/min|%5.1f|  |", r[BRTH_MEAN_HR_SWING]),
            Plain("E / I Ratio|a.u.|%5.1f|  |", r[BRTH_EI_RATIO])};
}

// The blank last row brings this table to seven rows, as many as the heart-rate table of the same
// report.
std::vector<std::string> BreathingIntervalRows(const BreathingResults& r) {
    return {"Parameter|Unit|Value|   |",
            Plain("RR min|ms|%5.1f| |", r[BRTH_MIN_RR]),
            Plain("RR max|ms|%5.1f| |", r[BRTH_MAX_RR]),
            Plain("SD of RR|ms|%5.1f| |", r[BRTH_SD_RR]),
            Plain("Max Variance of RR|ms|%5.1f| |", r[BRTH_RR_SWING]),
            Plain("Mean Variance of RR|ms|%5.1f| |", r[BRTH_MEAN_RR_SWING]),
            " | | | |"};
}

std::vector<std::string> OrthostaticHeartRateRows(const StandingResults& r) {
    // The two time values are seconds.
    return {"Parameter|Unit|Value|   |",
            Plain("HR min|beats/min|%5.1f| |", r[STND_MIN_HR]),
            Plain("HR max|beats/min|%5.1f| |", r[STND_MAX_HR]),
            Plain("Time HR Max|s|%5.1f| |", r[STND_TIME_TO_MAX_HR]),
            Plain("Time HR - 75%%|s|%5.1f| |", r[STND_RECOVERY_TIME]),
            Plain("30 : 15 Ratio|a.u.|%5.1f|  |", r[STND_RATIO_30_15_HR])};
}

// Three blank rows fill this table up to the six rows of the orthostatic heart-rate table.
std::vector<std::string> OrthostaticIntervalRows(const StandingResults& r) {
    return {"Parameter|Unit|Value|   |",
            Plain("RR min|ms|%5.1f| |", r[STND_MIN_RR]),
            Plain("RR max|ms|%5.1f| |", r[STND_MAX_RR]),
            " | | | |", " | | | |", " | | | |"};
}
