// SurfaceWidget.cpp - the client-area image and its repaint.
#include "SurfaceWidget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

// Code draws into an off-screen image, and paintEvent copies just the exposed parts of it to the
// screen. Contexts from GetDC share one painter, counted by m_openContexts, and the last release
// ends it. While the painter is open the image is neither replaced nor refilled, because the
// painter works on that very image; a later GetDC, paint or resize brings it to the widget's size.
SurfaceWidget::SurfaceWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_surface = QImage(1, 1, QImage::Format_RGB32);
    m_surface.fill(m_blank);
}

void SurfaceWidget::SetBlankColor(QRgb color) {
    m_blank = color;
    if (!m_painter) m_surface.fill(m_blank);
}

std::unique_ptr<DeviceContext> SurfaceWidget::GetDC() {
    FitSurface();
    // An image takes one painter at a time: every open context borrows it.
    if (!m_painter) m_painter = std::make_unique<QPainter>(&m_surface);
    ++m_openContexts;
    auto dc = std::make_unique<DeviceContext>(*m_painter);
    // The guarded pointer turns the hook into a no-op when the widget is destroyed before the
    // context.
    QPointer<SurfaceWidget> self(this);
    dc->SetReleaseHook([self] {
        if (self) self->ReleaseDC();
    });
    return dc;
}

void SurfaceWidget::ReleaseDC() {
    if (m_openContexts > 0 && --m_openContexts == 0) m_painter.reset();
    update();
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
    FitSurface();
    QPainter p(this);
    for (const QRect& r : event->region()) p.drawImage(r.topLeft(), m_surface, r);
}

void SurfaceWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitSurface();
}

void SurfaceWidget::FitSurface() {
    if (m_painter || size() == m_surface.size() || width() <= 0 || height() <= 0) return;
    QImage next(size(), QImage::Format_RGB32);
    next.fill(m_blank);
    QPainter p(&next);
    p.drawImage(0, 0, m_surface);
    p.end();
    m_surface = std::move(next);
}
