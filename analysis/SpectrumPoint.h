// SpectrumPoint.h - one line of the power spectrum.
#ifndef TAVIMO_ANALYSIS_SPECTRUMPOINT_H
#define TAVIMO_ANALYSIS_SPECTRUMPOINT_H

struct SpectrumPoint {
    float power = 0.0f;      ///< scaled density of the line, ms^2
    float frequency = 0.0f;  ///< Hz
};

#endif
