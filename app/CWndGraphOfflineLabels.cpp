// CWndGraphOfflineLabels.cpp - value labels beside the plot and time labels
// under it, in the skin's glyphs.
#include "CWndGraphOffline.h"

#include "GraphDrawing.h"
#include "GraphGlyphs.h"
#include "GraphMath.h"
#include "ValueLabelForm.h"

#include <cmath>
#include <string>


// Places evenly spaced texts along the two axes of the plot, one more than the number of
// divisions. Value labels are computed as whole numbers, fitted to the strip's width as a set and
// then drawn; time labels come from the visible span, so they follow scrolling. Both refuse more
// divisions than the plot has pixels, which also bounds the loops.
void CWndGraphOffline::DrawValueLabels(DeviceContext& dc) {
    const int divisions = m_settings.ValueDivisions;
    if (!m_settings.ShowValueLabels || divisions <= 0 || divisions > std::max(m_plot.Height(), 1)) return;
    double min = m_settings.ValueMin, max = m_settings.ValueMax;
    if (!std::isfinite(min) || !std::isfinite(max) || std::fabs(min) > 1e15 || std::fabs(max) > 1e15) return;
    // Whole steps would be 0 when the range is smaller than the divisions, so it counts in tenths:
    // 0 to 2 in 4 divisions becomes 0 to 20 in steps of 5, meaning 0.5.
    const bool tenths = (max - min) < divisions;
    if (tenths) min *= 10.0, max *= 10.0;
    const long long step = static_cast<long long>(std::trunc((max - min) / divisions));
    const int gh = GraphGlyphSize().cy;
    std::vector<long long> values;
    for (int k = 0; k <= divisions; ++k)
        values.push_back(static_cast<long long>(std::trunc(min + static_cast<double>(k) * step)));
    const ValueLabelForm form = FitValueLabels(values, tenths, m_valueLabels.Width());
    for (int k = 0; k <= divisions; ++k) {
        int y;
        // The end labels are pulled inside the plot's height; the others are centred on their
        // division.
        if (k == 0) y = m_plot.bottom - gh;
        else if (k == divisions) y = m_plot.top;
        else y = m_plot.bottom - TruncPixel(static_cast<double>(k) * m_plot.Height() / divisions) - gh / 2;
        DrawGlyphString(dc, {m_valueLabels.left, y, m_valueLabels.right, y + gh}, form.texts[static_cast<size_t>(k)],
                        true, m_settings.BackColor, form.set);
    }
}

void CWndGraphOffline::DrawTimeLabels(DeviceContext& dc) {
    // Filled before the checks, so old labels vanish even when labels are switched off.
    dc.FillRect(m_timeLabels, m_settings.BackColor);
    const int divisions = m_settings.TimeDivisions;
    if (!m_settings.ShowTimeLabels || divisions <= 0 || divisions > std::max(m_plot.Width(), 1)) return;
    const Size glyph = GraphGlyphSize();
    const int kind = m_settings.Kind;
    for (int k = 0; k <= divisions; ++k) {
        int x;
        if (k == 0) x = m_plot.left;
        else if (k == divisions) x = m_plot.right;
        else x = m_plot.left + TruncPixel(static_cast<double>(k) * m_plot.Width() / divisions);
        // A span of 5 to 15 in 5 divisions gives 5, 7, 9 and so on up to 15.
        const long long t = (static_cast<long long>(m_spanEnd) - m_spanStart) / divisions * k + m_spanStart;
        std::string text;
        int narrow = 0;
        if (kind == GRAPH_HEART_RATE) text = FormatMinutesSeconds(t), narrow = 3;
        else if (kind == GRAPH_SPECTRUM) text = FormatReal("%2.1f", t * 0.1), narrow = 3;
        else text = FormatInteger(t);
        const int width = static_cast<int>(text.size()) * glyph.cx - narrow;
        // The last label ends at the plot's right edge instead of being centred on it, so it does
        // not stick out.
        const int left = k == divisions ? m_plot.right - width : x - width / 2;
        DrawGlyphString(dc, {left, m_timeLabels.top, left + width, m_timeLabels.top + glyph.cy}, text, true,
                        m_settings.BackColor);
    }
}
