// DialogUnits.cpp - template units from the dialog font's metrics.
#include "DialogUnits.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

// Converts dialog-template units to pixels: the constructor measures the font once, and Rect, Size
// and Place scale by the two stored bases, which fall back to 6 and 13 so that they stay positive.
DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics fm(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Halves with rounding up: an advance of 338 gives 13, then 14 / 2 = 7.
    m_baseX = (fm.horizontalAdvance(letters) / 26 + 1) / 2;
    m_baseY = fm.height();
    if (m_baseX <= 0) m_baseX = 6;
    if (m_baseY <= 0) m_baseY = 13;
}

QFont DialogUnits::DialogFont() {
    QFont f = QApplication::font();
    f.setPointSize(8);
    return f;
}

QRect DialogUnits::Rect(int x, int y, int w, int h) const {
    // Multiplying before dividing truncates once: 7 units at base 6 give 42 / 4 = 10, where
    // dividing first would give 6.
    return QRect(x * m_baseX / 4, y * m_baseY / 8, w * m_baseX / 4, h * m_baseY / 8);
}

QSize DialogUnits::Size(int w, int h) const { return QSize(w * m_baseX / 4, h * m_baseY / 8); }

void DialogUnits::Place(QWidget* widget, int x, int y, int w, int h) const { widget->setGeometry(Rect(x, y, w, h)); }
