// SurfaceWidget.cpp - the client-area image and its repaint.
#include "SurfaceWidget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

SurfaceWidget::SurfaceWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_surface = QImage(1, 1, QImage::Format_RGB32);
    m_surface.fill(Qt::white);
}

std::unique_ptr<DeviceContext> SurfaceWidget::GetDC() {
    FitSurface();
    auto dc = std::make_unique<DeviceContext>(&m_surface);
    QPointer<SurfaceWidget> self(this);
    dc->SetReleaseHook([self] {
        if (self) self->update();
    });
    return dc;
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
    if (size() == m_surface.size() || width() <= 0 || height() <= 0) return;
    QImage next(size(), QImage::Format_RGB32);
    next.fill(Qt::white);
    QPainter p(&next);
    p.drawImage(0, 0, m_surface);
    p.end();
    m_surface = std::move(next);
}
