// CDlgMain.cpp - initialisation, composition, screen switch, mouse, status
// line, caption and printer metrics of the main window. Acquisition, storing
// and the device report are in CDlgMainAcquisition.cpp.
#include "CDlgMain.h"

#include "CCalibrationPopup.h"
#include "CHrvApp.h"
#include "CStatusLine.h"
#include "DeviceReportListener.h"
#include "MouseFlags.h"
#include "OperatorInterface.h"
#include "QtOperator.h"
#include "Resources.h"
#include "TblInfo.h"
#include "WindowPollTimer.h"
#include "WindowTimers.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPrinter>
#include <QPrinterInfo>
#include <QThread>

#include <unistd.h>

namespace {

// Takes the main window from its splash through one initialisation to a cycle of mouse input,
// screen switches and compositions. A press goes to the current screen first and then to the
// navigation areas; Navigate puts the questions, and SwitchTab closes the old screen, opens and
// paints the next one and starts it. The screen number and the application's mode together pick
// the serving object in ScreenFor, so SwitchTab sets both. A composition draws the frame on the
// window, the screen in the back buffer, and then copies that over the work area. Work that must
// not run inside the current handler is queued to the event loop.
const Rect& Layout(LayoutRow row) { return kSkinLayout[static_cast<size_t>(row)]; }

/// Bitmaps the composition draws (backgrounds, headers, frame; 224 and 304
/// are loaded as the initialisation always did, 224 for its size).
constexpr int kDialogBitmaps[] = {257, 224, 139, 154, 168, 242, 298, 249, 272,
                                  258, 276, 269, 270, 271, 301, 303, 302, 305, 304};
// Loaded through ResultTab as masked bitmaps, whereas the ids above go through Bitmap as plain
// images.
constexpr int kResultTabs[] = {250, 248, 247, 277};

}  // namespace

// Does just what the splash and the report channel need. Skin, poll timers and the screens' own
// creation wait for SystemInit, which the first paint queues; SetScreen fills the slots before
// that.
CDlgMain::CDlgMain(QWidget* parent) : SurfaceWidget(parent), m_options(&TheApp().Database()) {
    setFixedSize(kMainWindowWidth, kMainWindowHeight);
    setWindowTitle("Orvana");
    setWindowIcon(LoadIconResource(128));
    setMouseTracking(false);
    m_splash = LoadBitmapResource(237);
    // The splash until the initialisation has run.
    {
        auto dc = GetDC();
        dc->BitBlt(0, 0, m_splash.width(), m_splash.height(), m_splash, 0, 0, RasterOp::SrcCopy);
    }
    m_status = new CStatusLine(this);
    m_status->hide();  // shown with the first composition, over the frame
    m_timers = std::make_unique<WindowTimers>([this](int id) { OnTimer(id); });
    TheApp().SetMainWnd(this);
    // The finder's report: served only by the instance that holds the lock
    // (this window exists only then); reports wait for the initialisation.
    m_reports = std::make_unique<DeviceReportListener>([this](const CopyDataStruct& cds) { OnCopyData(cds); });
    // A failed listen is logged and the window goes on without the channel.
    if (Status listening = m_reports->Listen(static_cast<uint32_t>(::getpid())); !listening)
        (void)LogFailure("device report channel", listening);
    // Another operator implementation gives a null cast and is left alone; the Qt one receives
    // this window and its status line, which the destructor takes back.
    if (auto* qt = dynamic_cast<QtOperator*>(&Operator())) {
        qt->SetMainWindow(this);
        qt->SetStatusTarget(m_status);
    }
}

// Takes the window apart in order of use: the report channel first, so that no report arrives
// during the teardown, then acquisition, timer and screens, and last the pointers lent to the
// application.
CDlgMain::~CDlgMain() {
    CHrvApp& app = TheApp();
    m_reports.reset();
    // Devices closed before the timers and the popup they use go away.
    if (m_acquisitionRunning) StopAcquisition();
    m_timers->KillTimer(IDT_TEST);
    // The screens go from the last slot to the first, here in the body, while the members they can
    // reach through m_dlg still exist.
    for (size_t i = m_screens.size(); i-- > 0;) m_screens[i].reset();
    // The poll timers and the popup die with this window's members, so the application's two data
    // sources must give up their pointers to them now.
    app.Primary().SetPollTimer(nullptr);
    app.Secondary().SetPollTimer(nullptr);
    app.Primary().SetCalibrationWindow(nullptr);
    app.Secondary().SetCalibrationWindow(nullptr);
    if (auto* qt = dynamic_cast<QtOperator*>(&Operator())) {
        qt->SetStatusTarget(nullptr);
        qt->SetMainWindow(nullptr);
    }
    // If another owner has been registered meanwhile, its registration stays.
    if (app.Skin().GetOwner() == this) app.Skin().SetOwner(nullptr);
    app.SetMainWnd(nullptr);
}

