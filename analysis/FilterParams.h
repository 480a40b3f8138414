// FilterParams.h - the parameter record of CIirFilter::SetParameters.
#ifndef TAVIMO_ANALYSIS_FILTERPARAMS_H
#define TAVIMO_ANALYSIS_FILTERPARAMS_H

/// Prototype kinds: 0 and 1 pass the input unchanged; 2, 3 and 5 Butterworth;
/// 4 elliptic (1 dB ripple, 60 dB attenuation).
enum FilterKind { FILTER_NONE = 0, FILTER_PASS = 1, FILTER_BUTTERWORTH = 2, FILTER_BUTTERWORTH_3 = 3,
                  FILTER_ELLIPTIC = 4, FILTER_BUTTERWORTH_5 = 5 };

/// Band kinds and the edges each one uses.
enum FilterBand { BAND_NONE = 0, BAND_LOW_PASS = 1 /* high */, BAND_BAND_PASS = 2 /* low, high */,
                  BAND_HIGH_PASS = 3 /* low */, BAND_BAND_STOP = 4 /* low, high */ };

/// Six 32-bit values, in this order.
struct FilterParams {
    int kind = FILTER_PASS;
    int band = BAND_LOW_PASS;
    int order = 2;              ///< order of the low-pass prototype
    float low = 10.0f;          ///< lower edge, Hz
    float high = 1000.0f;       ///< upper edge, Hz
    float transition = 10.0f;   ///< transition band width, Hz (elliptic only)
};
static_assert(sizeof(FilterParams) == 24, "six 32-bit values");

#endif
