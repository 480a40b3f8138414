// SkinPanelArt.cpp - header pictures of the beat-editing screen, the shaped
// result panels with their tabs, and the trend chart background. Positions
// are in the picture's own coordinates, which are the offsets the screens
// give for their graphs and value cells.
#include "SkinArt.h"
#include "SkinPainter.h"

#include <QPainterPath>

namespace skin {

namespace {

// Paints three kinds of picture from a table row: the beat-editing headers, the result panels and
// the trend chart back. The two tabbed kinds share one order: the tab behind first, then the body,
// then the active tab, so that later shapes cover the seams of earlier ones. A result panel then
// goes to one of three body painters, which lay out plots and a value table at fixed coordinates.
// Rectangles are given as left, top, right, bottom with the last two exclusive, so R(34, 51, 286,
// 153) is 252 wide and 102 high.
QRect R(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }

// Both tabs end at y 32, while the body begins at y 31.5. The small overlap lets the body cover
// the foot of a tab drawn before it, and lets an active tab drawn after it join on without a gap.
const QRectF kLeftTab(1, 5, 258, 27);
const QRectF kRightTab(261, 5, 258, 27);
const double kBodyTop = 31.0;
const double kBodyBottom = 455.0;

// The path stays open at the bottom: stroked as it is, it puts no line where the tab meets the
// body. DrawTab closes its own copy for the fill.
QPainterPath TabPath(const QRectF& t) {
    QPainterPath path;
    const double r = 7;
    path.moveTo(t.left(), t.bottom());
    path.lineTo(t.left(), t.top() + r);
    path.quadTo(t.left(), t.top(), t.left() + r, t.top());
    path.lineTo(t.right() - r, t.top());
    path.quadTo(t.right(), t.top(), t.right(), t.top() + r);
    path.lineTo(t.right(), t.bottom());
    return path;
}

/// A tab joined to the body (active) or standing behind it.
void DrawTab(QPainter& p, const QRectF& tab, const QString& label, bool active) {
    p.save();
    // Half a pixel inwards puts the 1 px stroke on pixel centres, which keeps it sharp. The bottom
    // edge is not moved, so the tab still reaches the body.
    QPainterPath shape = TabPath(tab.adjusted(0.5, 0.5, -0.5, 0));
    shape.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(active ? kPaper : kPaperShade);
    p.drawPath(shape);
    p.setPen(QPen(kLine, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(TabPath(tab.adjusted(0.5, 0.5, -0.5, 0)));
    if (active) {
        // The accent bar is inset by 8 px to stay clear of the 7 px corner curves. Centred 2 px
        // below the top, its 3 px cover 0.5 to 3.5.
        p.setPen(QPen(kAccent, 3.0, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(tab.left() + 8, tab.top() + 2.0), QPointF(tab.right() - 8, tab.top() + 2.0));
    }
    p.restore();
    Text(p, tab.adjusted(0, 2, 0, 0), label, 13, true, active ? kInk : kInkMuted, Qt::AlignCenter);
}

/// The body under the tabs; its top edge is left open under the active tab.
void DrawBody(QPainter& p, const QRectF& activeTab) {
    // The outline below starts at the active tab's right edge, runs clockwise and stops at its
    // left edge. With the right tab it goes from x 519 round to x 261.5, so the stretch under that
    // tab gets no line.
    const QRectF body(0.5, kBodyTop + 0.5, 519, kBodyBottom - kBodyTop);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawRoundedRect(body, 8, 8);
    // Squares off the two upper corners that the rounded rectangle leaves; the 10 px strip is
    // taller than the 8 px radius.
    p.fillRect(QRectF(0.5, kBodyTop + 0.5, 519, 10), kPaper);
    p.setPen(QPen(kLine, 1.0));
    p.setBrush(Qt::NoBrush);
    QPainterPath outline;
    outline.moveTo(activeTab.right() - 0.0, kBodyTop + 0.5);
    outline.lineTo(519.5, kBodyTop + 0.5);
    outline.lineTo(519.5, kBodyBottom - 8);
    outline.quadTo(519.5, kBodyBottom + 0.5, 511.5, kBodyBottom + 0.5);
    outline.lineTo(8.5, kBodyBottom + 0.5);
    outline.quadTo(0.5, kBodyBottom + 0.5, 0.5, kBodyBottom - 8);
    outline.lineTo(0.5, kBodyTop + 0.5);
    outline.lineTo(activeTab.left() + 0.5, kBodyTop + 0.5);
    p.drawPath(outline);
    p.restore();
}

// The text sits on bottom, so callers pass the top of the plot less a small gap, such as 49 for a
// plot that starts at 51.
void Caption(QPainter& p, int x, int bottom, const QString& text, int width = 250) {
    Text(p, QRectF(x, bottom - 15, width, 15), text, 11, true, kInkMuted, Qt::AlignLeft | Qt::AlignBottom);
}

/// Caption centred over (or under) a plot.
void CenteredCaption(QPainter& p, const QRect& plot, int top, const QString& text, int px = 10) {
    // The odd width of 121 leaves 60 px on each side of the plot's middle column. It does not
    // depend on the plot, so a caption can be wider than a bar of 21 px.
    Text(p, QRectF(plot.center().x() - 60, top, 121, 13), text, px, true, kInkMuted, Qt::AlignCenter);
}

/// Value cells: the screens fill them with the cell colour and draw digits.
void Cells(QPainter& p, const int* tops, int rows, const std::initializer_list<std::pair<int, int>>& columns) {
    // No length comes with the pointer, so tops must hold at least as many entries as rows says.
    // The right edge is exclusive: {93, 140} paints 47 px.
    for (int i = 0; i < rows; ++i)
        for (const auto& [l, r] : columns) p.fillRect(QRect(l, tops[i], r - l, 9), kCream);
}

// The 13 px label box starts 2 px above the 9 px cell, which gives both the same middle: 350.5 for
// a row at 346.
void RowLabels(QPainter& p, const int* tops, const char* const* labels, int rows, int left, int right) {
    for (int i = 0; i < rows; ++i)
        Text(p, QRectF(left, tops[i] - 2, right - left, 13), labels[i], 10, true, kInk,
             Qt::AlignRight | Qt::AlignVCenter);
}

// The rectangles serve for their left edge and width; y sets the height of the line, and callers
// pass 0 and 1 as fillers.
void ColumnHeads(QPainter& p, int y, const std::initializer_list<std::pair<QRect, const char*>>& heads) {
    for (const auto& [r, text] : heads)
        Text(p, QRectF(r.left(), y, r.width(), 12), text, 10, true, kInkMuted, Qt::AlignCenter);
}

void TableRule(QPainter& p, int left, int right, int y) {
    p.save();
    p.setPen(QPen(kLine, 1.0));
    p.drawLine(QPointF(left, y + 0.5), QPointF(right, y + 0.5));
    p.restore();
}

/// Heart-rate trend and power spectrum of the resting and breathing views.
void TrendAndSpectrum(QPainter& p) {
    // RestingBody and BreathingBody both start with these plots, so a move here has to suit the
    // graph offsets of both views.
    Caption(p, 34, 49, "Heart rate (beats/min)");
    PlotArea(p, R(34, 51, 286, 153));
    Caption(p, 310, 48, "Power spectrum (ms\u00b2/Hz)", 200);
    PlotArea(p, R(310, 50, 509, 152), 4);
}

void RestingBody(QPainter& p) {
    TrendAndSpectrum(p);
    const struct {
        QRect r;
        const char* top;
        const char* bottom;
    } bars[] = {
        {R(43, 185, 64, 291), "HR", "bpm"},        {R(89, 185, 146, 290), "SDNN  RMSSD", "ms"},
        {R(174, 185, 285, 290), "TP  VLF  LF  HF", "ln ms\u00b2"}, {R(311, 185, 332, 290), "LF/HF", "ln"},
        {R(357, 185, 379, 290), "LF/HF", "n.u."},  {R(404, 185, 509, 290), "Balance", "ln LF \u2192"},
    };
    for (const auto& b : bars) {
        PlotArea(p, b.r, b.r.height() > 100 ? 5 : 0);
        CenteredCaption(p, b.r, 169, b.top);
        // The Balance plot is picked out by its exact rectangle and gets its lower caption at 304
        // instead of 293. If its coordinates change in the list above, they must change here too.
        CenteredCaption(p, b.r, b.r == R(404, 185, 509, 290) ? 304 : 293, b.bottom, 9);
    }
    // Value table: time domain left, frequency domain right.
    const int tops[] = {346, 358, 370, 382, 393, 405, 417};
    TableRule(p, 18, 508, 327);
    Text(p, QRectF(18, 330, 160, 13), "Time domain", 11, true, kInk);
    Text(p, QRectF(264, 330, 160, 13), "Frequency domain", 11, true, kInk);
    ColumnHeads(p, 332, {{R(93, 0, 140, 1), "Value"}, {R(176, 0, 259, 1), "Norm"},
                         {R(366, 0, 413, 1), "Value"}, {R(416, 0, 440, 1), "ln"}, {R(442, 0, 508, 1), "Norm"}});
    Cells(p, tops, 4, {{93, 140}, {143, 174}, {176, 259}});
    Cells(p, tops, 7, {{366, 413}, {416, 440}, {442, 508}});
    const char* time[] = {"Mean HR (bpm)", "Mean RR (ms)", "SDNN (ms)", "RMSSD (ms)"};
    const char* freq[] = {"TP (ms\u00b2)", "VLF (ms\u00b2)", "LF (ms\u00b2)", "HF (ms\u00b2)", "LF (n.u.)",
                          "HF (n.u.)", "LF/HF"};
    RowLabels(p, tops, time, 4, 14, 89);
    RowLabels(p, tops, freq, 7, 270, 362);
}

void BreathingBody(QPainter& p) {
    TrendAndSpectrum(p);
    const struct {
        QRect r;
        const char* top;
    } bars[] = {
        {R(31, 185, 89, 290), "HR min"},       {R(114, 185, 172, 290), "HR max"},
        {R(198, 185, 255, 290), "SD of HR"},   {R(281, 185, 338, 290), "Max var. HR"},
        {R(364, 185, 421, 290), "Mean var. HR"}, {R(447, 185, 504, 290), "E/I ratio"},
    };
    for (const auto& b : bars) {
        PlotArea(p, b.r, 5);
        CenteredCaption(p, b.r, 169, b.top);
    }
    // The rows are 11 or 12 px apart, so their tops are listed and not computed. The last cell
    // ends at 444, still above the body's lower edge.
    const int tops[] = {319, 330, 342, 354, 365, 377, 389, 400, 412, 424, 435};
    TableRule(p, 18, 400, 300);
    ColumnHeads(p, 305, {{R(180, 0, 236, 1), "Value"}, {R(263, 0, 378, 1), "Norm"}});
    Cells(p, tops, 11, {{180, 236}, {263, 378}});
    const char* labels[] = {"HR min (bpm)", "HR max (bpm)", "SD of HR (bpm)", "Max variance of HR",
                            "Mean variance of HR", "E/I ratio", "RR min (ms)", "RR max (ms)",
                            "SD of RR (ms)", "Max variance of RR", "Mean variance of RR"};
    RowLabels(p, tops, labels, 11, 30, 174);
}

void StandingBody(QPainter& p) {
    Caption(p, 34, 49, "Heart rate (beats/min): resting part, then standing", 460);
    PlotArea(p, R(34, 51, 503, 153));
    const struct {
        QRect r;
        const char* top;
    } bars[] = {
        {R(51, 185, 109, 291), "HR min"},          {R(144, 185, 202, 291), "HR max"},
        {R(238, 185, 294, 291), "Time to max HR"}, {R(331, 185, 389, 291), "Recovery time"},
        {R(424, 185, 482, 291), "30:15 ratio"},
    };
    for (const auto& b : bars) {
        PlotArea(p, b.r, 5);
        CenteredCaption(p, b.r, 169, b.top);
    }
    const int tops[] = {335, 347, 359, 371, 383, 394, 406};
    TableRule(p, 18, 400, 316);
    ColumnHeads(p, 321, {{R(180, 0, 236, 1), "Value"}, {R(263, 0, 378, 1), "Norm"}});
    Cells(p, tops, 7, {{180, 236}, {263, 378}});
    const char* labels[] = {"HR min (bpm)", "HR max (bpm)", "Time to max HR (s)", "Recovery time (s)",
                            "30:15 ratio", "RR min (ms)", "RR max (ms)"};
    RowLabels(p, tops, labels, 7, 30, 174);
}

}  // namespace

QImage DrawEditHeader(const SkinEntry& e) {
    QImage image = NewOpaque(e.width, e.height, kPaper);
    QPainter p;
    BeginArt(p, image);
    const QString caption = QString::fromUtf8(e.caption);
    // The standing part has its tab on the right, the other headers on the left. A plain resting
    // or breathing test gets no second tab from the lines below.
    const QRectF& active = (e.variant == HdrOrthoStanding) ? kRightTab : kLeftTab;
    if (e.variant == HdrOrthoStanding) DrawTab(p, kLeftTab, "Resting Part", false);
    if (e.variant == HdrOrthoResting) DrawTab(p, kRightTab, "Standing Part", false);
    if (e.variant == HdrBreathingResting) DrawTab(p, kRightTab, "Breathing Part", false);
    DrawBody(p, active);
    DrawTab(p, active, caption, true);
    Caption(p, 34, 53, "Heart rate (beats/min)");
    PlotArea(p, R(34, 56, 509, 253));
    Caption(p, 34, 287, "Signal with beat marks");
    // Ends at y 287 like the caption beside it, and at x 508 like the signal plot under it.
    Text(p, QRectF(200, 272, 308, 15), "Click a mark to exclude or include the beat", 10, false, kInkMuted,
         Qt::AlignRight | Qt::AlignBottom);
    PlotArea(p, R(34, 290, 508, 438));
    p.end();
    return image;
}

QImage DrawResultTab(const SkinEntry& e) {
    // The panel is shaped, so the area above and beside the tabs is left unpainted until Flatten.
    // The top-left pixel must stay free too, because the contact sheet reads the key colour there.
    QImage canvas = NewCanvas(e.width, e.height);
    QPainter p;
    BeginArt(p, canvas);
    const QRectF& tab = e.variant == TabStanding ? kRightTab : kLeftTab;
    // The two parts of the orthostatic test are drawn one over the other; the
    // upper one shows the other part's tab behind its own.
    if (e.variant == TabStanding) DrawTab(p, kLeftTab, "Resting Part", false);
    if (e.variant == TabRestingPart) DrawTab(p, kRightTab, "Standing Part", false);
    DrawBody(p, tab);
    DrawTab(p, tab, QString::fromUtf8(e.caption), true);
    // Both resting variants have the same body and differ in the Standing Part tab behind it. An
    // unlisted variant leaves the panel empty under its tab.
    switch (e.variant) {
    case TabRestingPart:
    case TabRestingTest: RestingBody(p); break;
    case TabBreathing: BreathingBody(p); break;
    case TabStanding: StandingBody(p); break;
    default: break;
    }
    // Painting has to end before Flatten reads the canvas.
    p.end();
    return Flatten(canvas, kPaper);
}

QImage DrawChartBack(const SkinEntry& e) {
    // Value labels in the left 40 px; the chart (x 42 to the right edge) with
    // a grid line for each of the six value labels and a guide per test.
    QImage image = NewOpaque(e.width, e.height, kPaper);
    QPainter p;
    BeginArt(p, image);
    // One row shorter than the picture: 464 x 289 for a picture of 506 x 290. The frame at the end
    // reaches half a pixel further down and so takes the last row.
    const QRect chart(42, 0, e.width - 42, e.height - 1);
    p.fillRect(chart, kCream);
    p.setPen(QPen(kLineSoft, 1.0));
    for (int k = 1; k < 5; ++k) {
        // The offset is cut to whole pixels, then 0.5 centres the line. At a height of 289 the
        // lines fall at 232.5, 174.5, 116.5 and 58.5; the frame's edges at 0.5 and 289.5 complete
        // the six label levels.
        const double y = chart.bottom() + 1 - int(k * chart.height() * 0.2) + 0.5;
        p.drawLine(QPointF(chart.left() + 1, y), QPointF(chart.right(), y));
    }
    p.setPen(QPen(kLineSoft, 1.0, Qt::DotLine));
    for (int k = 0; k < 20; ++k) {
        // Guides are 23 px apart, the last one 437 px right of the first. The halves are divided
        // separately, so an odd mark size loses a pixel: a size of 9 would add 8.
        const double x = chart.left() + kSkinMarkSize / 2 + 23 * k + kSkinMarkSize / 2 + 0.5;
        p.drawLine(QPointF(x, chart.top() + 1), QPointF(x, chart.bottom()));
    }
    p.setPen(QPen(kLine, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(chart).adjusted(0.5, 0.5, -0.5, 0.5));
    p.end();
    return image;
}

}  // namespace skin