// Ownership moves into the slot and a screen already there is destroyed. The back pointer is set
// before the move, because afterwards screen is null.
void CDlgMain::SetScreen(ScreenObject id, std::unique_ptr<CScreenTab> screen) {
    if (screen) screen->m_dlg = this;
    m_screens[static_cast<size_t>(id)] = std::move(screen);
}

// The test and result screens have three objects each, chosen by mode; the others are served by
// one object whatever the mode. A mode that fits none gives nullptr, as home does, so callers test
// the result.
CScreenTab* CDlgMain::ScreenFor(int screen, int mode) const {
    switch (screen) {
    case SCREEN_PATIENT: return Screen(OBJ_PATIENT);
    case SCREEN_SELECT_TEST: return Screen(OBJ_SELECT_TEST);
    case SCREEN_TEST:
        if (mode == MODE_BASELINE) return Screen(OBJ_BASELINE);
        if (mode == MODE_BREATHING) return Screen(OBJ_BREATHING);
        if (mode == MODE_STANDING) return Screen(OBJ_STANDING);
        return nullptr;
    case SCREEN_SELECT_RESULTS: return Screen(OBJ_SELECT_RESULTS);
    case SCREEN_EDIT_DATA: return Screen(OBJ_EDIT_DATA);
    case SCREEN_RESULT:
        if (mode == MODE_RESULT_BASELINE) return Screen(OBJ_RESULT_BSL);
        if (mode == MODE_RESULT_BREATHING) return Screen(OBJ_RESULT_BRTH);
        if (mode == MODE_RESULT_STANDING) return Screen(OBJ_RESULT_STND);
        return nullptr;
    case SCREEN_SUMMARY: return Screen(OBJ_SUMMARY);
    case SCREEN_OPTIONS: return Screen(OBJ_OPTIONS);
    case SCREEN_TUTORIAL: return Screen(OBJ_TUTORIAL);
    default: return nullptr;
    }
}

// ---------------------------------------------------------------- running

int CDlgMain::RunModal() {
    show();
    // When the end was handled before this point there was no loop for Exit to quit, and entering
    // one now would leave nothing to end it.
    if (!m_ended) {
        QEventLoop loop;
        // Lends the local loop to Exit and EndOnSignal; it is null again as soon as the loop has
        // returned.
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
    }
    return 2;
}

void CDlgMain::EnsureInitialised() {
    if (!m_initialised) SystemInit();
}

void CDlgMain::paintEvent(QPaintEvent* event) {
    SurfaceWidget::paintEvent(event);
    // The splash is on the screen: the initialisation runs once, after this paint.
    if (!m_initQueued) {
        // Set before the call is queued, so further paints arriving before it runs do not queue
        // another.
        m_initQueued = true;
        QMetaObject::invokeMethod(this, [this] { EnsureInitialised(); }, Qt::QueuedConnection);
    }
}

void CDlgMain::SystemInit() {
    CHrvApp& app = TheApp();
    // Set at the start rather than the end: if something below runs an event loop, such as a
    // message box, a nested EnsureInitialised must not begin a second initialisation. m_initDone
    // marks the end instead.
    m_initialised = true;
    // Covers a direct call of EnsureInitialised before the first paint, which then has nothing
    // left to queue.
    m_initQueued = true;
    Operator().BeginWaitCursor();
    // Status font: the title band's height - 4, width = height x 10 / 23.
    const int fontHeight = Layout(LAYOUT_TITLE_BAND).Height() - 4;
    // The factor lies a little above 10 / 23, so cutting the fraction does not lose a pixel: a
    // band 27 high gives height 23, and 23 x 0.43478262 = 10.0000003 becomes 10.
    m_status->SetStatusFont(FontSpec{"Arial", fontHeight, static_cast<int>(fontHeight * 0.43478262), 700});
    m_status->show();
    SetStatusText("System initialization. Please wait ...");
    const QSize header = BitmapResourceSize(224);
    const Rect& work = Layout(LAYOUT_WORK_AREA);
    // Centres the header picture across the work area and, vertically, between the work area's top
    // and the button bar. In a work area 533 wide, a picture 521 wide starts at (533 - 521) / 2 =
    // 6.
    m_headerPos = {(work.Width() - header.width()) / 2,
                   (Layout(LAYOUT_BUTTON_BAR).top - work.top - header.height()) / 2};
    m_backBuffer = LoadBitmapResource(241);
    {
        auto dc = GetDC();
        app.Skin().LoadAll(dc.get());
    }
    app.Skin().SetOwner(this);
    LoadBitmaps();
    m_pollTimer1 = std::make_unique<WindowPollTimer>();
    m_pollTimer2 = std::make_unique<WindowPollTimer>();
    app.Primary().SetPollTimer(m_pollTimer1.get());
    app.Secondary().SetPollTimer(m_pollTimer2.get());
    InstallCalibrationWindow();
    for (int i = 0; i < OBJ_COUNT; ++i) {
        // The options record is loaded right before the options screen creates its tab, and also
        // when that slot is empty, since GetOptions serves the rest of the window from it.
        if (i == OBJ_OPTIONS) m_options.LoadOptions(false);
        if (CScreenTab* s = Screen(static_cast<ScreenObject>(i))) s->CreateTab(this);
    }
    InfoRecord info;
    // Without a readable info record the last client, the upgrade and the reminder are all left
    // out; the window still starts.
    if (TblInfo(&app.Database()).Read(info)) {
        if (info.Options.Flags & OPT_SELECT_LAST_CLIENT) app.SelectClient(info.LastClientID);
        // The reminder is skipped after a failed second upgrade step.
        if (FormatUpgradeStep()) BackupReminder();
    }
    SetStatusText(" ");
    Operator().EndWaitCursor();
    // This only queues a composition, which runs after this function has returned to the event
    // loop.
    Invalidate();
    // Set before the waiting reports are drained, because from here on a report no longer has to
    // wait for the initialisation.
    m_initDone = true;
    DrainReports();
}

