// DialogUnits.h - dialog-template geometry on Qt widgets.
//
// A dialog unit is a quarter of the dialog font's average character width
// (horizontally) and an eighth of its height (vertically). The dialogs are
// laid out with the dialog font at 8 points.
#ifndef TAVIMO_REPORTS_DIALOGUNITS_H
#define TAVIMO_REPORTS_DIALOGUNITS_H

#include <QFont>
#include <QRect>

class QWidget;

class DialogUnits {
public:
    /// Units of font (the application's font at 8 points when none is given).
    explicit DialogUnits(const QFont& font);
    static QFont DialogFont();

    QRect Rect(int x, int y, int w, int h) const;
    QSize Size(int w, int h) const;
    /// Places widget at the template rectangle.
    void Place(QWidget* widget, int x, int y, int w, int h) const;

private:
    int m_baseX;  ///< average character width, px
    int m_baseY;  ///< character height, px
};

#endif
