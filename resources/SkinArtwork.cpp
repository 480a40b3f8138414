// SkinArtwork.cpp - one drawing function per kind of row.
#include "SkinArtwork.h"

#include "SkinArt.h"
#include "SkinPalette.h"

// Turns one table row into a finished image: the row's kind picks the drawing function, which
// takes size, variant and caption from that same row. Plain surfaces are filled here without one.
// Bitmaps leave through a shared conversion to RGB32, while the cursor and the icon return early
// so that their alpha channel survives. The other function gives the file name under which a
// replacement for a row's image is found.
QImage RenderSkinImage(const SkinEntry& e) {
    using namespace skin;
    QImage image;
    switch (e.kind) {
    case SkinKind::Splash: image = DrawSplash(e); break;
    case SkinKind::Frame: image = DrawFrame(e); break;
    case SkinKind::BackBuffer:
    case SkinKind::Blank:
        image = QImage(e.width, e.height, QImage::Format_RGB32);
        image.fill(kPaper);
        break;
    case SkinKind::Screen: image = DrawScreen(e); break;
    case SkinKind::EditHeader: image = DrawEditHeader(e); break;
    case SkinKind::ResultTab: image = DrawResultTab(e); break;
    case SkinKind::RecordingTitle: image = DrawRecordingTitle(e); break;
    case SkinKind::Button: image = DrawButton(e); break;
    case SkinKind::ExitButton: image = DrawExitButton(e); break;
    case SkinKind::Glyph: image = DrawGlyph(e); break;
    case SkinKind::BeatMark: image = DrawBeatMark(e); break;
    case SkinKind::CheckBox: image = DrawCheckBox(e); break;
    case SkinKind::RadioMark: image = DrawRadioMark(e); break;
    case SkinKind::ProgressFrame: image = DrawProgressFrame(e); break;
    case SkinKind::BreathImage: image = DrawBreathImage(e); break;
    case SkinKind::StatusBack: image = DrawStatusBack(e); break;
    case SkinKind::ListIcon: image = DrawListIcon(e); break;
    case SkinKind::ChartBack: image = DrawChartBack(e); break;
    case SkinKind::InfoIcon: image = DrawInfoIcon(e); break;
    case SkinKind::Cursor: return DrawCursorImage(e).convertToFormat(QImage::Format_ARGB32);
    case SkinKind::AppIcon: return DrawAppIcon(e).convertToFormat(QImage::Format_ARGB32);
    }
    // A kind that no case handles arrives here as a null image and stays null through the
    // conversion.
    return image.convertToFormat(QImage::Format_RGB32);
}

std::string SkinFileName(ResourceType type, int id) {
    switch (type) {
    case ResourceType::Cursor: return "cursor" + std::to_string(id) + ".png";
    case ResourceType::Icon: return "icon" + std::to_string(id) + ".png";
    // Bitmaps leave the switch for the plain number; the prefixes keep a cursor or an icon with
    // the same id from claiming the bitmap's file.
    case ResourceType::Bitmap: break;
    }
    return std::to_string(id) + ".png";
}