bool CDlgMain::BackupDatabase(CHrvDatabase& db) {
    // Declined, cancelled or failed: the operator has been told; the date stays.
    return db.Backup().ok();
}

void CDlgMain::LoadBitmaps() {
    // What the home screen needs now; the rest once the window shows it
    // (drawing the skin takes a while), or on first use before that.
    for (int id : {257, 139}) (void)Bitmap(id);
}

// Fills the caches behind Bitmap and ResultTab from a queued call, after the first composition's
// handler has returned. An id already loaded costs a lookup. The guarded pointer covers a window
// that is gone by then.
void CDlgMain::PreloadBitmaps() {
    QPointer<CDlgMain> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self) return;
            for (int id : kDialogBitmaps) (void)self->Bitmap(id);
            for (int id : kResultTabs) (void)self->ResultTab(id);
        },
        Qt::QueuedConnection);
}

// Loads on the first request and keeps whatever the load gave, so a resource is asked for once.
// References into a std::map stay valid when entries are added, so a caller may hold one while
// other bitmaps load.
const QImage& CDlgMain::Bitmap(int resourceId) const {
    auto it = m_bitmaps.find(resourceId);
    if (it == m_bitmaps.end()) it = m_bitmaps.emplace(resourceId, LoadBitmapResource(resourceId)).first;
    return it->second;
}

const CMaskedBitmap* CDlgMain::ResultTab(int resourceId) {
    auto it = m_tabs.find(resourceId);
    if (it == m_tabs.end()) {
        // An empty entry goes into the map first and is loaded in place, so the loaded bitmap
        // itself is never copied or moved.
        it = m_tabs.emplace(resourceId, CMaskedBitmap()).first;
        it->second.Load(resourceId);
    }
    return &it->second;
}

// Raises the database by one format version per start: a file at DB_VERSION_1 or DB_VERSION_2
// takes one step, any other version is left alone. The result is false only when the step from
// DB_VERSION_2 failed; an unreadable record counts as nothing to do.
bool CDlgMain::FormatUpgradeStep() {
    CHrvDatabase& db = TheApp().Database();
    InfoRecord info;
    if (!TblInfo(&db).Read(info)) return true;
    const int16_t version = info.Version;
    if (version != DB_VERSION_1 && version != DB_VERSION_2) return true;
    SetStatusText("Database converting in progress. Please wait...");
    const CHrvDatabase::UpgradeResult result = db.UpgradeFormat(version);
    if (result == CHrvDatabase::UpgradeResult::Upgraded) {
        // The upgrade writes the new version with its rows; make sure of it.
        TblInfo table(&db);
        // The record is read afresh, so the write keeps what the upgrade changed in it and
        // corrects just the version, and that only when it is not yet one higher.
        if (table.Read(info) && info.Version != version + 1) {
            info.Version = static_cast<int16_t>(version + 1);
            (void)table.Write(info);  // a failed write is reported by the table
        }
        return true;
    }
    if (result == CHrvDatabase::UpgradeResult::Failed && version == DB_VERSION_2) {
        (void)Operator().MessageBox(db.IsOpen() ? "Could not convert database(3)."
                                                : "Database error. Restart the program.",
                                    MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    return true;  // a failed first step is silent and retried at the next start
}

void CDlgMain::BackupReminder() {
    CHrvDatabase& db = TheApp().Database();
    InfoRecord info;
    if (!TblInfo(&db).Read(info) || !(info.Options.Flags & OPT_BACKUP_REMINDER)) return;
    const OleDateTime now = OleDateTime::GetCurrentTime();
    // With no valid date, or one from an earlier calendar year, the interval starts anew from now
    // and no question is asked.
    if (info.BackupDate.GetStatus() != OleDateTime::valid || info.BackupDate.GetYear() < now.GetYear()) {
        info.BackupDate = now;
        (void)TblInfo(&db).Write(info);  // a failed write is reported by the table
        return;
    }
    // The date counts days, with the time as the fraction. A backup at 45000.5 with BackupDays 7
    // falls due after 45007.5; at exactly 45007.5 there is no question yet.
    if (!(info.BackupDate.m_dt + info.Options.BackupDays < now.m_dt)) return;
    if (Operator().MessageBox("Would you like to backup all data?", MsgButtons::YesNo, MsgIcon::Question) !=
        MsgResult::Yes)
        return;
    if (!BackupDatabase(db)) return;
    // The record is read again because a question and a whole backup lie between the first read
    // and this write; writing the old copy would undo a change made meanwhile.
    TblInfo table(&db);
    if (table.Read(info)) {
        info.BackupDate = OleDateTime::GetCurrentTime();
        (void)table.Write(info);  // a failed write is reported by the table
    }
}

// ------------------------------------------------------------ composition

void CDlgMain::Invalidate() {
    if (m_paintQueued) return;
    m_paintQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before painting, so an Invalidate made during the composition queues another
            // one instead of being lost.
            m_paintQueued = false;
            PaintScreen();
        },
        Qt::QueuedConnection);
}

