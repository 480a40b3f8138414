// FrequencyBand.h - one row of the frequency band list and how the list is built.
#ifndef TAVIMO_ANALYSIS_FREQUENCYBAND_H
#define TAVIMO_ANALYSIS_FREQUENCYBAND_H

#include <string>
#include <vector>

/// A spectral line of frequency f belongs to the band when low <= f < high
/// (single-precision comparison).
struct FrequencyBand {
    std::string name;
    float lowHz = 0.0f;
    float highHz = 0.0f;
    float power = 0.0f;  ///< sum of the band's lines, filled by CHrvAnalysis::BandPowers
};

/// Appends one band with power 0.
void AddFrequencyBand(std::vector<FrequencyBand>& bands, const std::string& name, float lowHz, float highHz);

/// Appends the four bands of the analysis, in this order: "HF" 0.15-0.4 Hz,
/// "LF" 0.04-0.15 Hz, "VLF" 0.0033-0.04 Hz, "TP" 0-0.4 Hz (includes 0 Hz).
void AddHrvFrequencyBands(std::vector<FrequencyBand>& bands);

#endif
