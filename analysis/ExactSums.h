// ExactSums.h - sums of a float series in double that are provably exact.
//
// Every finite float is a whole multiple of a power of two (its grain). When
// all partial sums of a series are whole multiples of one grain g and stay
// below 2^52 g in magnitude, a double sum of it rounds nowhere: its value is
// the exact sum in any order, and equals an extended-precision running sum
// bit for bit. MeanSD and the detrending line take this path when it applies.
#ifndef TAVIMO_ANALYSIS_EXACTSUMS_H
#define TAVIMO_ANALYSIS_EXACTSUMS_H

/// Sums of x and x^2 over values[0 .. count-1] when both are exact in double;
/// false (outputs unspecified) when the bounds do not prove it.
bool ExactSumAndSquares(const float* values, int count, double& sum, double& squares);
/// Sums of y and i y over y[0 .. count-1] when both are exact in double; the same.
bool ExactSumAndIndexProducts(const float* y, int count, double& sum, double& products);

#endif
