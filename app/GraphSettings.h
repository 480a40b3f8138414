// GraphSettings.h - the set-up record of the live and the offline graphs.
//
// Every screen fills one and hands it by value to CWndGraphLive::ApplySettings
// or CWndGraphOffline::SetSettings. Fields in their fixed order; every field
// has a default so that the fields a screen leaves alone read as zero, false
// or empty. Colours are COLORREF (0x00BBGGRR).
#ifndef TAVIMO_APP_GRAPHSETTINGS_H
#define TAVIMO_APP_GRAPHSETTINGS_H

#include "ColorRef.h"
#include "FontSpec.h"

#include <array>
#include <cstdint>

/// What a graph draws.
enum GraphKind : int32_t {
    GRAPH_NONE = 0,
    GRAPH_SIGNAL = 1,
    GRAPH_HEART_RATE = 2,
    GRAPH_HR_BAR = 3,
    GRAPH_LF_HF_BAR = 11,
    GRAPH_SPECTRUM = 14,
    GRAPH_BALANCE = 20,
    GRAPH_CURRENT_VALUE = 23,
    GRAPH_TIME_BARS = 26,
    GRAPH_POWER_BARS = 27,
    GRAPH_NU_BAR = 28,
    GRAPH_VALUE_BAR = 29,       // 29 to 36 draw alike
    GRAPH_VALUE_BAR_LAST = 36,
};

/// Redraw timer ids and control ids of the live graphs.
inline constexpr int IDT_GRAPH_RATE = 123;
inline constexpr int IDT_GRAPH_SIGNAL = 124;
inline constexpr int IDC_LIVE_GRAPH_RATE = 121;
inline constexpr int IDC_LIVE_GRAPH_SIGNAL = 122;

struct GraphSettings {
    int32_t Kind = GRAPH_NONE;
    float ValueMin = 0.0f;        ///< value at the bottom of the plot
    float ValueMax = 0.0f;        ///< value at the top of the plot
    int32_t WindowSeconds = 0;    ///< right end of the time axis, s
    int32_t StartSeconds = 0;     ///< left end of the time axis, s
    bool ShowTimeLabels = false;
    bool ShowValueLabels = false;
    int32_t TimeDivisions = 0;
    int32_t ValueDivisions = 0;
    bool ShowCurrentValue = false;
    int32_t RedrawMs = 0;         ///< live graph: redraw period, ms
    int32_t TimerId = 0;          ///< live graph: redraw timer id
    bool AutoRange = false;
    bool FontsValid = false;      ///< carried, not read
    std::array<char, 261> Title{}; ///< carried, not drawn; NUL-terminated
    COLORREF BackColor = 0;
    COLORREF FillColor = 0;
    COLORREF PlotColor = 0;
    COLORREF FrameColor = 0;
    COLORREF ValueTextColor = 0;
    COLORREF TraceColor = 0;
    COLORREF AccentColor = 0;
    COLORREF BarColor1 = 0;
    COLORREF BarColor2 = 0;
    COLORREF BarColor3 = 0;
    COLORREF MarkColor = 0;
    COLORREF InkColor = 0;
    FontSpec ValueFont;
    FontSpec LabelFont;
};

/// The font the recording screens give their graphs: the default GUI font,
/// 6 px high, bold. False (font unchanged) for a null pointer.
bool GetGraphFont(FontSpec* font);

/// Puts title into s.Title (cut to fit, NUL-terminated, the rest cleared).
void SetGraphTitle(GraphSettings& s, const char* title);

#endif
