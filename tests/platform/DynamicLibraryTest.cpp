// Tests for DynamicLibrary: Windows names mapped to <driver folder>/<stem>.so.
//
// Test organization:
//   PathFor.*   the name mapping and the driver folder (setting, else the executable's)
//   Load.*      load by Windows name, exports found and missing, unload, move
//   Refuse.*    a library only in the working directory or missing is not loaded
#include "DynamicLibrary.h"

#include "ScopedEnv.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kDriverDir = fs::path(TESTLIB_FILE).parent_path().string();

using SignalRateFn = int (*)(int);

}  // namespace

TEST(DynamicLibraryTest, PathForMapsTheStemIntoTheDriverFolder) {
    ScopedEnv env;
    env.Set("TAVIMO_DRIVER_DIR", "/opt/tavimo/drivers");
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"px40.dll", "/opt/tavimo/drivers/px40.so"},
        {"pxq3.dll", "/opt/tavimo/drivers/pxq3.so"},
        {"Mavrel.DLL", "/opt/tavimo/drivers/Mavrel.so"},
        {"norm.dll", "/opt/tavimo/drivers/norm.so"},
        {"norm", "/opt/tavimo/drivers/norm.so"},
        {"..\\..\\evil.dll", "/opt/tavimo/drivers/evil.so"},  // no way out of the folder
        {"../lib/evil.dll", "/opt/tavimo/drivers/evil.so"},
        {"", ""},
        {".dll", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DynamicLibrary::PathFor(c.name), c.path) << c.name;
}

TEST(DynamicLibraryTest, DriverFolderIsTheExecutablesWithoutSetting) {
    ScopedEnv env;
    env.Unset("TAVIMO_DRIVER_DIR");
    EXPECT_EQ(DynamicLibrary::DriverFolder(), fs::read_symlink("/proc/self/exe").parent_path().string());
    env.Set("TAVIMO_DRIVER_DIR", "sub/../drivers");
    EXPECT_EQ(DynamicLibrary::DriverFolder(), (fs::current_path() / "drivers").string());
}

TEST(DynamicLibraryTest, LoadsByWindowsNameAndFindsExports) {
    ScopedEnv env;
    env.Set("TAVIMO_DRIVER_DIR", kDriverDir);
    DynamicLibrary lib;
    ASSERT_TRUE(lib.Load("Testlib.DLL")) << lib.LastError();
    EXPECT_TRUE(lib.IsLoaded());
    EXPECT_EQ(lib.Path(), kDriverDir + "/Testlib.so");
    auto rate = lib.Function<SignalRateFn>("Signal_Rate");
    ASSERT_NE(rate, nullptr) << lib.LastError();
    EXPECT_EQ(rate(2), 102);

    EXPECT_EQ(lib.Symbol("SetGainFactor"), nullptr);
    EXPECT_NE(lib.LastError().find("SetGainFactor"), std::string::npos) << lib.LastError();
    // Exports of the libraries it depends on are not its own.
    EXPECT_EQ(lib.Symbol("malloc"), nullptr);

    DynamicLibrary moved(std::move(lib));
    EXPECT_FALSE(lib.IsLoaded());
    EXPECT_TRUE(moved.IsLoaded());
    EXPECT_NE(moved.Function<SignalRateFn>("Signal_Rate"), nullptr);
    moved.Unload();
    EXPECT_FALSE(moved.IsLoaded());
    EXPECT_EQ(moved.Symbol("Signal_Rate"), nullptr);
}

TEST(DynamicLibraryTest, LibraryOnlyInWorkingDirectoryIsNotLoaded) {
    fs::copy_file(TESTLIB_FILE, "Cwdonly.so");
    fs::copy_file(TESTLIB_FILE, "Testlib.so");
    ScopedEnv env;
    for (bool withSetting : {true, false}) {
        if (withSetting) env.Set("TAVIMO_DRIVER_DIR", kDriverDir);
        else env.Unset("TAVIMO_DRIVER_DIR");
        DynamicLibrary lib;
        EXPECT_FALSE(lib.Load("Cwdonly.dll"));
        EXPECT_FALSE(lib.IsLoaded());
        EXPECT_NE(lib.LastError().find("Cwdonly.so"), std::string::npos) << lib.LastError();
        EXPECT_EQ(lib.LastError().find(testenv::WorkDir()), std::string::npos) << lib.LastError();
    }
    // The same name in both places: the driver folder's copy is the one loaded.
    env.Set("TAVIMO_DRIVER_DIR", kDriverDir);
    DynamicLibrary lib;
    ASSERT_TRUE(lib.Load("Testlib.dll")) << lib.LastError();
    EXPECT_EQ(lib.Path(), kDriverDir + "/Testlib.so");
}

TEST(DynamicLibraryTest, BrokenOrMissingLibraryFailsWithReason) {
    ASSERT_TRUE(testenv::WriteFile("Broken.so", "not an ELF file"));
    ScopedEnv env;
    env.Set("TAVIMO_DRIVER_DIR", testenv::WorkDir());
    DynamicLibrary lib;
    EXPECT_FALSE(lib.Load("Broken.dll"));
    EXPECT_NE(lib.LastError().find("Broken.so"), std::string::npos) << lib.LastError();
    const Status missing = lib.Load("px40.dll");
    EXPECT_EQ(missing.code(), DynamicLibrary::kLoadFailed);
    EXPECT_EQ(missing.detail(), lib.LastError());
    EXPECT_NE(lib.LastError().find("px40.so"), std::string::npos) << lib.LastError();
    EXPECT_FALSE(lib.IsLoaded());
}
