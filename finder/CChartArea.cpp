// CChartArea.cpp - the chart's off-screen bitmap.
#include "CChartArea.h"

// Collects drawing off screen between Begin and End, which share m_rect, the bitmap and its
// context; the target changes only in End.
DeviceContext& CChartArea::Begin(const Rect& rect) {
    m_rect = rect;
    // An empty rect still gets a bitmap of 1 x 1.
    const QSize size(std::max(rect.Width(), 1), std::max(rect.Height(), 1));
    if (m_bitmap.size() != size) {
        m_bitmap = QImage(size, QImage::Format_RGB32);
        ++m_bitmapsMade;
    }
    m_memory = std::make_unique<DeviceContext>(&m_bitmap);
    return *m_memory;
}

void CChartArea::End(DeviceContext& target) {
    // The context is closed before the bitmap is read.
    m_memory.reset();
    target.BitBlt(m_rect.left, m_rect.top, m_bitmap.width(), m_bitmap.height(), m_bitmap, 0, 0, RasterOp::SrcCopy);
}
