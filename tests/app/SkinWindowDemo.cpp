// SkinWindowDemo.cpp - ui_window_demo: two skinned test windows rendered by a
// real X server (run under xvfb-run by CTest).
//
//   ui_window_demo FOLDER
// Composes the client screen (with its native form controls) and the resting
// result screen (tabs, value cells in skin digits, a trace) the way the main
// window will: backgrounds and masked images through DeviceContext into a
// back buffer, copied onto the window surface, status line on top. Each
// window is shown, grabbed from the screen and saved as
// FOLDER/ui-window-client.png and FOLDER/ui-window-result.png. Exit status
// 1 when a grab does not show what was drawn.
#include "CMaskedBitmap.h"
#include "CNavComboBox.h"
#include "CNavDateTimeCtrl.h"
#include "CNavEdit.h"
#include "CSkinBitmapSet.h"
#include "CStatusLine.h"
#include "NavControlOwner.h"
#include "Resources.h"
#include "SurfaceWidget.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

constexpr Rect kWork{8, 7, 541, 522};
constexpr Rect kBar{17, 477, 530, 521};

class DemoWindow : public SurfaceWidget, public NavControlOwner {
public:
    DemoWindow() {
        setFixedSize(666, 590);
        setWindowTitle("Orvana");
        setWindowIcon(LoadIconResource(128));
        status = new CStatusLine(this);
        QImage scratch(1, 1, QImage::Format_RGB32);
        DeviceContext dc(&scratch);
        skin.LoadAll(&dc);
        skin.SetOwner(this);
    }
    void OnControlKey(int, bool) override {}
    void OnComboSelChange() override {}
    void OnSummaryComboChange() override {}
    void OnEditChange() override {}
    void OnLButtonUp(uint32_t, int, int) override {}

    /// Frame, the back buffer with the screen copied to the work area, exit button.
    void Compose(const std::function<void(DeviceContext&)>& screen) {
        QImage back = LoadBitmapResource(241);
        {
            DeviceContext bb(&back);
            screen(bb);
        }
        auto dc = GetDC();
        const QImage frame = LoadBitmapResource(257);
        dc->BitBlt(0, 0, frame.width(), frame.height(), frame, 0, 0, RasterOp::SrcCopy);
        dc->BitBlt(kWork.left, kWork.top, kWork.Width(), kWork.Height(), back, 0, 0, RasterOp::SrcCopy);
        DrawMaskedBitmap(561, 465, *dc, &skin.Slot(0));
    }

    /// Button k from the left (right: from the right) of the bar, in back-buffer coordinates.
    Point BarButton(int k, bool right, int extraTop = 0) const {
        const Size b = skin.ButtonSize();
        const int x = right ? kBar.right - b.cx / 4 - b.cx - k * (b.cx + b.cx / 4) : kBar.left + b.cx / 4 + k * (b.cx + b.cx / 4);
        const int y = kBar.top + (kBar.Height() - b.cy) / 2 + extraTop;
        return {x - kWork.left, y - kWork.top};
    }

    CSkinBitmapSet skin;
    CStatusLine* status = nullptr;
};

QRect OnWindow(int l, int t, int r, int b) { return QRect(l + kWork.left, t + kWork.top, r - l, b - t); }

void BuildClientScreen(DemoWindow& w) {
    w.Compose([&](DeviceContext& bb) {
        const QImage bg = LoadBitmapResource(154);
        bb.BitBlt(0, 0, bg.width(), bg.height(), bg, 0, 0, RasterOp::SrcCopy);
        const std::pair<int, bool> buttons[] = {{12, false}, {18, false}, {23, false}, {42, true}, {83, true}};
        int left = 0, right = 0;
        for (auto [slot, fromRight] : buttons) {
            const Point p = w.BarButton(fromRight ? right++ : left++, fromRight);
            DrawMaskedBitmap(p.x, p.y, bb, &w.skin.Slot(slot));
        }
    });
    auto* list = new QListWidget(&w);
    list->setGeometry(OnWindow(19, 18, 516, 226));
    list->setFrameShape(QFrame::NoFrame);
    list->setFont(ResolveFont(FontSpec{"Arial", 15, 0, 400}));
    list->setViewMode(QListView::ListMode);
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    const QIcon person(QPixmap::fromImage(LoadBitmapResource(165)));
    for (const char* name : {"Berg, Anna", "Costa, Luis", "Dahl, Maren", "Eriksen, Tom", "Fischer, Ida", "Moreau, Jean"})
        list->addItem(new QListWidgetItem(person, name));
    list->setCurrentRow(2);
    const FontSpec formFont{"Arial", 15, 6, 700};
    const QFont font = ResolveFont(formFont);
    struct Field {
        QRect r;
        const char* text;
    };
    const Field fields[] = {
        {OnWindow(102, 234, 238, 249), "Maren"},         {OnWindow(338, 234, 510, 249), "Dahl"},
        {OnWindow(102, 260, 203, 276), "mdahl"},         {OnWindow(129, 287, 512, 302), "12 Harbour Road"},
        {OnWindow(59, 314, 248, 329), "Bergen"},         {OnWindow(307, 314, 346, 329), "HO"},
        {OnWindow(437, 314, 512, 329), "5003"},          {OnWindow(113, 340, 248, 355), "555 0142"},
        {OnWindow(377, 340, 512, 355), ""},              {OnWindow(73, 367, 264, 382), "maren@example.org"},
        {OnWindow(108, 393, 512, 408), "Follow-up after 6 months"}, {OnWindow(108, 420, 512, 435), "none"},
        {OnWindow(108, 446, 512, 462), ""},
    };
    int order = 1;
    for (const Field& f : fields) {
        auto* edit = new CNavEdit(order++, &w);
        edit->setGeometry(f.r);
        edit->setFont(font);
        edit->SetText(f.text);
    }
    auto* date = new CNavDateTimeCtrl(&w);
    date->setGeometry(OnWindow(264, 258, 359, 277));
    date->setDate(QDate(1968, 4, 21));
    date->setFont(font);
    auto* sex = new CNavComboBox(5, &w);
    sex->addItems({"Male", "Female"});
    sex->setCurrentIndex(1);
    sex->setGeometry(OnWindow(434, 259, 512, 275));
    sex->setFont(font);
    w.status->SetStatusText("Client record opened");
}

