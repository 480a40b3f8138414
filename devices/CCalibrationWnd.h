// CCalibrationWnd.h - the popup with a progress bar shown while the pulse-wave
// sensor's gain is calibrated.
//
// The engine calls Show when a calibration starts, Step whenever the
// calibration progress has changed, and Hide when it ends. The application
// installs a window ("Calibrating Pulse Wave Sensor..", 300 x 60 pixels,
// centred, topmost, wait cursor, a smooth progress bar 10 pixels inside);
// tests use CNullCalibrationWnd. The engine library itself draws nothing.
#ifndef TAVIMO_DEVICES_CCALIBRATIONWND_H
#define TAVIMO_DEVICES_CCALIBRATIONWND_H

/// Interface of the calibration popup. UI thread only.
class CCalibrationWnd {
public:
    virtual ~CCalibrationWnd() = default;
    /// Shows the popup (when not shown) with a bar of range 0..range and the
    /// step counter at 0.
    virtual void Show(int range) = 0;
    /// Sets the bar's position to the step counter, then counts it up by one.
    virtual void Step() = 0;
    /// Destroys the popup and gives the focus back to the main window.
    virtual void Hide() = 0;
};

#endif
