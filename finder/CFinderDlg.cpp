// CFinderDlg.cpp - the finder dialog: controls, layout, timer, the controls
// around the search, raw signal, mail and the end of the dialog. The search
// itself is CFinderSearch.
#include "CFinderDlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegion>

#include "CAboutDlg.h"
#include "CEcgDriverDevice.h"
#include "CSendEmail.h"
#include "Clock.h"
#include "DeviceReportChannel.h"
#include "OperatorInterface.h"
#include "Resources.h"
#include "TextFormat.h"

namespace {

// Dialog units of the template ("MS Sans Serif" 8 point: 4 x 8 units per
// character cell of 6 x 13 pixels).
int Dx(int units) { return units * 6 / 4; }
// Integer division drops the fraction: 244 units are 396 pixels, not 396.5.
int Dy(int units) { return units * 13 / 8; }
QRect Du(int x, int y, int w, int h) { return QRect(Dx(x), Dy(y), Dx(w), Dy(h)); }

// The search log list is placed on this same rectangle, so list and chart cannot be seen together.
const QRect kChartArea = Du(10, 112, 389, 102);     // placeholder 1007
const QRect kFrequencyArea = Du(52, 219, 120, 10);  // display 1018

constexpr COLORREF kChartGrey = RgbColor(162, 162, 162);
constexpr COLORREF kTraceGreen = RgbColor(0, 255, 0);
constexpr COLORREF kBlack = RgbColor(0, 0, 0);

// The support recipient of the mailed search log (empty: the composer opens
// without one).
std::string Setting(const char* name) {
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

CFinderDlg::CFinderDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Input Device Finder");
    setWindowIcon(LoadIconResource(128));
    // Gives OnTimer a start time for the rate before any raw signal has been started.
    m_streamStart = std::chrono::steady_clock::now();
    m_serialEcg.SetProfile(DeviceProfile::Finder);
    m_pulseDevice.SetFinderVariant(true);
    // The log asks HoldFolder before it writes, which ties "device.txt" to the same lock as the
    // search's "device.ini".
    m_log.SetWriteGuard([this] { return HoldFolder(); });
    CreateControls();
    // Only set up here; showEvent starts the timer, so nothing ticks before the dialog is shown.
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, &CFinderDlg::OnTimer);
}

void CFinderDlg::SetSilent(bool silent) {
    m_silent = silent;
    if (m_silent) {
        // One pixel: the search runs and the dialog ends without being seen.
        setWindowFlag(Qt::FramelessWindowHint, true);
        setFixedSize(1, 1);
        setMask(QRegion(0, 0, 1, 1));
    }
}

// Covers a dialog destroyed without Finish or the close box. After EndDialog both calls find
// nothing left to close.
CFinderDlg::~CFinderDlg() {
    StopRawSignal();
    CloseDriverDevice();
}

FolderLock::State CFinderDlg::ClaimFolder() { return m_folderLock.TryAcquire(); }

// Asks for the lock at each call, so it can be gained at the first write even if ClaimFolder was
// never called. Any state other than Held counts as no.
bool CFinderDlg::HoldFolder() { return m_folderLock.TryAcquire() == FolderLock::State::Held; }

void CFinderDlg::CreateControls() {
    QFont font("Sans Serif");
    font.setPointSize(8);
    setFont(font);
    resize(Dx(409), Dy(244));

    auto button = [this](int id, const char* text, QRect r, void (CFinderDlg::*handler)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString("ctl%1").arg(id));
        b->setGeometry(r);
        // Push buttons in a QDialog are auto-default otherwise, and Enter would press one of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    m_status = new QLabel(this);
    m_status->setObjectName("ctl1001");
    m_status->setGeometry(Du(7, 7, 395, 10));
    m_hint = new QLabel(this);
    m_hint->setObjectName("ctl1002");
    m_hint->setGeometry(Du(7, 20, 395, 30));
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName("ctl1261");
    m_progress->setGeometry(Du(7, 26, 395, 11));
    m_progress->setTextVisible(false);
    // The bar lies over the hint's rectangle, so the code shows one and hides the other.
    m_progress->hide();
    m_dontSearch = new QCheckBox("Don't search for devices next time", this);
    m_dontSearch->setObjectName("ctl1006");
    m_dontSearch->setGeometry(Du(7, 56, 200, 10));
    m_dontSearch->setEnabled(false);

    m_newButton = button(1003, "New Search", Du(7, 72, 70, 14), &CFinderDlg::OnNewSearch);
    m_nextButton = button(1005, "Search Next", Du(82, 72, 70, 14), &CFinderDlg::OnSearchNext);
    m_closeButton = button(1004, "Close", Du(332, 72, 70, 14), &CFinderDlg::OnFinish);
    m_rawButton = button(1012, "Show Raw Signal", Du(7, 91, 70, 14), &CFinderDlg::OnRawSignal);
    m_detailsButton = button(1014, "Show Search Details", Du(82, 91, 80, 14), &CFinderDlg::ToggleDetails);
    m_sendButton = button(1013, "Send Search Details", Du(167, 91, 80, 14), &CFinderDlg::OnSendDetails);
    m_aboutButton = button(1016, "About", Du(332, 91, 70, 14), &CFinderDlg::OnAbout);
    // These need a search result or a log; the end of a search decides which of them become
    // usable.
    for (QPushButton* b : {m_nextButton, m_rawButton, m_detailsButton, m_sendButton}) b->setEnabled(false);

    m_list = new QListWidget(this);
    m_list->setObjectName("ctl1015");
    m_list->setGeometry(kChartArea);
    m_list->setEnabled(false);
    m_list->hide();
    m_frequencyLabel = new QLabel("Frequency:", this);
    m_frequencyLabel->setGeometry(Du(10, 219, 40, 10));
    m_frequency = new QLabel(this);
    m_frequency->setObjectName("ctl1018");
    m_frequency->setGeometry(kFrequencyArea);
}

