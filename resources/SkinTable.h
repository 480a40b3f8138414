// SkinTable.h - every image of the skin, in one table.
//
// One row per resource: its type and numeric id (the ids the screens load),
// its size in pixels, the kind of drawing that makes it, a variant within
// the kind (button state, which screen, which tab ...) and its caption. The
// artwork code draws each row from these values; the sizes are the ones the
// screens lay out with (button 56 x 32, digit glyph 7 x 9, beat mark
// 11 x 11, screen backgrounds 533 x 516, header pictures 520 x 460).
#ifndef TAVIMO_RESOURCES_SKINTABLE_H
#define TAVIMO_RESOURCES_SKINTABLE_H

#include <vector>

enum class ResourceType { Bitmap, Cursor, Icon };

enum class SkinKind {
    Splash,          // start-up picture, also the window size
    Frame,           // whole window background with the navigation column
    BackBuffer,      // composition buffer, blank
    Blank,           // only its size is used
    Screen,          // screen background (variant: ScreenArt)
    EditHeader,      // beat-editing header picture (variant: EditHeaderArt)
    ResultTab,       // shaped result panel with its tab (variant: ResultTabArt)
    RecordingTitle,  // title of a recording screen
    Button,          // bar button (variant: ButtonState)
    ExitButton,      // exit button (variant: ButtonState)
    Glyph,           // digit or sign glyph (caption: the character)
    BeatMark,        // beat mark (variant 0 normal, 1 excluded)
    CheckBox,        // variant 0 empty, 1 ticked
    RadioMark,       // variant 0 unselected, 1 selected
    ProgressFrame,   // frame of the recording progress bar
    BreathImage,     // variant 0 breathe in, 1 breathe out
    StatusBack,      // status-line background
    ListIcon,        // variant 0 client, 1 stored test (white is transparent)
    ChartBack,       // trend chart background
    InfoIcon,        // small round sign
    Cursor,          // pick cursor
    AppIcon,         // window icon
};

enum ButtonState { BtnNormal = 0, BtnPressed = 1, BtnDisabled = 2 };

enum ScreenArt {
    ArtHome, ArtClient, ArtProtocol, ArtSessions, ArtEditBeats, ArtResult, ArtSummary,
    ArtOptions, ArtHelp, ArtResting, ArtBreathing, ArtStanding, ArtSessionsPanel,
};

enum EditHeaderArt { HdrResting, HdrBreathing, HdrOrthoStanding, HdrOrthoResting, HdrBreathingResting };

enum ResultTabArt { TabRestingPart, TabRestingTest, TabBreathing, TabStanding };

struct SkinEntry {
    ResourceType type;
    int id;
    int width;   // px
    int height;  // px
    SkinKind kind;
    int variant;
    const char* caption;
};

/// All rows, bitmaps first.
const std::vector<SkinEntry>& SkinTable();
/// The row of a resource, or nullptr.
const SkinEntry* FindSkinEntry(ResourceType type, int id);

/// Skin sizes the screens lay out with (those of bitmaps 133, 223 and 273).
inline constexpr int kSkinButtonWidth = 56;
inline constexpr int kSkinButtonHeight = 32;
inline constexpr int kSkinGlyphWidth = 7;
inline constexpr int kSkinGlyphHeight = 9;
inline constexpr int kSkinMarkSize = 11;

/// Drop-down lists of the trend screen, as offsets from the work area's
/// top-left corner (its background has their labels and fields there).
inline constexpr int kSummaryTestTypeCombo[4] = {100, 18, 290, 35};
inline constexpr int kSummaryParameterCombo[4] = {362, 18, 514, 35};

#endif
