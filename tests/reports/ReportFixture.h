// ReportFixture.h - stored test parts of one client analysed as the result
// screens analyse them, a PDF "printer" (PdfChooser.h), and the checks of a printed page
// (pdftotext, pdftoppm).
#ifndef TAVIMO_TESTS_REPORTFIXTURE_H
#define TAVIMO_TESTS_REPORTFIXTURE_H

#include "PdfChooser.h"
#include "PrintFromScreens.h"
#include "ReportPrinting.h"
#include "ScopedEnv.h"
#include "StoredTestFixture.h"

#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

/// R-R intervals with breathing (0.25 Hz) and slower (0.1 Hz) waves and a
/// little deterministic noise, for `seconds`; mean 800 ms.
inline std::vector<int16_t> WavyIntervals(double seconds) {
    std::vector<int16_t> rr;
    double t = 0;
    uint32_t seed = 12345;
    while (t < seconds) {
        seed = seed * 1103515245u + 12345u;
        const double noise = ((seed >> 16) % 21) - 10.0;
        const double v = 800 + 40 * std::sin(2 * M_PI * 0.1 * t) + 30 * std::sin(2 * M_PI * 0.25 * t) + noise;
        const int16_t q = static_cast<int16_t>(std::lround(v / 4) * 4);
        rr.push_back(q);
        t += q * 0.001;
    }
    return rr;
}

/// Norms with known ranges (entries 4..10 are ln).
inline NormRanges KnownNorms() {
    NormRanges n;
    auto set = [&](int e, float lo, float hi) { n.low[e] = lo; n.high[e] = hi; };
    set(NORM_HEART_RATE, 59.5f, 95.5f);
    set(NORM_SDNN, 20.0f, 80.0f);
    set(NORM_RMSSD, 15.0f, 70.0f);
    set(NORM_TOTAL_POWER, 6.0f, 9.0f);
    set(NORM_VLF, 5.0f, 8.0f);
    set(NORM_LF, 5.9f, 8.0f);
    set(NORM_HF, 3.8f, 7.0f);
    set(NORM_LF_HF, -0.5f, 1.5f);
    return n;
}

class ReportFixture : public StoredTestFixture {
protected:
    void SetUp() override {
        env.Set("LC_ALL", "C");  // dates in the C form; numbers follow the process locale
        StoredTestFixture::SetUp();
        if (HasFatalFailure()) return;
        TblClient clients(&db);
        ClientRecord c;
        ASSERT_TRUE(clients.FindById(clientA, c));
        c.FirstName = "Anna";
        c.LastName = "Berg";
        c.Birthday = OleDateTime(1961, 3, 5, 0, 0, 0);
        c.Sex = 1;
        ASSERT_TRUE(clients.Update(c));
        ASSERT_TRUE(clients.FindById(clientA, client));
        client.BuildDisplayName();
    }

    /// The screen state after the view analysed its test.
    ResultScreenState Screen(int protocol, int selected, int second) {
        ResultScreenState s;
        s.database = &db;
        s.client = client;
        s.clientName = client.m_displayName;
        s.protocol = protocol;
        s.selectedDataId = selected;
        s.secondDataId = second;
        s.firstSource = &source;
        s.breathing = source.GetBreathingResults();
        s.standing = source.GetStandingResults();
        s.cycles = &source.GetBreathingCycles();
        return s;
    }

    /// A resting test of 300 s, analysed; its DataID.
    int AnalysedRestingTest() {
        const int id = Store(BeatsAt(WavyIntervals(300), kRate), PROTOCOL_RESTING, PART_BASELINE,
                             OleDateTime(2026, 11, 3, 9, 41, 0).m_dt, 300);
        state.mode = MODE_RESULT_BASELINE;
        state.selectedDataId = id;
        EXPECT_TRUE(source.AnalyseTestData(id, 0));
        return id;
    }

    /// Path in the artifact folder (the working folder without one).
    static std::string Artifact(const std::string& name) {
        const char* dir = std::getenv("TAVIMO_UI_ARTIFACTS");
        if (!dir || !*dir) return testenv::WorkDir() + "/" + name;
        testenv::RunCommand(std::string("mkdir -p '") + dir + "'");
        return std::string(dir) + "/" + name;
    }
    /// pdftotext of the first page; rows kept in their layout.
    static std::string PdfText(const std::string& pdf, bool layout = false) {
        return testenv::RunCommand("pdftotext " + std::string(layout ? "-layout " : "") + "-f 1 -l 1 '" + pdf + "' -");
    }
    static int PdfPages(const std::string& pdf) {
        const std::string info = testenv::RunCommand("pdfinfo '" + pdf + "' | grep Pages:");
        return info.empty() ? 0 : std::atoi(info.substr(info.find(':') + 1).c_str());
    }
    /// The page rendered by pdftoppm at dpi, saved beside the PDF as .png.
    static QImage Render(const std::string& pdf, int dpi) {
        const std::string stem = pdf.substr(0, pdf.size() - 4) + (dpi == 100 ? "" : "-" + std::to_string(dpi));
        testenv::RunCommand("pdftoppm -r " + std::to_string(dpi) + " -png -singlefile '" + pdf + "' '" + stem + "'");
        return QImage(QString::fromStdString(stem + ".png"));
    }

    ScopedEnv env;
    ClientRecord client;
};

#endif
