// CCalibrationPopup.h - the window shown while the pulse-wave sensor's gain
// is calibrated: "Calibrating Pulse Wave Sensor..", 300 x 60, a topmost tool
// window owned by the main window and centred on the screen, with the wait
// cursor, light grey, and a smooth progress bar 10 px inside its client area.
//
// The engine drives it through CCalibrationWnd: Show makes the window (when
// none is shown), Step moves the bar, Hide destroys it and gives the focus
// back to the main window. UI thread only.
#ifndef TAVIMO_APP_CCALIBRATIONPOPUP_H
#define TAVIMO_APP_CCALIBRATIONPOPUP_H

#include "CCalibrationWnd.h"

#include <QPointer>
#include <QProgressBar>
#include <QWidget>

class CCalibrationPopup : public CCalibrationWnd {
public:
    static constexpr int kProgressId = 5111;  // IDC_CALIBRATION_PROGRESS

    /// owner: the main window (not owned).
    explicit CCalibrationPopup(QWidget* owner) : m_owner(owner) {}
    ~CCalibrationPopup() override;

    void Show(int range) override;
    void Step() override;
    void Hide() override;

    /// The window while shown, else nullptr.
    QWidget* Window() const { return m_window; }
    QProgressBar* Bar() const { return m_bar; }
    int StepCounter() const { return m_stepCounter; }

private:
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_window;
    QPointer<QProgressBar> m_bar;
    int m_stepCounter = 0;
};

#endif