QRect CFinderDlg::chartRect() const { return kChartArea; }

void CFinderDlg::UpdateLayout() {
    if (m_silent) return;
    // QRect::bottom() is the last row inside, hence the + 1. Opened, the dialog is 379 pixels high
    // (370 + 1 + 8); closed, it ends 4 pixels above the chart area, at 178.
    const int height = (!m_rawHidden || m_detailsShown) ? kFrequencyArea.bottom() + 1 + 8 : kChartArea.top() - 4;
    setFixedSize(Dx(409), height);
}

void CFinderDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_silent) {
        m_painted = true;  // nothing to wait for on a window of one pixel
    } else {
        UpdateLayout();
    }
    // A dialog that has ended must not start ticking again if it is shown once more.
    if (!m_timer.isActive() && !m_ended) m_timer.start();
}

void CFinderDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!m_silent) {
        // The surface has the size of the whole dialog, so chartRect() serves as both source and
        // target of the copy below. A new size means a new grey surface.
        if (m_surface.size() != size()) {
            m_surface = QImage(size(), QImage::Format_RGB32);
            m_surface.fill(Qt::gray);
        }
        if (!m_chartReady) {
            m_chart.SetPointCount(kChartPoints);
            m_chartReady = true;
        }
        {
            // The inner block ends the context on the surface before the painter reads from it.
            // The chart is drawn even while hidden, so the surface is ready when the raw signal is
            // switched on.
            DeviceContext dc(&m_surface);
            const QRect r = chartRect();
            m_chart.Draw(dc, Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, kChartGrey, kTraceGreen, kBlack,
                         kBlack, kChartGrey);
        }
        if (!m_rawHidden) {
            QPainter p(this);
            p.drawImage(chartRect(), m_surface, chartRect());
        }
    }
    // Lets OnTimer begin the automatic search, which would otherwise block the UI thread before
    // the dialog had appeared.
    m_painted = true;
}

void CFinderDlg::OnTimer() {
    // A handler below may run an event loop of its own, for instance for a message box, and the
    // timer can then fire again; m_inTimer stops a second search or a second read from starting
    // inside the first.
    if (m_inTimer || m_ended) return;
    m_inTimer = true;
    if (m_painted && m_host != 0) AutoStart();
    // Checked again because the dialog may have been ended while AutoStart ran.
    if (!m_ended) {
        if (m_streaming) CollectRawSamples();
        // The rate of the raw signal since it was last started (or since the
        // dialog opened), streaming or not.
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_streamStart)
                .count();
        // Skips the first tick when no full millisecond has passed, which would divide by zero.
        // 500 samples in 2000 ms show as 250.
        if (ms > 0)
            m_frequency->setText(QString::fromStdString(FormatText("%f", double(m_rawTotal) * 1000.0 / double(ms))));
    }
    m_inTimer = false;
}

// Moves the host id to m_reportPid, which both marks the automatic search as done and tells
// OnFinish whom to report to. Without a host the search waits for New Search, and Finish sends
// nothing.
void CFinderDlg::AutoStart() {
    m_reportPid = m_host;
    m_host = 0;  // once only
    m_closeButton->setText("Finish");
    m_result = GuardedSearch(0);
    // Queued, so the dialog ends only after OnTimer has returned and cleared m_inTimer, not in the
    // middle of the tick.
    if (m_silent) QMetaObject::invokeMethod(this, &CFinderDlg::OnFinish, Qt::QueuedConnection);
}