void BuildResultScreen(DemoWindow& w) {
    w.Compose([&](DeviceContext& bb) {
        const QImage bg = LoadBitmapResource(249);
        bb.BitBlt(0, 0, bg.width(), bg.height(), bg, 0, 0, RasterOp::SrcCopy);
        CMaskedBitmap standing, resting;
        standing.Load(247);
        resting.Load(250);
        DrawMaskedBitmap(6, 15, bb, &standing);  // the other part's tab lies behind
        DrawMaskedBitmap(6, 15, bb, &resting);
        const Point print = w.BarButton(0, false, 5);
        DrawMaskedBitmap(print.x, print.y, bb, &w.skin.Slot(48));
        // Content origin of the result view: (14, 22) on the window.
        const int px = 14 - kWork.left, cy = 22 - kWork.top;
        std::vector<Point> trace;
        for (int i = 0; i < 60; ++i)
            trace.push_back({px + 34 + i * 252 / 60, cy + 110 - (i * 37 % 23) - (i % 7) * 3});
        bb.SelectPen({PenStyle::Solid, 2, RgbColor(143, 85, 69)});
        bb.Polyline(trace);
        bb.SelectPen({PenStyle::Dot, 1, RgbColor(0, 0, 255)});
        bb.MoveTo(px + 160, cy + 51);
        bb.LineTo(px + 160, cy + 153);
        w.skin.SetBackColor(RgbColor(255, 255, 230));
        const int tops[] = {346, 358, 370, 382};
        const char* values[] = {"72.4", "829.0", "41.7", "33.2"};
        const char* norms[] = {"(60.0-80.0)", "---", "(28.1-65.3)", "(19.4-52.0)"};
        for (int i = 0; i < 4; ++i) {
            w.skin.DrawNumber(bb, px + 93, cy + tops[i], px + 140, cy + tops[i] + 9, values[i], 2);
            w.skin.DrawNumber(bb, px + 176, cy + tops[i], px + 259, cy + tops[i] + 9, norms[i], 1);
        }
    });
    w.status->SetStatusText("Resting part of the orthostatic test");
    w.status->CreateProgress(10);
    for (int i = 0; i < 4; ++i) w.status->StepProgress();
}

/// Shows the window, grabs it from the X server, saves it, and checks a few
/// pixels of the grab against the window surface.
bool ShowGrabAndCheck(DemoWindow& w, const QString& path) {
    w.show();
    if (!QTest::qWaitForWindowExposed(&w, 5000)) {
        std::fprintf(stderr, "window not exposed\n");
        return false;
    }
    QTest::qWait(300);
    const QImage grab = w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    if (!grab.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("saved %s (%dx%d)\n", qPrintable(path), grab.width(), grab.height());
    if (grab.size() != w.size()) {
        std::fprintf(stderr, "grab is %dx%d\n", grab.width(), grab.height());
        return false;
    }
    // Navigation column, exit button and button bar as drawn; the frame's
    // tiles must be there, not a blank surface.
    const QImage frame = LoadBitmapResource(257);
    for (QPoint p : {QPoint(600, 160), QPoint(600, 30), QPoint(570, 500), QPoint(30, 490)}) {
        const QRgb a = grab.pixel(p), b = w.Surface().pixel(p);
        if (p.x() > 545 && p.y() < 460 && b != frame.pixel(p)) {
            std::fprintf(stderr, "surface does not hold the frame at (%d,%d)\n", p.x(), p.y());
            return false;
        }
        if (std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qGreen(a) - qGreen(b)) > 8 || std::abs(qBlue(a) - qBlue(b)) > 8) {
            std::fprintf(stderr, "pixel (%d,%d) is %06x on the screen, %06x drawn\n", p.x(), p.y(), a & 0xFFFFFF,
                         b & 0xFFFFFF);
            return false;
        }
    }
    // The status text is dark ink on the light status line.
    int dark = 0;
    for (int y = 530; y < 550; ++y)
        for (int x = 8; x < 200; ++x) dark += qGray(grab.pixel(x, y)) < 90;
    if (dark < 100) {
        std::fprintf(stderr, "status text not visible\n");
        return false;
    }
    w.hide();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ui_window_demo FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    bool ok = true;
    {
        DemoWindow client;
        BuildClientScreen(client);
        ok = ShowGrabAndCheck(client, folder + "/ui-window-client.png") && ok;
    }
    {
        DemoWindow result;
        BuildResultScreen(result);
        ok = ShowGrabAndCheck(result, folder + "/ui-window-result.png") && ok;
    }
    return ok ? 0 : 1;
}
