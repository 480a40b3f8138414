// SkinPalette.h - the colours of the skin.
//
// Surfaces are the warm light tones the graphs draw with (graph background
// RGB(253, 244, 249), plot and value cells RGB(255, 255, 230), fills
// RGB(247, 230, 222), frames RGB(206, 197, 184)), set in a deep slate frame
// with one calm blue accent; text is dark slate for contrast.
#ifndef TAVIMO_RESOURCES_SKINPALETTE_H
#define TAVIMO_RESOURCES_SKINPALETTE_H

#include <QColor>

namespace skin {

inline const QColor kPaper(253, 244, 249);      // work surfaces, graph backgrounds
inline const QColor kPaperShade(244, 234, 240); // bars, inactive tabs
inline const QColor kCream(255, 255, 230);      // plots and value cells
inline const QColor kBeige(245, 230, 223);      // behind the check boxes
inline const QColor kInfoGrey(231, 231, 231);   // information cells
inline const QColor kWhite(255, 255, 255);
inline const QColor kLine(206, 197, 184);       // field and plot frames
inline const QColor kLineSoft(226, 216, 222);   // card borders, grid lines
inline const QColor kInk(36, 47, 61);           // text
inline const QColor kInkMuted(98, 108, 122);    // secondary text
inline const QColor kChrome(38, 55, 76);        // window frame
inline const QColor kChromeLight(55, 77, 104);  // navigation tiles
inline const QColor kChromeText(232, 238, 245);
inline const QColor kAccent(31, 116, 160);      // buttons, marks
inline const QColor kAccentDark(20, 84, 120);   // pressed buttons
inline const QColor kAccentSoft(96, 190, 228);  // progress colour
inline const QColor kDisabled(221, 224, 229);
inline const QColor kDisabledText(146, 153, 162);
inline const QColor kExit(168, 66, 66);
inline const QColor kExitDark(126, 44, 44);
inline const QColor kExcluded(196, 58, 48);
inline const QColor kBreathIn(38, 138, 104);
inline const QColor kBreathOut(52, 104, 168);
inline const QColor kKey(255, 0, 255);          // transparent colour of shaped images

}  // namespace skin

#endif
