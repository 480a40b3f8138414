// QrsFiducial.h - one point of the QRS complex on a band-passed ECG.
//
// A detector finds a beat somewhere on a slope of the R wave; these place it
// on the extremum of the band-passed signal in the QRS polarity, so that every
// beat of a record is measured from the same point.
#ifndef TAVIMO_ANALYSIS_QRSFIDUCIAL_H
#define TAVIMO_ANALYSIS_QRSFIDUCIAL_H

#include <vector>

/// Half width of the search window around a detection: 60 ms, at least one sample.
int QrsHalfWidth(int sampleRate);

/// +1 when the band-passed QRS around centre rises higher than it falls, else -1.
int QrsSign(const std::vector<double>& bandPassed, int centre, int halfWidth);

/// Index of the extremum of sign x bandPassed within centre +- halfWidth
/// (clipped to the signal; the first on ties). centre must lie in the signal.
int QrsFiducial(const std::vector<double>& bandPassed, int centre, int halfWidth, int sign);

#endif
