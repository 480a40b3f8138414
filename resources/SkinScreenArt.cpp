// SkinScreenArt.cpp - the backgrounds of the screens (533 x 516, in the
// work area's coordinates). Labels and white fields lie exactly where the
// screens put their controls and values.
#include "SkinArt.h"
#include "SkinPainter.h"

#include <QPainterPath>

namespace skin {

namespace {

// Paints the fixed background of one screen, chosen by the variant of the table row. DrawScreen
// makes an opaque picture, passes the painter to one screen function and returns the result; the
// sessions panel is instead cut from the full sessions picture. The screen functions keep no state
// and place cards, headings, labels and field frames at fixed coordinates, so a control that moves
// on its screen must be moved here as well. Right and bottom edges are exclusive: R(19, 18, 516,
// 226) is 497 x 208.
QRect R(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }

// Lines wrap at the width of r, and a double line break in the text leaves an empty line. The
// height of r has to allow for both.
void Paragraph(QPainter& p, const QRectF& r, const QString& text, int px = 12, const QColor& c = kInkMuted) {
    Text(p, r, text, px, false, c, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
}

void HomeScreen(QPainter& p) {
    Card(p, QRectF(20, 20, 493, 184), kWhite, kLineSoft, 12);
    Heart(p, QRectF(44, 46, 46, 42), QColor(204, 84, 84));
    Text(p, QRectF(104, 40, 380, 44), "Tavimo", 36, true, kInk);
    Text(p, QRectF(106, 84, 380, 20), "Heart rate variability screening", 15, false, kInkMuted);
    HeartWave(p, QRectF(44, 122, 445, 60), kAccentSoft, 2.0);

    const char* titles[] = {"Choose client", "Choose protocol", "Start the test"};
    const char* texts[] = {"Open Clients and pick the person to test, or add a new record.",
                           "Open Protocol and select the resting, breathing or orthostatic test.",
                           "Press Start Test. The recording screen guides you through each part."};
    for (int k = 0; k < 3; ++k) {
        // The cards start at 20, 188 and 356. The third ends at 513, flush with the wide cards
        // above and below.
        const QRectF c(20 + k * 168, 222, 157, 140);
        Card(p, c, kWhite, kLineSoft, 10);
        // Set again on each pass, since Card and Text use the same painter in between.
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(c.left() + 24, c.top() + 26), 13, 13);
        // This box has the bounds of the circle, whose centre at 24 and radius of 13 span 11 to 37
        // from the card's edge, so the number sits in its middle.
        Text(p, QRectF(c.left() + 11, c.top() + 13, 26, 26), QString::number(k + 1), 15, true, Qt::white,
             Qt::AlignCenter);
        Text(p, QRectF(c.left() + 43, c.top() + 14, 112, 24), titles[k], 12, true, kInk);
        Paragraph(p, QRectF(c.left() + 14, c.top() + 50, c.width() - 26, 84), texts[k]);
    }
    Card(p, QRectF(20, 380, 493, 112), kPaperShade, kLineSoft, 10);
    Text(p, QRectF(38, 392, 400, 20), "After the test", 13, true, kInk);
    Paragraph(p, QRectF(38, 416, 455, 70),
              "The result opens by itself. Stored tests are listed under Sessions; correct beats under "
              "Edit Beats, compare sessions under Trend, and print from the result or trend screen.");
}

void ClientScreen(QPainter& p) {
    Text(p, QRectF(21, 1, 200, 16), "Clients", 11, true, kInkMuted);
    Field(p, R(19, 18, 516, 226));
    struct F {
        QRect r;
        const char* label;
        // Room for the label beside the field, which must not reach the field to its left.
        // Birthday starts at 264 and Alias ends at 203, so its 52 px fit into a gap of 61.
        int width;
    };
    const F fields[] = {
        {R(102, 234, 238, 249), "First Name", 86}, {R(338, 234, 510, 249), "Last Name", 86},
        {R(102, 260, 203, 276), "Alias", 86},      {R(264, 258, 359, 277), "Birthday", 52},
        {R(434, 259, 512, 275), "Sex", 60},        {R(129, 287, 512, 302), "Street", 113},
        {R(59, 314, 248, 329), "City", 43},        {R(307, 314, 346, 329), "State", 46},
        {R(437, 314, 512, 329), "Zip", 76},        {R(113, 340, 248, 355), "Home Phone", 97},
        {R(377, 340, 512, 355), "Work Phone", 114}, {R(73, 367, 264, 382), "E-mail", 57},
        {R(108, 393, 512, 408), "Diagnosis", 92},  {R(108, 420, 512, 435), "Medications", 92},
        {R(108, 446, 512, 462), "Notes", 92},
    };
    for (const F& f : fields) Field(p, f.r, f.label, f.width);
    ButtonBar(p);
}

void ProtocolScreen(QPainter& p) {
    ScreenHeading(p, 89, 84, "Test Protocol", "Choose the test to run and to review");
    struct Row {
        QRect click;
        const char* name;
        const char* note;
    };
    const Row rows[] = {
        {R(89, 167, 370, 183), "Resting HRV Test", "at rest, 5 or 10 min"},
        {R(89, 210, 370, 227), "Metronomic Breathing Test", "paced, 6 breaths/min"},
        {R(89, 251, 370, 270), "Orthostatic Test", "rest, then stand up"},
    };
    for (const Row& r : rows) {
        // The card reaches 9 px above and below the row: 167 to 183 becomes 158 to 192. The second
        // and third cards are then just 6 px apart, which limits how far a row can grow.
        const QRectF card(78, r.click.top() - 9, 380, r.click.height() + 18);
        Card(p, card, kWhite, kLineSoft, 8);
        Text(p, QRectF(113, r.click.top() - 2, 250, r.click.height() + 4), r.name, 14, true, kInk);
        // The note is right-aligned up to x 448, but its box starts at 300 while the name's box
        // runs to 363. A longer name or note can therefore run into the other.
        Text(p, QRectF(300, r.click.top() - 2, 148, r.click.height() + 4), r.note, 11, false, kInkMuted,
             Qt::AlignRight | Qt::AlignVCenter);
    }
    Paragraph(p, QRectF(89, 312, 370, 80),
              "The chosen protocol is the one that Start Test runs, and the one whose stored sessions, "
              "results and trend are shown.");
}

/// Heading left of the title picture, the graph captions and frames of the
/// recording screens with live graphs.
void RecordingScreen(QPainter& p) {
    Heart(p, QRectF(16, 12, 34, 31), QColor(204, 84, 84));
    // The current heart rate is drawn in digits at (169, 65) - (197, 74).
    FieldLabel(p, 164, 65, 74, "Heart rate (beats/min)", 160);
    p.setPen(QPen(kLineSoft, 1.0));
    p.setBrush(Qt::NoBrush);
    // The lines lie on columns 10 and 517 and on rows 77 and 332, which leaves 506 x 254 px inside
    // for the graph.
    p.drawRect(QRectF(10.5, 77.5, 507, 255));
    Text(p, QRectF(11, 334, 300, 14), "Signal, last 10 s", 11, true, kInkMuted);
    // Uses the pen and brush set before the Text call above, so this frame matches the first one
    // as long as Text gives the painter back unchanged. Inside it has 114 rows.
    p.drawRect(QRectF(10.5, 348.5, 507, 115));
    ButtonBar(p);
}

void BreathingScreen(QPainter& p) {
    Heart(p, QRectF(16, 12, 34, 31), QColor(204, 84, 84));
    Text(p, QRectF(127, 10, 380, 24), "Metronomic Breathing", 21, true, kInk);
    Text(p, QRectF(128, 34, 380, 15), "Breathe with the bar: 6 breaths per minute", 12, false, kInkMuted);
    // Pacer column (219, 67) - (316, 414) with its scale.
    Card(p, QRectF(212, 60, 111, 361), kWhite, kLine, 6);
    // The card is 7 px larger on all four sides, so its border stays clear of the moving column.
    p.fillRect(QRect(219, 67, 97, 347), kWhite);
    // The two scale words are centred on y 69 and y 409, close to the ends of the column at 67 and
    // 414.
    Text(p, QRectF(150, 62, 56, 14), "full", 10, true, kInkMuted, Qt::AlignRight | Qt::AlignVCenter);
    Text(p, QRectF(150, 402, 56, 14), "empty", 10, true, kInkMuted, Qt::AlignRight | Qt::AlignVCenter);
    SectionHeading(p, 20, 86, 180, "Follow the bar");
    Paragraph(p, QRectF(20, 116, 185, 200),
              "Breathe in slowly while the green column rises.\n\nBreathe out slowly while it falls.\n\n"
              "Rest briefly at the top and at the bottom.");
    SectionHeading(p, 338, 86, 176, "Before you start");
    Paragraph(p, QRectF(338, 116, 178, 200),
              "Sit upright and relaxed, feet on the floor.\n\nBreathe through the nose.\n\n"
              "Keep the sensor still and do not talk.");
    ButtonBar(p);
}

void SessionsScreen(QPainter& p) {
    Field(p, R(105, 18, 514, 35), "Test Type", 86);
    Field(p, R(21, 46, 511, 309));
    // This list, labels and widths belong together by index, and the loop below counts to four. A
    // new entry is needed in all three and in the count.
    const QRect info[] = {R(71, 330, 512, 345), R(71, 357, 149, 372), R(219, 357, 269, 372), R(357, 357, 512, 372)};
    const char* labels[] = {"Name", "Born", "Gender", "Test Date"};
    const int widths[] = {52, 52, 60, 70};
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.setPen(QPen(kLine, 1.0));
        p.setBrush(kInfoGrey);
        // The frame goes outside the value's rectangle, leaving two free columns at the sides and
        // one free row above and below. The half pixels keep the line sharp.
        p.drawRoundedRect(QRectF(info[i]).adjusted(-2.5, -1.5, 2.5, 1.5), 2, 2);
        p.restore();
        // bottom() is the last row inside a QRect, so 1 is added to get back the exclusive edge,
        // 345 for Name.
        FieldLabel(p, info[i].left() - 8, info[i].top(), info[i].bottom() + 1, labels[i], widths[i]);
    }
    Text(p, QRectF(19, 381, 200, 16), "Comment", 11, true, kInkMuted);
    Field(p, R(21, 400, 512, 457));
    ButtonBar(p);
}

void SummaryScreen(QPainter& p) {
    // The four numbers are left, top, right and bottom. Both combo frames come from named
    // constants, so the place can be changed without touching this function.
    Field(p, R(kSummaryTestTypeCombo[0], kSummaryTestTypeCombo[1], kSummaryTestTypeCombo[2], kSummaryTestTypeCombo[3]),
          "Test Type", 80);
    Field(p, R(kSummaryParameterCombo[0], kSummaryParameterCombo[1], kSummaryParameterCombo[2], kSummaryParameterCombo[3]),
          "Measure", 60);
    Text(p, QRectF(53, 50, 400, 20), "Trend across sessions", 15, true, kInk);
    Text(p, QRectF(53, 71, 460, 16), "Double-click a date to open that test's result", 12, false, kInkMuted);
    // A local copy of table row 274, used to draw the chart straight into this background. A new
    // size in the table must be repeated here.
    const QImage chart = DrawChartBack({ResourceType::Bitmap, 274, 506, 290, SkinKind::ChartBack, 0, ""});
    // The chart area begins 42 px into its picture, so at x 11 it starts at 53, in line with the
    // heading and the card below. Both end at 517.
    p.drawImage(11, 97, chart);
    Card(p, QRectF(53, 390, 464, 67), kPaperShade, kLineSoft, 6);
    ButtonBar(p);
}

void OptionsScreen(QPainter& p) {
    SectionHeading(p, 36, 24, 476, "Baseline Length");
    Text(p, QRectF(70, 53, 300, 20), "5-minute (recommended)", 13, true, kInk);
    Text(p, QRectF(70, 80, 300, 20), "10-minute", 13, true, kInk);
    SectionHeading(p, 36, 124, 476, "Startup and Backup");
    Text(p, QRectF(64, 157, 300, 20), "Automatically select last user at startup", 13, true, kInk);
    Text(p, QRectF(64, 194, 300, 20), "Automatically select last test at startup", 13, true, kInk);
    Text(p, QRectF(64, 231, 306, 20), "Remind me to backup database every", 13, true, kInk);
    // The field stands within a sentence: the text before it has room up to 370 and "days" follows
    // at 420.
    Field(p, R(377, 230, 411, 249));
    Text(p, QRectF(420, 231, 60, 20), "days", 13, true, kInk);
    SectionHeading(p, 36, 266, 476, "Data Acquisition Device");
    Text(p, QRectF(72, 296, 300, 20), "Pulse Wave Sensor", 13, true, kInk);
    Text(p, QRectF(72, 332, 300, 20), "ECG Recorder", 13, true, kInk);
    Paragraph(p, QRectF(72, 372, 420, 60),
              "Changes apply at once; Update stores them for the next start.");
    ButtonBar(p);
}

void HelpScreen(QPainter& p) {
    ScreenHeading(p, 24, 24, "Help", "The help pages open in this area.");
}

}  // namespace

