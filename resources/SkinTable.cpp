// SkinTable.cpp - the rows of the skin.
#include "SkinTable.h"

namespace {

// Holds the skin as one constant list and looks rows up in it. A row gives resource type, id,
// width, height, kind, variant and caption; the drawing code takes its size, variant and text from
// there, and the contact sheet and folder writer walk the list in order. The meaning of variant
// depends on the kind: a screen or tab for backgrounds, a state for buttons, on or off for check
// boxes. Callers get references and pointers into the list, not copies.
constexpr int BW = kSkinButtonWidth;
constexpr int BH = kSkinButtonHeight;
constexpr int GW = kSkinGlyphWidth;
constexpr int GH = kSkinGlyphHeight;

using enum SkinKind;
// Short for the type of nearly all rows. The last two spell theirs out, and there a bare Cursor is
// the SkinKind brought in by the using line, not the resource type.
constexpr ResourceType B = ResourceType::Bitmap;

// Ids follow no pattern that code could count on. Abort has 133, 138 and 191 for its three states,
// Mark and Exit have no disabled row, and the digits 1 to 9 are 212 to 220 while 0 is 223, so 211
// plus the digit would give "+" for 0. Captions are more than notes: tabs print theirs, and the
// glyph rows differ in nothing else but the id. The sizes of rows 242 and 274 are repeated in the
// screen drawing code and must be changed in both places.
const std::vector<SkinEntry> kTable = {
    // Window, buffers and screens.
    {B, 237, 666, 590, Splash, 0, "Tavimo"},
    {B, 257, 666, 590, Frame, 0, ""},
    {B, 241, 534, 517, BackBuffer, 0, ""},
    {B, 224, 520, 440, Blank, 0, ""},
    {B, 139, 533, 516, Screen, ArtHome, "Home"},
    {B, 154, 533, 516, Screen, ArtClient, "Clients"},
    {B, 168, 533, 516, Screen, ArtProtocol, "Protocol"},
    {B, 242, 533, 516, Screen, ArtSessions, "Sessions"},
    {B, 225, 520, 460, Screen, ArtSessionsPanel, "Sessions"},
    {B, 298, 533, 516, Screen, ArtEditBeats, "Edit Beats"},
    {B, 249, 533, 516, Screen, ArtResult, "Results"},
    {B, 272, 534, 516, Screen, ArtSummary, "Trend"},
    {B, 258, 533, 516, Screen, ArtOptions, "Options"},
    {B, 276, 533, 516, Screen, ArtHelp, "Help"},
    {B, 269, 533, 516, Screen, ArtResting, "Resting recording"},
    {B, 270, 533, 516, Screen, ArtBreathing, "Metronomic Breathing"},
    {B, 271, 533, 516, Screen, ArtStanding, "Standing recording"},
    {B, 301, 520, 460, EditHeader, HdrResting, "Resting HRV Test"},
    {B, 303, 520, 460, EditHeader, HdrBreathing, "Metronomic Breathing Test"},
    {B, 302, 520, 460, EditHeader, HdrOrthoStanding, "Standing Part"},
    {B, 305, 520, 460, EditHeader, HdrOrthoResting, "Resting Part"},
    {B, 304, 520, 460, EditHeader, HdrBreathingResting, "Resting Part"},
    {B, 250, 520, 460, ResultTab, TabRestingPart, "Resting Part"},
    {B, 277, 520, 460, ResultTab, TabRestingTest, "Resting HRV Test"},
    {B, 248, 520, 460, ResultTab, TabBreathing, "Metronomic Breathing Test"},
    {B, 247, 520, 460, ResultTab, TabStanding, "Standing Part"},
    {B, 279, 360, 40, RecordingTitle, 0, "Resting HRV Test|Sit quietly and breathe normally"},
    {B, 278, 360, 40, RecordingTitle, 1, "Resting Part|Sit quietly; the next part follows"},
    {B, 299, 360, 40, RecordingTitle, 2, "Standing Part|Stand up and keep still"},
    {B, 240, 655, 56, StatusBack, 0, ""},
    {B, 274, 506, 290, ChartBack, 0, ""},
    {B, 198, 142, 32, ProgressFrame, 0, "Progress"},
    {B, 210, 496, 31, BreathImage, 0, "Breathe in"},
    {B, 209, 496, 31, BreathImage, 1, "Breathe out"},
    // Exit button.
    {B, 135, 72, 49, ExitButton, BtnNormal, "Exit"},
    {B, 134, 72, 49, ExitButton, BtnPressed, "Exit"},
    // Recording screens.
    {B, 133, BW, BH, Button, BtnNormal, "Abort"},
    {B, 138, BW, BH, Button, BtnPressed, "Abort"},
    {B, 191, BW, BH, Button, BtnDisabled, "Abort"},
    {B, 141, BW, BH, Button, BtnNormal, "Start"},
    {B, 142, BW, BH, Button, BtnPressed, "Start"},
    {B, 194, BW, BH, Button, BtnDisabled, "Start"},
    {B, 144, BW, BH, Button, BtnNormal, "Reset"},
    {B, 143, BW, BH, Button, BtnPressed, "Reset"},
    {B, 193, BW, BH, Button, BtnDisabled, "Reset"},
    // Clients and sessions.
    {B, 157, BW, BH, Button, BtnNormal, "New"},
    {B, 158, BW, BH, Button, BtnPressed, "New"},
    {B, 192, BW, BH, Button, BtnDisabled, "New"},
    {B, 159, BW, BH, Button, BtnNormal, "Edit"},
    {B, 160, BW, BH, Button, BtnPressed, "Edit"},
    {B, 190, BW, BH, Button, BtnDisabled, "Edit"},
    {B, 161, BW, BH, Button, BtnNormal, "Save"},
    {B, 162, BW, BH, Button, BtnPressed, "Save"},
    {B, 196, BW, BH, Button, BtnDisabled, "Save"},
    {B, 163, BW, BH, Button, BtnNormal, "Delete"},
    {B, 164, BW, BH, Button, BtnPressed, "Delete"},
    {B, 188, BW, BH, Button, BtnDisabled, "Delete"},
    {B, 243, BW, BH, Button, BtnNormal, "Send"},
    {B, 244, BW, BH, Button, BtnPressed, "Send"},
    {B, 245, BW, BH, Button, BtnDisabled, "Send"},
    {B, 315, BW, BH, Button, BtnNormal, "Export"},
    {B, 316, BW, BH, Button, BtnPressed, "Export"},
    {B, 317, BW, BH, Button, BtnDisabled, "Export"},
    {B, 312, BW, BH, Button, BtnNormal, "Receive"},
    {B, 314, BW, BH, Button, BtnPressed, "Receive"},
    {B, 313, BW, BH, Button, BtnDisabled, "Receive"},
    // Kept with the set; no screen draws them.
    {B, 166, BW, BH, Button, BtnNormal, "Cancel"},
    {B, 167, BW, BH, Button, BtnPressed, "Cancel"},
    {B, 195, BW, BH, Button, BtnDisabled, "Cancel"},
    {B, 228, BW, BH, Button, BtnNormal, "Open"},
    {B, 230, BW, BH, Button, BtnPressed, "Open"},
    {B, 229, BW, BH, Button, BtnDisabled, "Open"},
    {B, 146, BW, BH, Button, BtnNormal, "Stop"},
    {B, 152, BW, BH, Button, BtnPressed, "Stop"},
    {B, 183, BW, BH, Button, BtnDisabled, "Stop"},
    {B, 148, BW, BH, Button, BtnNormal, "Pause"},
    {B, 147, BW, BH, Button, BtnPressed, "Pause"},
    {B, 189, BW, BH, Button, BtnDisabled, "Pause"},
    {B, 145, BW, BH, Button, BtnNormal, "Mark"},
    {B, 151, BW, BH, Button, BtnPressed, "Mark"},
    {B, 233, BW, BH, Button, BtnNormal, "Close"},
    {B, 235, BW, BH, Button, BtnPressed, "Close"},
    {B, 234, BW, BH, Button, BtnDisabled, "Close"},
    {B, 231, 16, 16, InfoIcon, 0, "i"},
    // Result views and trend.
    {B, 251, BW, BH, Button, BtnNormal, "Print"},
    {B, 254, BW, BH, Button, BtnPressed, "Print"},
    {B, 255, BW, BH, Button, BtnDisabled, "Print"},
    {B, 253, BW, BH, Button, BtnNormal, "Preview"},
    {B, 256, BW, BH, Button, BtnPressed, "Preview"},
    {B, 252, BW, BH, Button, BtnDisabled, "Preview"},
    // Options.
    {B, 187, BW, BH, Button, BtnNormal, "Default"},
    {B, 185, BW, BH, Button, BtnPressed, "Default"},
    {B, 186, BW, BH, Button, BtnDisabled, "Default"},
    {B, 263, BW, BH, Button, BtnNormal, "Update"},
    {B, 265, BW, BH, Button, BtnPressed, "Update"},
    {B, 264, BW, BH, Button, BtnDisabled, "Update"},
    {B, 308, BW, BH, Button, BtnNormal, "Backup"},
    {B, 311, BW, BH, Button, BtnPressed, "Backup"},
    {B, 307, BW, BH, Button, BtnDisabled, "Backup"},
    {B, 306, BW, BH, Button, BtnNormal, "Restore"},
    {B, 309, BW, BH, Button, BtnPressed, "Restore"},
    {B, 310, BW, BH, Button, BtnDisabled, "Restore"},
    {B, 259, 19, 19, CheckBox, 1, "ticked"},
    {B, 260, 19, 19, CheckBox, 0, "empty"},
    {B, 261, 16, 16, RadioMark, 1, "selected"},
    {B, 262, 16, 16, RadioMark, 0, "unselected"},
    // Beat editing and trend paging.
    {B, 282, BW, BH, Button, BtnNormal, "<Prev"},
    {B, 285, BW, BH, Button, BtnPressed, "<Prev"},
    {B, 281, BW, BH, Button, BtnDisabled, "<Prev"},
    {B, 280, BW, BH, Button, BtnNormal, "Next>"},
    {B, 283, BW, BH, Button, BtnPressed, "Next>"},
    {B, 284, BW, BH, Button, BtnDisabled, "Next>"},
    {B, 290, BW, BH, Button, BtnNormal, "Insert"},
    {B, 296, BW, BH, Button, BtnPressed, "Insert"},
    {B, 289, BW, BH, Button, BtnDisabled, "Insert"},
    {B, 288, BW, BH, Button, BtnNormal, "Search"},
    {B, 294, BW, BH, Button, BtnPressed, "Search"},
    {B, 295, BW, BH, Button, BtnDisabled, "Search"},
    {B, 293, BW, BH, Button, BtnNormal, "Remove"},
    {B, 291, BW, BH, Button, BtnPressed, "Remove"},
    {B, 292, BW, BH, Button, BtnDisabled, "Remove"},
    {B, 273, kSkinMarkSize, kSkinMarkSize, BeatMark, 0, "beat"},
    {B, 297, kSkinMarkSize, kSkinMarkSize, BeatMark, 1, "excluded beat"},
    // Lists.
    {B, 165, 16, 16, ListIcon, 0, "client"},
    {B, 156, 16, 16, ListIcon, 1, "test"},
    // Digit and sign glyphs.
    {B, 223, GW, GH, Glyph, 0, "0"},
    {B, 212, GW, GH, Glyph, 0, "1"},
    {B, 213, GW, GH, Glyph, 0, "2"},
    {B, 214, GW, GH, Glyph, 0, "3"},
    {B, 215, GW, GH, Glyph, 0, "4"},
    {B, 216, GW, GH, Glyph, 0, "5"},
    {B, 217, GW, GH, Glyph, 0, "6"},
    {B, 218, GW, GH, Glyph, 0, "7"},
    {B, 219, GW, GH, Glyph, 0, "8"},
    {B, 220, GW, GH, Glyph, 0, "9"},
    {B, 221, GW, GH, Glyph, 0, "-"},
    {B, 222, GW, GH, Glyph, 0, "."},
    {B, 211, GW, GH, Glyph, 0, "+"},
    {B, 236, GW, GH, Glyph, 0, ":"},
    // Cursor and icon.
    {ResourceType::Cursor, 312, 32, 32, Cursor, 0, "pick"},
    {ResourceType::Icon, 128, 64, 64, AppIcon, 0, "Tavimo"},
};

}  // namespace

// Returns the list itself, so a pointer to a row stays good while the program runs; the vector is
// constant and cannot move its rows. It is filled during static initialisation, which means that a
// global object in another source file must not rely on it in its own constructor.
const std::vector<SkinEntry>& SkinTable() { return kTable; }

// Type and id together form the key, because ids repeat across types: 312 is both the normal
// Receive button and the "pick" cursor. A search by id alone would return the button for the
// cursor.
const SkinEntry* FindSkinEntry(ResourceType type, int id) {
    // A plain search from the top, so of two rows with the same type and id the first one wins and
    // the second cannot be found here, though the contact sheet would still list it.
    for (const SkinEntry& e : kTable)
        if (e.type == type && e.id == id) return &e;
    // An unknown pair gives null, so callers test the result before use, as the contact sheet does
    // when it falls back to an empty image.
    return nullptr;
}
