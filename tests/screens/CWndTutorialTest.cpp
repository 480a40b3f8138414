// Tests for the help screen on the real main window.
#include "CHelpBrowser.h"
#include "CStatusLine.h"
#include "CWndTutorial.h"
#include "MainWindowHarness.h"
#include "TestEnv.h"

#include <QDir>
#include <QRegularExpression>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Points the program at a chosen folder through TAVIMO_DRIVER_DIR, opens the help screen by clicks
// and checks what the viewer shows. The first test builds its help folder halfway through, so one
// run covers the failed visit, the retry, the link rules and the return to a kept page. The second
// opens the built program's pages and then scans their HTML on disk. Both set the variable before
// Start.
constexpr int kNavHelpX = 600, kNavHelpY = 433, kNavHomeX = 600, kNavHomeY = 28;

// Null can mean that no tutorial screen was found or that the screen has no viewer; callers check
// before using it.
CHelpBrowser* Viewer(MainWindowHarness& h) {
    auto* s = h.Dlg().ScreenAs<CWndTutorial>(OBJ_TUTORIAL);
    return s ? s->Viewer() : nullptr;
}

}  // namespace

TEST(TutorialScreen, MissingFolderShowsNothingAndTheNextVisitTriesAgain) {
    const std::string programDir = testenv::WorkDir() + "/program";
    std::filesystem::create_directories(programDir);
    MainWindowHarness h;
    h.Env().Set("TAVIMO_DRIVER_DIR", programDir);
    ASSERT_TRUE(h.Start());
    h.Click(kNavHelpX, kNavHelpY);
    ASSERT_EQ(h.Dlg().GetScreen(), SCREEN_TUTORIAL);
    EXPECT_EQ(Viewer(h), nullptr);
    const std::string status = h.Dlg().StatusLine()->Text();
    EXPECT_EQ(status.rfind("Software release: ", 0), 0u) << status;

    // Going home first makes the next help click a new visit, which has to look for the folder
    // again.
    h.Click(kNavHomeX, kNavHomeY);
    std::filesystem::create_directories(programDir + "/help");
    ASSERT_TRUE(testenv::WriteFile(programDir + "/help/index.html",
                                   "<html><body><h1>Help index</h1><a href=\"../secret.html\">out</a>"
                                   "<a href=\"page.html\">in</a></body></html>"));
    ASSERT_TRUE(testenv::WriteFile(programDir + "/help/page.html", "<html><body>Second page</body></html>"));
    // This page really exists beside the help folder, so the refusal below cannot be put down to a
    // missing file.
    ASSERT_TRUE(testenv::WriteFile(programDir + "/secret.html", "<html><body>outside</body></html>"));
    h.Click(kNavHelpX, kNavHelpY);
    CHelpBrowser* v = Viewer(h);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->geometry(), QRect(22, 10, 511, 506));
    EXPECT_TRUE(v->toPlainText().contains("Help index"));
    // Links that leave the folder are not followed; those inside are.
    emit v->anchorClicked(QUrl("../secret.html"));
    EXPECT_TRUE(v->toPlainText().contains("Help index"));
    emit v->anchorClicked(QUrl("http://example.org/x.html"));
    EXPECT_TRUE(v->toPlainText().contains("Help index"));
    emit v->anchorClicked(QUrl("page.html"));
    EXPECT_TRUE(v->toPlainText().contains("Second page"));
    // Leave and return: the same viewer at the same page.
    h.Click(kNavHomeX, kNavHomeY);
    EXPECT_FALSE(v->isVisible());
    h.Click(kNavHelpX, kNavHelpY);
    // The same pointer shows that the viewer was kept, and the second page's text that the index
    // was not loaded over it.
    EXPECT_EQ(Viewer(h), v);
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->toPlainText().contains("Second page"));
}

// The program's own help pages: the index opens, every link and image of
// every page resolves inside the folder.
TEST(TutorialScreen, TheProgramsHelpPagesAreComplete) {
    const std::string programDir = std::string(TAVIMO_BINARY_DIR) + "/app";
    const QDir help(QString::fromStdString(programDir + "/help"));
    ASSERT_TRUE(help.exists("index.html")) << programDir;
    MainWindowHarness h;
    h.Env().Set("TAVIMO_DRIVER_DIR", programDir);
    ASSERT_TRUE(h.Start());
    h.Click(kNavHelpX, kNavHelpY);
    ASSERT_NE(Viewer(h), nullptr);
    h.SaveShot("help-screen");

    // The capture stops at a quote or #, so page.html#top is checked as page.html, while a bare
    // #top gives no match because at least one character must come before the #.
    const QRegularExpression ref("(?:href|src)=\"([^\"#]+)");
    const QStringList pages = help.entryList({"*.html"}, QDir::Files);
    EXPECT_GE(pages.size(), 12);
    for (const QString& page : pages) {
        QFile f(help.filePath(page));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        for (auto it = ref.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(QFileInfo(help.filePath(target)).isFile()) << page.toStdString() << " -> " << target.toStdString();
        }
    }
}