QImage DrawScreen(const SkinEntry& e) {
    if (e.variant == ArtSessionsPanel) {
        // Same as the stored-tests background, in the size of the panel.
        const QImage full = DrawScreen({ResourceType::Bitmap, 242, 533, 516, SkinKind::Screen, ArtSessions, ""});
        // For a panel of 520 x 460 this drops 13 columns and 56 rows. The comment field ends at
        // 457 and still fits, so little can be added below it.
        return full.copy(0, 0, e.width, e.height);
    }
    QImage image = NewOpaque(e.width, e.height, kPaper);
    QPainter p;
    BeginArt(p, image);
    switch (e.variant) {
    case ArtHome: HomeScreen(p); break;
    case ArtClient: ClientScreen(p); break;
    case ArtProtocol: ProtocolScreen(p); break;
    case ArtSessions: SessionsScreen(p); break;
    // These two get the button bar alone; their headers and result panels are separate bitmaps of
    // 520 x 460.
    case ArtEditBeats:
    case ArtResult: ButtonBar(p); break;
    case ArtSummary: SummaryScreen(p); break;
    case ArtOptions: OptionsScreen(p); break;
    case ArtHelp: HelpScreen(p); break;
    case ArtResting:
    case ArtStanding: RecordingScreen(p); break;
    case ArtBreathing: BreathingScreen(p); break;
    // An unlisted variant gives plain paper, not an error.
    default: break;
    }
    p.end();
    return image;
}

}  // namespace skin
