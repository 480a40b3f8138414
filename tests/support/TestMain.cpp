// TestMain.cpp - GoogleTest main: runs the tests in a fresh temporary working
// folder, removed afterwards unless TAVIMO_KEEP_TESTDIR is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#ifdef TAVIMO_TEST_QT
#include <QApplication>
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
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
#endif
    int rc = RUN_ALL_TESTS();
    if (!std::getenv("TAVIMO_KEEP_TESTDIR")) {
        std::error_code ec;
        if (chdir("/") == 0) std::filesystem::remove_all(dir, ec);
    }
    return rc;
}
