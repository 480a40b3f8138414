// CChartArea.h - an off-screen bitmap that a chart renders into.
//
// Begin gives a device context on a bitmap of the area's size (made again
// only when the size changes), in bitmap coordinates (0, 0 at its top-left);
// End copies the bitmap to the area's place on the target in one block.
#ifndef TAVIMO_FINDER_CCHARTAREA_H
#define TAVIMO_FINDER_CCHARTAREA_H

#include <QImage>
#include <memory>

#include "DeviceContext.h"

class CChartArea {
public:
    virtual ~CChartArea() = default;

    /// The area is rect on the target; the returned context draws into its
    /// bitmap until End.
    DeviceContext& Begin(const Rect& rect);
    /// Ends the drawing and copies the bitmap to the target.
    void End(DeviceContext& target);

    const QImage& bitmap() const { return m_bitmap; }
    /// How often the bitmap has been made (for the size rule).
    int bitmapsMade() const { return m_bitmapsMade; }

protected:
    Rect m_rect;

private:
    QImage m_bitmap;
    std::unique_ptr<DeviceContext> m_memory;
    int m_bitmapsMade = 0;
};

#endif
