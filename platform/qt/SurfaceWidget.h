// SurfaceWidget.h - a window whose client area is an image that code draws on.
//
// The skinned windows compose everything themselves and draw changed parts
// at any time, not only while Qt asks for a paint. The widget keeps its client
// area as an RGB32 image of its size; GetDC gives a DeviceContext on that
// image, and releasing the context schedules the widget's repaint, which
// copies the image to the screen. Several contexts may be open at once (a
// paint and the graphs it redraws); they share one painter, each with its
// own drawing state, and are released in the reverse order of GetDC and
// before the window goes away.
// Resizing keeps the top-left content. Child
// widgets (edits, lists, the status line) lie over the image as usual.
// UI thread only.
#ifndef TAVIMO_PLATFORM_QT_SURFACEWIDGET_H
#define TAVIMO_PLATFORM_QT_SURFACEWIDGET_H

#include "DeviceContext.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <memory>

class SurfaceWidget : public QWidget {
    Q_OBJECT
public:
    explicit SurfaceWidget(QWidget* parent = nullptr);

    /// A context on the client-area image; the window repaints when it goes away.
    std::unique_ptr<DeviceContext> GetDC();
    /// The client-area image (what is on the screen once repainted).
    const QImage& Surface() const { return m_surface; }
    /// Colour of the parts of the image nothing has drawn yet (white unless
    /// set); the image is filled with it at once.
    void SetBlankColor(QRgb color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// Makes the image the widget's size (a hidden widget gets no resize
    /// events); not while contexts are open.
    void FitSurface();
    void ReleaseDC();

    QImage m_surface;
    std::unique_ptr<QPainter> m_painter;  // while contexts are open
    int m_openContexts = 0;
    QRgb m_blank = qRgb(255, 255, 255);
};

#endif
