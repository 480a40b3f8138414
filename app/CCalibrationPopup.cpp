// CCalibrationPopup.cpp - the calibration window on Qt widgets.
#include "CCalibrationPopup.h"

#include "CScreenTab.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>

// Shows a small progress window while a calibration runs. Show builds a widget with the bar as its
// child, Step writes the running count to the bar, and Hide lets the widget go and returns to the
// owner. The guarded pointers turn null when Qt deletes a widget, so the deletion here does
// nothing once the window is gone.
CCalibrationPopup::~CCalibrationPopup() { delete m_window; }

void CCalibrationPopup::Show(int range) {
    if (m_window) return;
    auto* w = new QWidget(m_owner, Qt::Tool | Qt::WindowStaysOnTopHint);
    w->setObjectName("calibrationPopup");
    w->setWindowTitle("Calibrating Pulse Wave Sensor..");
    w->setFixedSize(300, 60);
    w->setCursor(Qt::WaitCursor);
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    w->setPalette(pal);
    if (QScreen* screen = m_owner ? m_owner->screen() : QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        w->move(s.width() / 2 - 150, s.height() / 2 - 30);
    }
    m_bar = new QProgressBar(w);
    m_bar->setObjectName(QString("progress%1").arg(kProgressId));
    m_bar->setGeometry(10, 10, 300 - 20, 60 - 20);
    m_bar->setTextVisible(false);
    m_bar->setRange(0, range);
    m_bar->setValue(0);
    m_stepCounter = 0;
    m_window = w;
    w->show();
}

void CCalibrationPopup::Step() {
    if (m_bar) m_bar->setValue(m_stepCounter);
    ++m_stepCounter;
}

void CCalibrationPopup::Hide() {
    if (!m_window) return;
    QWidget* w = m_window;
    // Both pointers are cleared before the widget is dropped, so a call arriving meanwhile finds
    // no window.
    m_window = nullptr;
    m_bar = nullptr;
    DropWidget(w);
    if (m_owner) {
        m_owner->activateWindow();
        m_owner->setFocus();
    }
}