void CDlgMain::PaintScreen() {
    // Before the initialisation there is no back buffer to compose in, and the splash has to stay.
    if (!m_initialised) return;
    ++m_compositions;
    {
        auto dc = GetDC();
        const QImage& frame = Bitmap(257);
        dc->BitBlt(0, 0, frame.width(), frame.height(), frame, 0, 0, RasterOp::SrcCopy);
        DrawMaskedBitmap(Layout(LAYOUT_EXIT).left, Layout(LAYOUT_EXIT).top, *dc,
                         &TheApp().Skin().Slot(m_exitPressed ? 1 : 0));
    }
    {
        // The context lives only in this block, so drawing on the back buffer has ended before
        // BlitWorkArea reads the image.
        DeviceContext bb(&m_backBuffer);
        ComposeScreen(bb);
    }
    BlitWorkArea();
    UpdateCaption(0, "");
    if (m_compositions == 1) PreloadBitmaps();
    const int mode = TheApp().GetMode();
    // Screens drawing on the window repaint what they hold; nothing is recomputed here.
    if (m_screen == SCREEN_RESULT || m_screen == SCREEN_EDIT_DATA || m_screen == SCREEN_SUMMARY)
        if (CScreenTab* s = ScreenFor(m_screen, mode)) s->RedrawGraphs();
}

void CDlgMain::ComposeScreen(DeviceContext& bb) {
    const Rect& work = Layout(LAYOUT_WORK_AREA);
    // The back buffer has its origin at the work area's corner; dx and dy tell the screens where
    // that corner lies in the window.
    const int dx = work.left, dy = work.top;
    auto background = [&](int id) {
        const QImage& img = Bitmap(id);
        bb.BitBlt(0, 0, img.width(), img.height(), img, 0, 0, RasterOp::SrcCopy);
    };
    auto paint = [&](ScreenObject obj) {
        if (CScreenTab* s = Screen(obj)) s->OnPaintTab(bb, dx, dy);
    };
    const int protocol = TheApp().GetProtocol();
    const int mode = TheApp().GetMode();
    switch (m_screen) {
    case SCREEN_HOME: background(139); break;
    case SCREEN_PATIENT: background(154); paint(OBJ_PATIENT); break;
    case SCREEN_SELECT_TEST: background(168); paint(OBJ_SELECT_TEST); break;
    case SCREEN_TEST: PaintTestScreen(bb); break;
    case SCREEN_SELECT_RESULTS: background(242); paint(OBJ_SELECT_RESULTS); break;
    case SCREEN_EDIT_DATA: {
        background(298);
        // 0 stands for no header picture. An orthostatic test, for example, gets 305 in
        // MODE_EDIT_DATA and 302 in another mode, while a breathing test has a picture only
        // outside MODE_EDIT_DATA.
        int header = 0;
        if (protocol == PROTOCOL_RESTING) header = 301;
        else if (protocol == PROTOCOL_BREATHING) header = mode == MODE_EDIT_DATA ? 0 : 303;
        else if (protocol == PROTOCOL_ORTHOSTATIC) header = mode == MODE_EDIT_DATA ? 305 : 302;
        if (header) {
            const QImage& img = Bitmap(header);
            bb.BitBlt(m_headerPos.x, m_headerPos.y, img.width(), img.height(), img, 0, 0, RasterOp::SrcCopy);
        }
        paint(OBJ_EDIT_DATA);
        break;
    }
    case SCREEN_RESULT: PaintResultScreen(bb); break;
    case SCREEN_SUMMARY: background(272); paint(OBJ_SUMMARY); break;
    case SCREEN_OPTIONS: background(258); paint(OBJ_OPTIONS); break;
    // The tutorial's object is not asked to paint; it is told about window moves in moveEvent
    // instead.
    case SCREEN_TUTORIAL: background(276); break;
    default: break;
    }
}

