// GraphGlyphs.h - the skin's digit glyphs as the graphs draw them.
//
// The graphs draw their labels with the skin's glyphs ('0'-'9', '-', '.',
// '+', ':'); the skin image set is installed once by its owner with
// SetGraphSkin. Without one, the sizes are the skin table's and no glyph is
// drawn (the rectangles are still filled). UI thread only.
#ifndef TAVIMO_APP_GRAPHGLYPHS_H
#define TAVIMO_APP_GRAPHGLYPHS_H

#include "ColorRef.h"
#include "DeviceContext.h"
#include "GdiGeometry.h"

#include <string>

class CSkinBitmapSet;

/// Installs the skin the graphs draw glyphs and beat marks with (not owned;
/// nullptr removes it).
void SetGraphSkin(const CSkinBitmapSet* skin);
const CSkinBitmapSet* GraphSkin();

/// Size of one digit glyph, px.
Size GraphGlyphSize();
/// Size of the beat-mark images, px.
Size GraphMarkSize();

/// Room a glyph takes: the glyph width, 3 px less for '.', ':' and '-'.
int GlyphAdvance(char c);

/// The skin's glyphs (with a 'k' of their size for thousands), or a small set
/// of '0'-'9', '-', '.' and 'k' (3 x 5 px, 4 px apart) for labels the skin's
/// glyphs cannot fit; both in the ink of the skin's digits.
enum class GlyphSet { Skin, Small };

/// Room the text takes in that set.
int GlyphTextWidth(const std::string& text, GlyphSet set);

/// Fills rect with back, then draws text in glyphs: from the right it ends at
/// the right edge and no glyph starts left of the rectangle; from the left it
/// starts at the left edge and no glyph passes the right edge. Characters
/// without a glyph are skipped but take room.
void DrawGlyphString(DeviceContext& dc, const Rect& rect, const std::string& text, bool fromRight, COLORREF back,
                     GlyphSet set = GlyphSet::Skin);

/// Draws skin slot `slot` transparently with its top-left corner at (x, y).
void DrawSkinSlot(DeviceContext& dc, int slot, int x, int y);

#endif