// Keeps exceptions of the search out of Qt's event loop. After one, the callers assign m_result to
// itself, so the last known result stays.
int CFinderDlg::GuardedSearch(int first) {
    try {
        return Search(first);
    } catch (...) {
        ReportCriticalError();
        return m_result;
    }
}

void CFinderDlg::ReportCriticalError() {
    (void)Operator().MessageBox("Critical Error ...\n" + m_log.text(), MsgButtons::Ok);
    m_detailsButton->setEnabled(true);
    m_sendButton->setEnabled(true);
}

int CFinderDlg::Search(int first) {
    // Search Next continues from a later entry and adds to the log of the search before it; only a
    // search from the first entry starts a new log.
    if (first == 0) ClearLog();
    m_search.Start();
    m_sendButton->setEnabled(false);
    if (!m_silent) {
        m_progress->show();
        m_hint->hide();
        for (QPushButton* b : {m_closeButton, m_newButton, m_nextButton, m_rawButton, m_detailsButton})
            b->setEnabled(false);
        // The search holds the UI thread, so a normal update would not be painted until it is
        // over; ShowStatus and StepProgress repaint at once for the same reason.
        m_status->repaint();
    }
    ResetProgress(10);
    const int found = m_search.ProbeFrom(first);
    if (found != kResultNothing) {
        ShowFoundHint();
        return found;
    }
    ShowNothingFound();
    return kResultNothing;
}

void CFinderDlg::ShowNothingFound() {
    // In silent mode there are no controls to set; the caller still stores the result, since
    // Search returns it.
    if (m_silent) return;
    ShowStatus("No connected hardware found.");
    m_hint->setText("Please connect proper device and click 'New Search'. Otherwise click 'Finish'.");
    m_hint->show();
    m_progress->hide();
    for (QPushButton* b : {m_closeButton, m_newButton, m_detailsButton, m_sendButton}) b->setEnabled(true);
    m_nextButton->setEnabled(false);
    m_rawButton->setEnabled(false);
    m_result = kResultNothing;
    // Cleared first so that the toggle opens the details whether or not they were open before:
    // after a failed search the log is on view.
    m_detailsShown = false;
    ToggleDetails();
}

void CFinderDlg::OnNewSearch() { m_result = GuardedSearch(0); }

// nextEntry() is read before Search calls m_search.Start(), as the argument is evaluated first.
void CFinderDlg::OnSearchNext() { m_result = GuardedSearch(m_search.nextEntry()); }

void CFinderDlg::LogLine(const std::string& text) {
    // The list shows the line as the log returns it, not the raw text, so both hold the same
    // wording.
    const std::string line = m_log.Add(text);
    m_list->addItem(QString::fromStdString(line));
}

void CFinderDlg::ClearLog() {
    m_log.Clear();
    m_list->clear();
}

void CFinderDlg::ShowStatus(const std::string& text) {
    m_status->setText(QString::fromStdString(text));
    if (!m_silent && isVisible()) m_status->repaint();
}

void CFinderDlg::ResetProgress(int range) {
    m_progressValue = 0;
    m_progress->setRange(0, range);
    m_progress->setValue(0);
}

void CFinderDlg::StepProgress() {
    // Steps beyond the range leave the bar full instead of passing a value outside it.
    m_progress->setValue(std::min(++m_progressValue, m_progress->maximum()));
    if (!m_silent && m_progress->isVisible()) m_progress->repaint();
}

void CFinderDlg::ShowFoundHint() {
    if (m_silent) return;
    m_hint->setText(
        "If more than one device are connected, the search stops when first one is found. "
        "If it is not what you want to use,please disconnect it and click 'New Search'. "
        "Otherwise click 'Finish'.");
    m_hint->show();
    m_progress->hide();
    for (QPushButton* b : {m_closeButton, m_newButton, m_nextButton, m_rawButton, m_detailsButton, m_sendButton})
        b->setEnabled(true);
    // The choice only travels in the report, so it is offered only when there is a host to receive
    // it.
    m_dontSearch->setEnabled(m_reportPid != 0);
}

void CFinderDlg::ToggleDetails() {
    m_detailsShown = !m_detailsShown;
    if (m_detailsShown) {
        // The list covers the chart's place, so the raw signal cannot be opened while the details
        // are shown.
        m_rawButton->setEnabled(false);
        m_list->show();
        m_list->setEnabled(true);
        m_detailsButton->setText("Hide Search Details");
    } else {
        // Without a found device there is nothing to stream, so the button stays off.
        m_rawButton->setEnabled(m_result != kResultNothing);
        m_list->hide();
        m_list->setEnabled(false);
        m_detailsButton->setText("Show Search Details");
    }
    UpdateLayout();
}

