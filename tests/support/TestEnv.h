// TestEnv.h - paths and folders for tests.
//
// Every test case runs in a fresh temporary working folder made by the test
// main (each case is its own process under CTest).
#ifndef TAVIMO_TESTS_TESTENV_H
#define TAVIMO_TESTS_TESTENV_H

#include <string>

namespace testenv {
/// Path of a file under the project's data/ folder (e.g. "rr/nni-short-300s.txt").
std::string DataPath(const std::string& relative);
/// True when the project's data folder is present. Tests that read it
/// fail without it (ASSERT_REFERENCE_DATA): a missing folder is never a skip.
bool HaveData();
/// The project's source folder.
std::string SourceDir();
/// The build folder of the tests (where helper shared objects are built).
std::string BuildDir();
/// The temporary working folder of this test process.
std::string WorkDir();
/// The Python 3 with numpy, scipy and openpyxl that the build found.
std::string Python();
/// Runs a shell command, returns its standard output; exit status in *status.
std::string RunCommand(const std::string& command, int* status = nullptr);
/// Reads a whole file as bytes ("" when missing).
std::string ReadFile(const std::string& path);
/// Writes bytes to a file; false on failure.
bool WriteFile(const std::string& path, const std::string& bytes);
}  // namespace testenv

/// Fails the calling test (or fixture set-up) when the reference data folder is missing.
#define ASSERT_REFERENCE_DATA() \
    ASSERT_TRUE(testenv::HaveData()) << "reference data missing: " << testenv::DataPath("README.md")

#endif
