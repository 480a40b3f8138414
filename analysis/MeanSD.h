// MeanSD.h - mean and sample standard deviation of a float series.
#ifndef TAVIMO_ANALYSIS_MEANSD_H
#define TAVIMO_ANALYSIS_MEANSD_H

/// Mean and sample standard deviation of values[0 .. count-1].
///   mean = S / n, deviation = sqrt((Q - S^2 / n) / (n - 1)),
///   S = sum x, Q = sum x^2, both summed in extended precision.
/// With count <= 0 both outputs keep their values. With count 1 the deviation
/// is not a number (0 / 0), as callers expect. A variance that rounds below 0
/// (constant series) is taken as 0.
void MeanSD(const float* values, float& mean, float& deviation, int count);

#endif