// At most one of the three parts matches the mode. With none matching, the back buffer keeps its
// previous content.
void CDlgMain::PaintTestScreen(DeviceContext& bb) {
    const Rect& work = Layout(LAYOUT_WORK_AREA);
    struct Part {
        int mode, background;
        ScreenObject obj;
    };
    for (const Part& p : {Part{MODE_BASELINE, 269, OBJ_BASELINE}, Part{MODE_BREATHING, 270, OBJ_BREATHING},
                          Part{MODE_STANDING, 271, OBJ_STANDING}}) {
        if (TheApp().GetMode() != p.mode) continue;
        const QImage& img = Bitmap(p.background);
        bb.BitBlt(0, 0, img.width(), img.height(), img, 0, 0, RasterOp::SrcCopy);
        if (CScreenTab* s = Screen(p.obj)) s->OnPaintTab(bb, work.left, work.top);
    }
}

void CDlgMain::PaintResultScreen(DeviceContext& bb) {
    const Rect& work = Layout(LAYOUT_WORK_AREA);
    const QImage& img = Bitmap(249);
    bb.BitBlt(0, 0, img.width(), img.height(), img, 0, 0, RasterOp::SrcCopy);
    const int protocol = TheApp().GetProtocol();
    const int mode = TheApp().GetMode();
    auto tab = [&](int id) { DrawMaskedBitmap(m_headerPos.x, m_headerPos.y, bb, ResultTab(id)); };
    auto paint = [&](ScreenObject obj) {
        if (CScreenTab* s = Screen(obj)) s->OnPaintTab(bb, work.left, work.top);
    };
    // The tab drawn last lies on top.
    if (mode != MODE_RESULT_BASELINE && protocol != PROTOCOL_BREATHING) tab(250);
    if (mode != MODE_RESULT_BREATHING && protocol == PROTOCOL_BREATHING) tab(248);
    if (mode != MODE_RESULT_STANDING && protocol == PROTOCOL_ORTHOSTATIC) tab(247);
    // The current part's tab is drawn after the others at the same position. In an orthostatic
    // test in baseline mode, 247 is already there and 250 now goes over it; in standing mode the
    // two change places. A resting test shows 277 alone.
    if (mode == MODE_RESULT_BASELINE) {
        tab(protocol == PROTOCOL_RESTING ? 277 : 250);
        paint(OBJ_RESULT_BSL);
    } else if (mode == MODE_RESULT_BREATHING && protocol == PROTOCOL_BREATHING) {
        tab(248);
        paint(OBJ_RESULT_BRTH);
    } else if (mode == MODE_RESULT_STANDING && protocol == PROTOCOL_ORTHOSTATIC) {
        tab(247);
        paint(OBJ_RESULT_STND);
    }
}

void CDlgMain::BlitWorkArea() {
    const Rect& work = Layout(LAYOUT_WORK_AREA);
    auto dc = GetDC();
    dc->BitBlt(work.left, work.top, work.Width(), work.Height(), m_backBuffer, 0, 0, RasterOp::SrcCopy);
}

// Draws straight on the window, without a composition: slot 1 is the pressed picture, slot 0 the
// released one.
void CDlgMain::DrawExitButton(int slot) {
    auto dc = GetDC();
    DrawMaskedBitmap(Layout(LAYOUT_EXIT).left, Layout(LAYOUT_EXIT).top, *dc, &TheApp().Skin().Slot(slot));
}

// ------------------------------------------------------------ screen switch

void CDlgMain::SwitchTab(int screen, int mode) {
    CHrvApp& app = TheApp();
    // Kept because the old screen must still be found by its own mode. Stopping and closing run
    // while m_screen and the application's mode name the old screen; opening, painting and
    // starting run after both have changed.
    const int oldMode = app.GetMode();
    if (screen == m_screen && mode == oldMode) return;
    StopAcquisition();
    if (m_screen == SCREEN_TEST && oldMode == MODE_BREATHING) StopTestTimer();
    if (CScreenTab* old = ScreenFor(m_screen, oldMode)) old->CloseTab();
    m_screen = screen;
    app.SetMode(mode);
    if (CScreenTab* next = ScreenFor(screen, mode)) next->OpenTab();
    // The new screen is composed before acquisition starts, so that a box
    // about the devices comes over it.
    PaintScreen();
    if (screen == SCREEN_TEST) {
        StartAcquisition();
        // The breathing part gets a 55 ms test timer, but not when no device is ticked; leaving
        // the part stops it above.
        if (mode == MODE_BREATHING && AnyDeviceTicked()) StartTestTimer(55);
    } else if (CScreenTab* next = ScreenFor(screen, mode)) {
        // StartTab is for the other screens; a test screen is started through StartAcquisition.
        next->StartTab();
    }
}

