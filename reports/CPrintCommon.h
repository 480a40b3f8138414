// CPrintCommon.h - the print base of the reports: five fonts, font swapping,
// frames and framed text boxes, and the page metrics.
//
// Fonts (h = height basis / 8, w = width basis / 16; printer faces):
//   0 normal "Courier New" h/w/400      1 bold h/w/700
//   2 small trunc(0.66h)/trunc(0.66w)   3 vertical h/w/400, escapement 900
//   4 large bold trunc(0.33h + h)/trunc(1.33w)/700
// SelectFont always puts the font it replaced last back first, so after a
// page the context holds the font it had before. UI thread only.
#ifndef TAVIMO_REPORTS_CPRINTCOMMON_H
#define TAVIMO_REPORTS_CPRINTCOMMON_H

#include "DeviceContext.h"

#include <array>
#include <optional>
#include <string>

/// DrawText formats of the reports.
enum ReportTextFormat : unsigned {
    kFormatTitle = 0x25,  ///< centred, vertically centred, single line
    kFormatCell = 0x24,   ///< left, vertically centred, single line
    kFormatRight = 0x26,  ///< right, vertically centred, single line
};

class CPrintCommon {
public:
    static constexpr int kFontCount = 5;

    virtual ~CPrintCommon() = default;

    /// Makes the five fonts; a basis of 0 takes the context's text-metric
    /// height (or average width) as h (or w) itself.
    void CreateFonts(DeviceContext& dc, int heightBasis, int widthBasis, bool forPrinter);
    /// Puts the remembered font back, selects font 1..4 (font 0 for any other
    /// index) and remembers and returns the font this replaced.
    FontSpec SelectFont(DeviceContext& dc, int index);
    /// A 1-px black outline through the rectangle's corners, state kept.
    static void DrawFrame(DeviceContext& dc, const Rect& r);
    /// A rectangle (filled with the fill colour unless printing without the
    /// fill flag; outlined only when frame), then the text inside it.
    void DrawTextBox(DeviceContext& dc, int left, int top, int right, int bottom, int indent, const std::string& text,
                     unsigned format, int font, bool frame);

    /// The page's fonts from the printer's resolution (both bases), and the
    /// line height: 1/8 of the resolution, else the text-metric height.
    int CreatePrinterFonts(DeviceContext& dc);
    /// Puts back the font the last SelectFont replaced (the one before the page).
    void RestoreFont(DeviceContext& dc);

    const FontSpec& Font(int index) const { return m_fonts[static_cast<size_t>(index)]; }

protected:
    std::array<FontSpec, kFontCount> m_fonts{};
    std::optional<FontSpec> m_replacedFont;
    COLORREF m_fillColor = RgbColor(255, 255, 255);
    int m_cmWidth = 0;   ///< horizontal px per cm
    int m_cmHeight = 0;  ///< vertical px per cm
    int m_currentLine = 0;
    bool m_fillWhenPrinting = false;
};

#endif
