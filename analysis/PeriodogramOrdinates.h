// PeriodogramOrdinates.h - periodogram ordinates of a real series by FFT.
//
// Lengths whose prime factors are all small take FFTW's real transform;
// others go through Bluestein's convolution on complex FFTs of a fast length
// (an even length as half as many complex values), so that no length costs
// many times another. FFTW (single precision) plans and the convolution
// kernels are made once per length and kept for the life of the process;
// plan creation is serialised by a mutex, execution runs on each thread's own
// buffers, so calls from several threads are safe.
#ifndef TAVIMO_ANALYSIS_PERIODOGRAMORDINATES_H
#define TAVIMO_ANALYSIS_PERIODOGRAMORDINATES_H

#include <vector>

/// I(k) = (2 / n) |X(k)|^2 for k = 0 .. n/2, where X(k) = sum over t of
/// (y(t) - centre) e^(-2 pi i k t / n). Replaces ordinates; empty when n < 1
/// or FFTW cannot plan the length.
void PeriodogramOrdinates(const float* y, int n, float centre, std::vector<float>& ordinates);

#endif