void CFinderDlg::OnAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CFinderDlg::OnRawSignal() {
    WaitCursor wait;
    (void)m_dontSearch->isChecked();
    // Reset on stopping as well as on starting, so the displayed rate falls to 0 after the signal
    // is hidden, and no half-filled group of four carries over into the next stream.
    m_groupSum = 0.0;
    m_groupCount = 0;
    m_rawTotal = 0;
    m_streamStart = std::chrono::steady_clock::now();
    if (m_rawHidden)
        StartRawSignal();
    else
        StopRawSignal();
    // m_rawHidden follows the chart's visibility and m_streaming the device. If the device did not
    // start, the chart is shown all the same, and the next click only hides it.
    m_rawHidden = !m_rawHidden;
    const bool showing = !m_rawHidden;
    m_rawButton->setText(showing ? "Hide Raw Signal" : "Show Raw Signal");
    // Searching is locked while the signal is shown: a new search would change m_result, by which
    // StopRawSignal picks the device to close.
    for (QPushButton* b : {m_detailsButton, m_closeButton, m_newButton, m_nextButton}) b->setEnabled(!showing);
    m_list->hide();
    m_detailsShown = false;
    UpdateLayout();
    update();
}

// Picks the device by the last search result and sets m_streaming only once it is running; OnTimer
// reads samples and StopRawSignal closes the device on that flag alone.
void CFinderDlg::StartRawSignal() {
    switch (m_result) {
    case CFinderSearch::kFoundSerialEcg: {
        (void)m_serialEcg.Open(nullptr);
        (void)m_serialEcg.Start();
        EcgUnitStatus status;
        m_serialEcg.GetStatus(status);
        if (status.unitDetected == 0) {
            // Never leave a started unit behind: it could not be opened again.
            (void)m_serialEcg.Stop();
            (void)m_serialEcg.Close();
            (void)Operator().MessageBox("Unable to detect Ventiq ECG sensor!!!", MsgButtons::Ok);
            return;
        }
        m_streaming = true;
        break;
    }
    case CFinderSearch::kFoundPulseSensor:
        if (m_pulseDevice.Open(!m_search.variant()) != 0) m_streaming = true;
        break;
    case CFinderSearch::kFoundUsbEcg:
        // The search was given a reference to this same pointer, so a device may already be there;
        // it is then used again.
        if (!m_driverDevice) {
            m_driverDevice = std::make_unique<CEcgDriverDevice>();
            m_driverDevice->SetFinderVariant(true);
        }
        if (m_driverDevice->OpenKind(2) != 0) m_streaming = true;
        break;
    default:
        break;
    }
}

void CFinderDlg::StopRawSignal() {
    // Makes repeated calls harmless: the raw button, EndDialog and the destructor can each get
    // here, and only the first after a start closes anything.
    if (!m_streaming) return;
    m_streaming = false;
    switch (m_result) {
    case CFinderSearch::kFoundSerialEcg:
        (void)m_serialEcg.Stop();
        (void)m_serialEcg.Close();
        break;
    case CFinderSearch::kFoundPulseSensor:
        GetClock().Sleep(1000);
        (void)m_pulseDevice.Close();
        break;
    case CFinderSearch::kFoundUsbEcg:
        GetClock().Sleep(1000);
        // The driver object is deleted, not just closed, so the next start creates a new one.
        DeleteDriverDevice();
        break;
    default:
        break;
    }
}

// Averages samples in groups of four for the chart, while m_rawTotal counts every single one for
// the rate. Sum and count are members, so a group may span ticks: 10 samples give two means and
// leave two samples waiting for the next tick.
void CFinderDlg::CollectRawSamples() {
    std::vector<float> means;
    auto add = [&](double v) {
        ++m_rawTotal;
        m_groupSum += v;
        if (++m_groupCount == 4) {
            means.push_back(float(m_groupSum / 4.0));
            m_groupSum = 0.0;
            m_groupCount = 0;
        }
    };
    switch (m_result) {
    case CFinderSearch::kFoundSerialEcg:
        m_serialEcg.Update();
        for (int i = 0; i < m_serialEcg.GetSampleCount(); ++i) add(m_serialEcg.GetSample(i));
        break;
    case CFinderSearch::kFoundPulseSensor:
        (void)m_pulseDevice.Read();
        for (int i = 0; i < m_pulseDevice.GetCount(0); ++i) add(m_pulseDevice.GetValue(0, i));
        break;
    case CFinderSearch::kFoundUsbEcg:
        if (m_driverDevice) {
            (void)m_driverDevice->ReadBuffers();
            for (int i = 0; i < m_driverDevice->GetCount(0); ++i) add(m_driverDevice->GetValue(0, i));
        }
        break;
    default:
        break;
    }
    // Before the first paint there is no surface to draw on; such samples count towards the rate
    // but do not reach the chart.
    if (means.empty() || m_surface.isNull()) return;
    DeviceContext dc(&m_surface);
    m_chart.AddSamples(dc, means, true);
    // Asks for a repaint of the chart's place only; paintEvent then copies the surface to the
    // window.
    update(chartRect());
}

