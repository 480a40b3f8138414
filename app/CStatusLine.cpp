// CStatusLine.cpp - status text and progress bar.
#include "CStatusLine.h"

#include "DeviceContext.h"
#include "Resources.h"

#include <QPaintEvent>
#include <QProgressBar>

#include <algorithm>

// Shows one line of text over a background bitmap, with an optional progress bar as a child widget
// on top. The setters store their value and ask for a repaint, and paintEvent draws background and
// text from that stored state. Since the widget is marked opaque, Qt does not erase it first, so
// paintEvent has to lay down the background itself. The bar paints itself; CreateProgress,
// StepProgress and DestroyProgress keep its pointer, range and position in step.
CStatusLine::CStatusLine(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_background = LoadBitmapResource(240);
    m_font = FontSpec{"Arial", 20, 8, 700};
    if (parent) setGeometry(kStatusRect.ToQRect());
}

void CStatusLine::SetStatusFont(const FontSpec& font) {
    m_font = font;
    update();
}

void CStatusLine::SetStatusText(const std::string& text) {
    m_text = text;
    // repaint() paints before returning, so the text appears even if the caller stays busy and
    // does not get back to the event loop.
    if (isVisible()) repaint();
    else update();
}

void CStatusLine::CreateProgress(int n) {
    if (m_progress) {
        // A second call removes the bar that is shown.
        delete m_progress;
        m_progress = nullptr;
        m_position = 0;
        return;
    }
    const int w = width(), h = height();
    const int left = w * 20 / 100, right = w - w * 20 / 100;
    const int top = h / 2 - 8;
    // The cast wraps larger counts: 65536 becomes 0 and 70000 becomes 4464.
    m_range = static_cast<uint16_t>(n);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QString("progress%1").arg(kProgressId));
    m_progress->setGeometry(left, top, right - left, 16);
    m_progress->setTextVisible(false);
    // A range of 0..0 would show a busy indicator; it shows an empty bar here.
    m_progress->setRange(0, std::max(m_range, 1));
    m_progress->setValue(0);
    m_progress->setStyleSheet(
        "QProgressBar { border: 1px solid rgb(206,197,184); border-radius: 3px; background: rgb(231,231,231); }"
        "QProgressBar::chunk { background: rgb(96,190,228); border-radius: 2px; }");
    // A child made after its parent is already visible stays hidden until it is shown explicitly.
    m_progress->show();
    m_position = 0;
}

void CStatusLine::StepProgress() {
    if (!m_progress) return;
    // The count itself may run past the range; only the value given to the bar is limited. With a
    // range of 0 the bar stays empty.
    ++m_position;
    m_progress->setValue(std::min(m_position, m_range));
}

void CStatusLine::DestroyProgress() {
    // Deleting a null pointer does nothing, so without a bar this only resets the text and the
    // position.
    delete m_progress;
    m_progress = nullptr;
    SetStatusText(" ");
    m_position = 0;
}

void CStatusLine::paintEvent(QPaintEvent*) {
    DeviceContext dc(this);
    if (!m_background.isNull()) {
        dc.BitBlt(0, 0, m_background.width(), m_background.height(), m_background, 0, 0, RasterOp::SrcCopy);
        // The background may be shorter than the line: repeat its last row.
        for (int y = m_background.height(); y < height(); ++y)
            dc.BitBlt(0, y, m_background.width(), 1, m_background, 0, m_background.height() - 1, RasterOp::SrcCopy);
    } else {
        dc.FillRect({0, 0, width(), height()}, RgbColor(240, 240, 240));
    }
    if (!m_text.empty()) {
        dc.SelectFont(m_font);
        dc.SetTextColor(RgbColor(0, 0, 0));
        dc.SetBkMode(BkMode::Transparent);
        dc.TextOut(2, 2, m_text);
    }
}