// ------------------------------------------------------------------- mouse

void CDlgMain::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return SurfaceWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    OnLButtonDown(MouseFlagsOf(*event), p.x(), p.y());
}

void CDlgMain::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return SurfaceWidget::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    OnLButtonUp(MouseFlagsOf(*event), p.x(), p.y());
}

void CDlgMain::mouseDoubleClickEvent(QMouseEvent* event) {
    // Delivered once, as a double-click; never also as a second press.
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    OnLButtonDblClk(MouseFlagsOf(*event), p.x(), p.y());
}

void CDlgMain::ForwardMouse(bool press, uint32_t flags, int x, int y) {
    auto send = [&](CScreenTab* s) {
        if (!s) return;
        if (press) s->OnLButtonDownTab(flags, x, y);
        else s->OnLButtonUpTab(flags, x, y);
    };
    switch (m_screen) {
    case SCREEN_HOME:
    case SCREEN_TUTORIAL: return;
    case SCREEN_RESULT:
        // Each view acts only in its own mode; the mode is read again per call.
        send(Screen(OBJ_RESULT_BSL));
        // The view called before may have switched the screen, so m_screen is checked again before
        // each further call.
        if (m_screen == SCREEN_RESULT) send(Screen(OBJ_RESULT_BRTH));
        if (m_screen == SCREEN_RESULT) send(Screen(OBJ_RESULT_STND));
        return;
    default: send(ScreenFor(m_screen, TheApp().GetMode())); return;
    }
}

// The current screen gets the press before the navigation areas are tested, so the protocol is
// read after that call, which may have changed it. The first area hit ends the handler.
void CDlgMain::OnLButtonDown(uint32_t flags, int x, int y) {
    if (!m_initialised) return;
    ForwardMouse(true, flags, x, y);
    // The press changes just the picture; the exit question belongs to the release.
    if (Layout(LAYOUT_EXIT).Contains(x, y)) {
        m_exitPressed = true;
        DrawExitButton(1);
    }
    CHrvApp& app = TheApp();
    const int protocol = app.GetProtocol();
    if (Layout(LAYOUT_NAV_CLIENT).Contains(x, y)) return Navigate(SCREEN_PATIENT, MODE_PATIENT);
    if (Layout(LAYOUT_NAV_HOME).Contains(x, y)) return Navigate(SCREEN_HOME, MODE_HOME);
    if (Layout(LAYOUT_NAV_PROTOCOL).Contains(x, y)) return Navigate(SCREEN_SELECT_TEST, MODE_SELECT_TEST);
    if (Layout(LAYOUT_NAV_SESSIONS).Contains(x, y)) return Navigate(SCREEN_SELECT_RESULTS, MODE_SELECT_RESULTS);
    if (Layout(LAYOUT_NAV_EDIT).Contains(x, y))
        return Navigate(SCREEN_EDIT_DATA, protocol == PROTOCOL_BREATHING ? MODE_EDIT_DATA_BREATHING : MODE_EDIT_DATA);
    if (Layout(LAYOUT_NAV_RESULT).Contains(x, y)) {
        // Id 0 means that no test is selected, so there is nothing to show.
        if (app.GetSelectedDataId() == 0) {
            (void)Operator().MessageBox("Test data is not selected.", MsgButtons::Ok, MsgIcon::Error);
            return;
        }
        return Navigate(SCREEN_RESULT,
                        protocol == PROTOCOL_BREATHING ? MODE_RESULT_BREATHING : MODE_RESULT_BASELINE);
    }
    if (Layout(LAYOUT_NAV_OPTIONS).Contains(x, y)) return Navigate(SCREEN_OPTIONS, MODE_OPTIONS);
    if (Layout(LAYOUT_NAV_SUMMARY).Contains(x, y)) return Navigate(SCREEN_SUMMARY, MODE_SUMMARY);
    if (Layout(LAYOUT_NAV_HELP).Contains(x, y)) return Navigate(SCREEN_TUTORIAL, MODE_TUTORIAL);
    if (Layout(LAYOUT_NAV_START).Contains(x, y)) {
        if (app.GetClientName().empty() || protocol == PROTOCOL_NONE) {
            (void)Operator().MessageBox("Client or Protocol is not selected.", MsgButtons::Ok, MsgIcon::Error);
            return;
        }
        // A breathing test goes straight to MODE_BREATHING when OPT_BREATHING_ONLY is set; without
        // the flag it begins with the baseline part, as the other protocols do.
        const bool breathingOnly = protocol == PROTOCOL_BREATHING && (GetOptions().Flags & OPT_BREATHING_ONLY);
        return Navigate(SCREEN_TEST, breathingOnly ? MODE_BREATHING : MODE_BASELINE);
    }
}

