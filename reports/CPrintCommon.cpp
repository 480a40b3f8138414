// CPrintCommon.cpp - report fonts, frames and text boxes.
#include "CPrintCommon.h"

#include "ReportPrinting.h"

// Builds the report fonts, swaps them on a device context and draws the frames and text boxes that
// pages are put together from. CreateFonts just fills m_fonts with specifications, so it, or
// CreatePrinterFonts, has to run before the first SelectFont. SelectFont and RestoreFont share
// m_replacedFont, which holds the context's own font while a report font is in use. DrawTextBox
// goes through SelectFont and leaves its font selected, so a page ends with RestoreFont.
void CPrintCommon::CreateFonts(DeviceContext& dc, int heightBasis, int widthBasis, bool forPrinter) {
    const TextMetrics tm = dc.GetTextMetrics();
    // A basis of 600 gives h = 75 and w = 37, since the integer division drops the half.
    const int h = heightBasis != 0 ? heightBasis / 8 : tm.height;
    const int w = widthBasis != 0 ? widthBasis / 16 : tm.aveCharWidth;
    if (forPrinter || dc.IsPrinting()) {
        const std::string face = "Courier New";
        m_fonts[0] = FontSpec{face, h, w, 400, 0};
        m_fonts[1] = FontSpec{face, h, w, 700, 0};
        m_fonts[2] = FontSpec{face, static_cast<int>(h * 0.66), static_cast<int>(w * 0.66), 400, 0};
        m_fonts[3] = FontSpec{face, h, w, 400, 900};
        m_fonts[4] = FontSpec{face, static_cast<int>(0.33 * h + h), static_cast<int>(w * 1.33), 700, 0};
        return;
    }
    const std::string sans = "MS Sans Serif";
    m_fonts[0] = FontSpec{sans, 12, 0, 400, 0};
    m_fonts[1] = FontSpec{sans, 12, 0, 700, 0};
    m_fonts[2] = FontSpec{sans, 10, 0, 400, 0};
    m_fonts[3] = FontSpec{"Arial", tm.height, tm.aveCharWidth, 400, 900};
    m_fonts[4] = FontSpec{sans, 22, 0, 700, 0};
}

int CPrintCommon::CreatePrinterFonts(DeviceContext& dc) {
    const PrinterCaps caps = GetPrinterCaps(dc);
    TextMetrics tm = dc.GetTextMetrics();
    // Changes just the local copy that is returned; at a resolution of 600 the line height is 75,
    // the same value CreateFonts works out for h.
    if (caps.verticalResolution != 0) tm.height = caps.verticalResolution / 8;
    CreateFonts(dc, caps.verticalResolution, caps.printQuality, true);
    return tm.height;
}

FontSpec CPrintCommon::SelectFont(DeviceContext& dc, int index) {
    // Because of this step, the font returned below is the context's own one, not the report font
    // selected by the previous call.
    if (m_replacedFont) {
        dc.SelectFont(*m_replacedFont);
        m_replacedFont.reset();
    }
    const int i = index >= 1 && index <= 4 ? index : 0;
    FontSpec replaced = dc.SelectFont(m_fonts[static_cast<size_t>(i)]);
    m_replacedFont = replaced;
    return replaced;
}

void CPrintCommon::RestoreFont(DeviceContext& dc) {
    if (!m_replacedFont) return;
    dc.SelectFont(*m_replacedFont);
    m_replacedFont.reset();
}

void CPrintCommon::DrawFrame(DeviceContext& dc, const Rect& r) {
    dc.SaveState();
    dc.SelectPen(Pen{PenStyle::Solid, 1, 0});
    dc.MoveTo(r.left, r.top);
    dc.LineTo(r.right, r.top);
    dc.LineTo(r.right, r.bottom);
    dc.LineTo(r.left, r.bottom);
    dc.LineTo(r.left, r.top);
    dc.RestoreState();
}

void CPrintCommon::DrawTextBox(DeviceContext& dc, int left, int top, int right, int bottom, int indent,
                               const std::string& text, unsigned format, int font, bool frame) {
    SelectFont(dc, font);
    const Brush oldBrush = dc.CurrentBrush();
    const Pen oldPen = dc.CurrentPen();
    if (!dc.IsPrinting() || m_fillWhenPrinting) dc.SelectBrush(Brush::Solid(m_fillColor));
    // Rectangle outlines with whatever pen is selected, so a box without a frame gets a white
    // outline instead of none.
    if (!frame) dc.SelectPen(Pen{PenStyle::Solid, 1, RgbColor(255, 255, 255)});
    dc.Rectangle(left, top, right, bottom);
    const BkMode oldMode = dc.SetBkMode(BkMode::Transparent);
    dc.DrawText(text, Rect{left + indent, top, right, bottom}, format);
    dc.SetBkMode(oldMode);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}
