// SkinArt.h - the drawing function of each kind of skin image (used by
// SkinArtwork.cpp; each returns an image of the row's size).
#ifndef TAVIMO_RESOURCES_SKINART_H
#define TAVIMO_RESOURCES_SKINART_H

#include "SkinTable.h"

#include <QImage>

namespace skin {

// SkinControlArt.cpp
QImage DrawButton(const SkinEntry& e);
QImage DrawExitButton(const SkinEntry& e);
QImage DrawProgressFrame(const SkinEntry& e);
QImage DrawBreathImage(const SkinEntry& e);
QImage DrawRecordingTitle(const SkinEntry& e);
QImage DrawStatusBack(const SkinEntry& e);

// SkinMarkArt.cpp
QImage DrawGlyph(const SkinEntry& e);
QImage DrawBeatMark(const SkinEntry& e);
QImage DrawCheckBox(const SkinEntry& e);
QImage DrawRadioMark(const SkinEntry& e);
QImage DrawListIcon(const SkinEntry& e);
QImage DrawInfoIcon(const SkinEntry& e);
QImage DrawCursorImage(const SkinEntry& e);
QImage DrawAppIcon(const SkinEntry& e);

// SkinWindowArt.cpp
QImage DrawSplash(const SkinEntry& e);
QImage DrawFrame(const SkinEntry& e);

// SkinScreenArt.cpp
QImage DrawScreen(const SkinEntry& e);

// SkinPanelArt.cpp
QImage DrawEditHeader(const SkinEntry& e);
QImage DrawResultTab(const SkinEntry& e);
QImage DrawChartBack(const SkinEntry& e);

}  // namespace skin

#endif