void CFinderDlg::DeleteDriverDevice() {
    if (m_driverDevice) {
        (void)m_driverDevice->Close();
        m_driverDevice.reset();
    }
}

// Stopping the timer makes this a step for the end of the dialog only; hiding the raw signal uses
// DeleteDriverDevice, so ticks go on.
void CFinderDlg::CloseDriverDevice() {
    DeleteDriverDevice();
    m_timer.stop();
}

void CFinderDlg::OnSendDetails() {
    CSendEmail mail;
    if (mail.Init(this) != CSendEmail::kSuccess) {
        (void)Operator().MessageBox("Send Mail Error.", MsgButtons::Ok);
        return;
    }
    (void)m_log.Save();  // the mail takes the file as it is now
    (void)mail.Logon();
    // The absolute path still names the log if the mail side resolves it from another folder.
    const std::string path = QFileInfo(QString::fromStdString(m_log.path())).absoluteFilePath().toStdString();
    (void)mail.SendMailTo(Setting("LURVIK_SUPPORT_NAME"), Setting("LURVIK_SUPPORT_EMAIL"), path, "device.txt",
                          "Device search details.", "Attached is a DEVICE.TXT file containing device seach details.\n");
    (void)mail.Logoff();
    (void)mail.Close();
}

void CFinderDlg::OnFinish() {
    // Finish may come twice, from a click and from the queued call of AutoStart; the second would
    // send the report again.
    if (m_ended) return;
    FinderResult report;
    report.foundDevice = uint32_t(m_result);
    report.variantFlag = m_search.variant() ? 1 : 0;
    report.dontSearchNextTime = m_dontSearch->isChecked() ? 1 : 0;
    // The devices are closed before the report goes out, so a host that reacts to it finds them
    // released.
    EndDialog(true);
    if (m_reportPid != 0) SendReport(report);
    accept();
}

void CFinderDlg::EndDialog(bool /*finished*/) {
    // Set before the closing below, so a tick that arrives meanwhile returns at once. A second
    // call does no harm: nothing is streaming and the driver device is already gone.
    m_ended = true;
    if (!m_rawHidden) {
        StopRawSignal();
        m_rawHidden = true;
    }
    CloseDriverDevice();
}

void CFinderDlg::SendReport(const FinderResult& report) {
    // Three u32 values at offsets 0, 4 and 8. With nothing found and the other two flags 0, the
    // first byte is 5 and the remaining eleven are 0.
    std::vector<uint8_t> payload(12);
    DeviceReportFrame::WriteU32(payload.data(), report.foundDevice);
    DeviceReportFrame::WriteU32(payload.data() + 4, report.variantFlag);
    DeviceReportFrame::WriteU32(payload.data() + 8, report.dontSearchNextTime);
    Result<std::string> path = DeviceReportSocketPath(m_reportPid, false);
    // A failed path lookup is turned into a failed reply, so both kinds of failure go through the
    // same handling below.
    Result<uint32_t> reply =
        path ? SendDeviceReport(*path, COPYDATA_DEVICE_REPORT, payload) : Result<uint32_t>(path.status());
    if (reply) {
        m_reportOutcome = "sent";
        return;
    }
    m_reportOutcome = reply.detail();
    // Nobody listening: nothing happens. A report that did not arrive is a failure.
    const bool nobody = reply.code() == kReportNoListener || reply.code() == kReportBadPath;
    if (!nobody) LogLine("The main program did not confirm the report");
}

void CFinderDlg::closeEvent(QCloseEvent* event) {
    // The close box: the devices are closed, nothing is reported.
    EndDialog(false);
    // The base handler closes a visible dialog through reject(), so EndDialog runs a second time
    // there without effect.
    QDialog::closeEvent(event);
}

// Escape arrives here without a closeEvent, so the devices have to be closed here too; as with the
// close box, no report is sent.
void CFinderDlg::reject() {
    EndDialog(false);
    QDialog::reject();
}
