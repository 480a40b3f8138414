// FrequencyBand.cpp - building the frequency band list.
#include "FrequencyBand.h"

// Appends rows to the caller's band list, singly or as the fixed set.
void AddFrequencyBand(std::vector<FrequencyBand>& bands, const std::string& name, float lowHz, float highHz) {
    bands.push_back(FrequencyBand{name, lowHz, highHz, 0.0f});
}

// Nothing is cleared first, so a second call adds the set again.
void AddHrvFrequencyBands(std::vector<FrequencyBand>& bands) {
    AddFrequencyBand(bands, "HF", 0.15f, 0.4f);
    AddFrequencyBand(bands, "LF", 0.04f, 0.15f);
    AddFrequencyBand(bands, "VLF", 0.0033f, 0.04f);
    AddFrequencyBand(bands, "TP", 0.0f, 0.4f);
}