// Asks before anything is undone, since SwitchTab stops the acquisition and closes the old screen
// without a question. Both the operator, while a part is timed, and the current screen, through
// CanCloseTab, can keep the switch from happening.
void CDlgMain::Navigate(int screen, int mode) {
    if (screen == m_screen && mode == TheApp().GetMode()) return;
    CScreenTab* current = ScreenFor(m_screen, TheApp().GetMode());
    if (m_screen == SCREEN_TEST && current && current->IsTimingPart() &&
        Operator().MessageBox(kAbortTestText, MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return;
    if (current && !current->CanCloseTab()) return;
    SwitchTab(screen, mode);
}

void CDlgMain::OnLButtonUp(uint32_t flags, int x, int y) {
    if (!m_initialised) return;
    ForwardMouse(false, flags, x, y);
    const bool inExit = Layout(LAYOUT_EXIT).Contains(x, y);
    // A press that began on the button and ended elsewhere must still put the released picture
    // back.
    if (inExit || m_exitPressed) {
        m_exitPressed = false;
        DrawExitButton(0);
    }
    // Comes last, because the box waits for an answer and the button should not stay drawn as
    // pressed meanwhile.
    if (inExit) AskExit();
}

void CDlgMain::OnLButtonDblClk(uint32_t flags, int x, int y) {
    if (!m_initialised) return;
    if (m_screen == SCREEN_SUMMARY)
        if (CScreenTab* s = Screen(OBJ_SUMMARY)) s->OnLButtonDblClkTab(flags, x, y);
}

void CDlgMain::moveEvent(QMoveEvent* event) {
    SurfaceWidget::moveEvent(event);
    // For a window, Qt's x() and y() give the position including the frame, not that of the client
    // area.
    if (m_screen == SCREEN_TUTORIAL)
        if (CScreenTab* s = Screen(OBJ_TUTORIAL)) s->OnMoveTab(x(), y());
}

// This and the following notifications are passed on only while a screen that handles them is
// current; one arriving later is dropped.
void CDlgMain::OnListClick() {
    if (m_screen == SCREEN_PATIENT || m_screen == SCREEN_SELECT_RESULTS)
        if (CScreenTab* s = ScreenFor(m_screen, TheApp().GetMode())) s->OnListClickTab();
}

void CDlgMain::OnControlKey(int orderId, bool forward) {
    if (m_screen == SCREEN_PATIENT)
        if (CScreenTab* s = Screen(OBJ_PATIENT)) s->OnControlKeyTab(orderId, forward);
}

void CDlgMain::OnComboSelChange() {
    if (m_screen == SCREEN_SELECT_RESULTS || m_screen == SCREEN_SUMMARY)
        if (CScreenTab* s = ScreenFor(m_screen, TheApp().GetMode())) s->OnComboSelChangeTab();
}

void CDlgMain::OnSummaryComboChange() {
    if (m_screen == SCREEN_SUMMARY)
        if (CScreenTab* s = Screen(OBJ_SUMMARY)) s->OnSummaryComboChangeTab();
}

void CDlgMain::OnEditChange() {
    if (m_screen == SCREEN_SELECT_RESULTS || m_screen == SCREEN_OPTIONS)
        if (CScreenTab* s = ScreenFor(m_screen, TheApp().GetMode())) s->OnEditChangeTab();
}

// -------------------------------------------------------------------- exit

void CDlgMain::AskExit() {
    if (CScreenTab* current = ScreenFor(m_screen, TheApp().GetMode()); current && !current->CanCloseTab()) return;
    if (Operator().MessageBox("Are you sure to exit ? ", MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
        return;
    StopAcquisition();
    // Posted rather than sent, so the mouse or close handler that led here has returned before the
    // loop is quit and the window hidden.
    PostMessage(WMU_EXIT);
}

void CDlgMain::closeEvent(QCloseEvent* event) {
    if (m_ended) return event->accept();
    // The window manager's close box takes the exit button's way.
    event->ignore();
    AskExit();
}

bool CDlgMain::EndOnSignal() {
    StopAcquisition();
    // Level 1 means that RunModal's loop is the only one running. A box with its own loop raises
    // the level to 2, and the end is then left to the caller.
    if (m_loop && QThread::currentThread()->loopLevel() == 1) {
        Exit();
        return true;
    }
    m_reports.reset();  // the socket goes now
    return false;
}

void CDlgMain::Exit() {
    if (m_ended) return;
    // Set first, so a second call does nothing and a later close event is accepted without a
    // question.
    m_ended = true;
    if (m_loop) m_loop->quit();
    hide();
}

// ---------------------------------------------------------------- messages

long CDlgMain::SendMessage(int msg) {
    CHrvApp& app = TheApp();
    switch (msg) {
    case WMU_EXIT: Exit(); break;
    case WMU_START_ACQUISITION: StartAcquisition(); break;
    case WMU_STOP_ACQUISITION: StopAcquisition(); break;
    case WMU_RESTART_RECORDING: RestartRecording(); break;
    // For each finished part the acquisition stops before the result is stored, so the save works
    // on a recording that has ended.
    case WMU_BASELINE_DONE: StopAcquisition(); SaveTestResult(SAVE_BASELINE); break;
    case WMU_BREATHING_DONE: StopAcquisition(); SaveTestResult(SAVE_BREATHING); break;
    case WMU_STANDING_DONE: StopAcquisition(); SaveTestResult(SAVE_STANDING); break;
    case WMU_SHOW_RESULT: ShowResult(); break;
    case WMU_EDIT_UNCHANGED: SaveTestResult(SAVE_EDIT_UNCHANGED); break;
    case WMU_EDIT_CHANGED: SaveTestResult(SAVE_EDIT_CHANGED); break;
    case WMU_RESTART_TEST:
        // Clears the selection before the switch, so the result button refuses until another test
        // has been selected.
        app.SetSelectedDataId(0);
        SwitchTab(SCREEN_TEST, MODE_BASELINE);
        break;
    default: break;
    }
    return 0;
}

// The message number is copied into the queued call, which does nothing if the window has been
// destroyed before it runs.
void CDlgMain::PostMessage(int msg) {
    QPointer<CDlgMain> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, msg] {
            if (self) self->SendMessage(msg);
        },
        Qt::QueuedConnection);
}

void CDlgMain::ShowResult() {
    // Goes directly to SwitchTab, so neither the abort question nor CanCloseTab is asked.
    SwitchTab(SCREEN_RESULT,
              TheApp().GetProtocol() == PROTOCOL_BREATHING ? MODE_RESULT_BREATHING : MODE_RESULT_BASELINE);
}

// --------------------------------------------------- status line and caption

void CDlgMain::SetStatusText(const std::string& text) { m_status->SetStatusText(text); }
void CDlgMain::CreateProgress(int n) { m_status->CreateProgress(n); }
void CDlgMain::StepProgress() { m_status->StepProgress(); }
void CDlgMain::DestroyProgress() { m_status->DestroyProgress(); }

void CDlgMain::UpdateCaption(int, const std::string& prefix) {
    CHrvApp& app = TheApp();
    // An empty part is left out together with its dash: client "A" without a protocol gives
    // "Orvana - A".
    std::string text = prefix + "Orvana";
    if (const std::string name = app.GetClientName(); !name.empty()) text += " - " + name;
    if (const std::string protocol = app.GetProtocolName(); !protocol.empty()) text += " - " + protocol;
    const QString caption = QString::fromStdString(text);
    // Every composition comes through here, so the title is set only when it differs.
    if (windowTitle() != caption) setWindowTitle(caption);
}

void CDlgMain::SetViewedTestLength(int seconds) { TheApp().SetViewedTestLength(seconds); }
int CDlgMain::GetViewedTestLength() const { return TheApp().GetViewedTestLength(); }

// Gives a copy; changing it does not change the options held by the window.
AppOptions CDlgMain::GetOptions() const {
    AppOptions o;
    m_options.GetOptions(o);
    return o;
}

void CDlgMain::SetCursorLock(bool locked) { m_cursorLock = locked; }

// ---------------------------------------------------------------- printer

bool CDlgMain::GetPrinterCaps(int& verticalResolution, int& printQuality) {
    // Without a name the caller's numbers stay as they were, and the true result says nothing
    // about colour.
    if (m_printerName.empty()) return true;
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(m_printerName));
    // False also stands for a printer without colour; for an unknown printer the two numbers
    // remain unwritten.
    if (info.isNull()) return false;
    QPrinter printer(info, QPrinter::HighResolution);
    // Qt gives one resolution for the printer, which serves as both numbers.
    verticalResolution = printer.resolution();
    printQuality = printer.resolution();
    return info.supportedColorModes().contains(QPrinter::Color);
}

void CDlgMain::GetPrinterTextMetrics(DeviceContext* printerDc, int& verticalResolution, int& printQuality,
                                     TextMetrics& tm) {
    // Without a context tm keeps the caller's values, except for the height that may be replaced
    // below.
    if (printerDc) tm = printerDc->GetTextMetrics();
    (void)GetPrinterCaps(verticalResolution, printQuality);  // the colour answer is not wanted here
    // An eighth of an inch: at 600 dpi the height becomes 75. A resolution of 0 leaves the height
    // alone; with no printer named, the value the caller passed in is the one used.
    if (verticalResolution != 0) tm.height = verticalResolution / 8;
}
