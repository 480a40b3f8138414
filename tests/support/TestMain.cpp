// TestMain.cpp - GoogleTest main: runs the tests in a fresh temporary working
// folder, removed afterwards unless TAVIMO_KEEP_TESTDIR is set. The locale is
// taken from the environment and numbers set back to C, as the programs do.
#include "NumericLocale.h"

#include <gtest/gtest.h>

#include <clocale>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#ifdef TAVIMO_TEST_QT
#include <QApplication>
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A run under another locale: the whole environment's locale, and PNGs and
    // PDFs of its own beside those of the default run.
    if (const char* locale = std::getenv("TAVIMO_TEST_LOCALE"); locale && *locale) {
        setenv("LC_ALL", locale, 1);
        if (const char* art = std::getenv("TAVIMO_UI_ARTIFACTS"); art && *art)
            setenv("TAVIMO_UI_ARTIFACTS", (std::string(art) + "/" + locale).c_str(), 1);
    }
    std::string tmpl = (std::filesystem::temp_directory_path() / "tavimo-test-XXXXXX").string();
    char* dir = mkdtemp(tmpl.data());
    if (!dir || chdir(dir) != 0) {
        std::perror("test working folder");
        return 2;
    }
#ifdef TAVIMO_TEST_QT
    // Listing the tests (CTest's discovery) needs no display; the tests
    // themselves run headless unless told otherwise.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
#else
    // As QApplication does in the programs.
    std::setlocale(LC_ALL, "");
#endif
    UseCNumbers();
    int rc = RUN_ALL_TESTS();
    if (!std::getenv("TAVIMO_KEEP_TESTDIR")) {
        std::error_code ec;
        if (chdir("/") == 0) std::filesystem::remove_all(dir, ec);
    }
    return rc;
}
