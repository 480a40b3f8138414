// Tests for CDeviceTypeFile: "dev.ini" written byte for byte and read back.
//
// Test organization:
//   RoundTrip.*  every device kind: exact bytes on disk, kind read back
//   Reading.*    hand-edited and foreign files, rewrite false, failures, FIFOs and devices
#include "CDeviceTypeFile.h"
#include "StoredCodes.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {
struct KindCase {
    int kind;
    const char* bytes;
    int readBack;
};

const KindCase kKindCases[] = {
    {DEVICE_SERIAL_PULSE, "Device type = K5400\r\nHRV Code = 7FF", DEVICE_SERIAL_PULSE},
    {DEVICE_ECG_DRIVER_A, "Device type = ZK1_ECG\r\nHRV Code = 7FF", DEVICE_ECG_DRIVER_A},
    {DEVICE_SERIAL_ECG, "Device type = VENTIQ\r\nHRV Code = 7FF", DEVICE_SERIAL_ECG},
    {DEVICE_PULSE_DLL, "Device type = PX40\r\nHRV Code = 7FF", DEVICE_PULSE_DLL},
    {DEVICE_ECG_DRIVER_B, "Device type = ZK2_ECG\r\nHRV Code = 7FF", DEVICE_ECG_DRIVER_B},
    {DEVICE_SIMULATOR, "Device type = SIMULATOR\r\nHRV Code = 7FF", DEVICE_SIMULATOR},
    // Kinds without a key: only the code line, which reads as the simulator.
    {6, "HRV Code = 7FF", DEVICE_SIMULATOR},
    {-1, "HRV Code = 7FF", DEVICE_SIMULATOR},
};
}  // namespace

TEST(CDeviceTypeFileRoundTrip, EveryKindWritesItsLineAndReadsBack) {
    for (const auto& c : kKindCases) {
        SCOPED_TRACE(c.kind);
        {
            CDeviceTypeFile file(c.kind, true);
            EXPECT_EQ(file.GetDeviceType(), c.readBack);
        }
        EXPECT_EQ(testenv::ReadFile("dev.ini"), c.bytes);
    }
}

TEST(CDeviceTypeFileRoundTrip, RewriteReplacesTheOldFile) {
    { CDeviceTypeFile a(DEVICE_SERIAL_ECG, true); }
    CDeviceTypeFile b(DEVICE_PULSE_DLL, true);
    EXPECT_EQ(b.GetDeviceType(), DEVICE_PULSE_DLL);
    EXPECT_EQ(testenv::ReadFile("dev.ini"), "Device type = PX40\r\nHRV Code = 7FF");
}

TEST(CDeviceTypeFileReading, KeysAreSearchedInOrder) {
    struct LineCase {
        const char* line;
        int kind;
    };
    const LineCase cases[] = {
        {"Device type = K5400 PX40", DEVICE_PULSE_DLL},  // PX40 is looked for first
        {"Device type = VENTIQ K5400", DEVICE_SERIAL_PULSE},
        {"xxZK1_ECGxx", DEVICE_ECG_DRIVER_A},
        {"ZK2_ECG", DEVICE_ECG_DRIVER_B},
        {"Device type = px40", DEVICE_SIMULATOR},  // keys are case-sensitive
        {"", DEVICE_SIMULATOR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(CDeviceTypeFile::KindOfLine(c.line), c.kind);
    }
}

TEST(CDeviceTypeFileReading, ExistingFileIsReadWithoutRewrite) {
    ASSERT_TRUE(testenv::WriteFile("dev.ini", "Device type = VENTIQ\r\nHRV Code = 123"));
    CDeviceTypeFile file(DEVICE_PULSE_DLL, false);
    EXPECT_EQ(file.GetDeviceType(), DEVICE_SERIAL_ECG);
    EXPECT_EQ(testenv::ReadFile("dev.ini"), "Device type = VENTIQ\r\nHRV Code = 123");
}

TEST(CDeviceTypeFileReading, MissingFileIsCreatedWithoutRewrite) {
    CDeviceTypeFile file(DEVICE_SERIAL_PULSE, false);
    EXPECT_EQ(file.GetDeviceType(), DEVICE_SERIAL_PULSE);
    EXPECT_EQ(testenv::ReadFile("dev.ini"), "Device type = K5400\r\nHRV Code = 7FF");
}

// A FIFO or a device named "dev.ini" is neither read nor written: the kind is
// the simulator at once, and the thing stays as it was.
TEST(CDeviceTypeFileReading, FifoAndDevicesGiveTheSimulatorWithoutBlocking) {
    for (const char* target : {"fifo", "/dev/zero", "/dev/urandom"}) {
        SCOPED_TRACE(target);
        std::remove("dev.ini");
        if (std::string(target) == "fifo") {
            ASSERT_EQ(mkfifo("dev.ini", 0600), 0);
        } else {
            ASSERT_EQ(symlink(target, "dev.ini"), 0);
        }
        for (bool rewrite : {false, true}) {
            CDeviceTypeFile file(DEVICE_SERIAL_ECG, rewrite);
            EXPECT_EQ(file.GetDeviceType(), DEVICE_SIMULATOR) << rewrite;
        }
        struct stat st{};
        ASSERT_EQ(lstat("dev.ini", &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode)) << "left in place";
    }
}

// A "dev.ini" that links to another file is replaced by a file of its own; the
// linked file keeps its bytes.
TEST(CDeviceTypeFileReading, ALinkIsReplacedAndItsTargetKeptAsItWas) {
    ASSERT_TRUE(testenv::WriteFile("elsewhere.txt", "keep me"));
    ASSERT_EQ(symlink("elsewhere.txt", "dev.ini"), 0);
    CDeviceTypeFile file(DEVICE_SERIAL_ECG, true);
    EXPECT_EQ(file.GetDeviceType(), DEVICE_SERIAL_ECG);
    EXPECT_EQ(testenv::ReadFile("elsewhere.txt"), "keep me");
    struct stat st{};
    ASSERT_EQ(lstat("dev.ini", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(testenv::ReadFile("dev.ini"), "Device type = VENTIQ\r\nHRV Code = 7FF");
}

TEST(CDeviceTypeFileReading, FileThatCannotBeCreatedGivesTheSimulator) {
    ASSERT_EQ(mkdir("dev.ini", 0755), 0);  // a folder in the file's place
    CDeviceTypeFile file(DEVICE_SERIAL_ECG, true);
    EXPECT_EQ(file.GetDeviceType(), DEVICE_SIMULATOR);
}
