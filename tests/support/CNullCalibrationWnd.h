// CNullCalibrationWnd.h - a calibration popup that shows nothing.
//
// Keeps what a real popup would show (shown flag, range, bar position, step
// counter), so tests can see how the engine drove it.
#ifndef TAVIMO_TESTS_CNULLCALIBRATIONWND_H
#define TAVIMO_TESTS_CNULLCALIBRATIONWND_H

#include "CCalibrationWnd.h"

class CNullCalibrationWnd : public CCalibrationWnd {
public:
    void Show(int range) override {
        if (shown) return;
        shown = true;
        ++showCount;
        this->range = range;
        stepCounter = 0;
        position = 0;
    }
    void Step() override { position = stepCounter++; }
    void Hide() override {
        if (shown) ++hideCount;
        shown = false;
    }

    bool shown = false;
    int range = 0;        // bar range 0..range
    int position = 0;     // bar position
    int stepCounter = 0;  // steps so far
    int showCount = 0;
    int hideCount = 0;
};

#endif
