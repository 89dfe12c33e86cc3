/*
 * Runs readDeviceInfo on small system files written into a temporary directory, so the expected
 * values do not depend on the machine's own files. The fixture redirects the source paths there,
 * and a test writes the files it wants found before it reads. Graphics details take another route:
 * setGraphicsInfo stores them outside the fixture, so they must be cleared after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/app/DeviceInfo.h"
#include "support/TempDir.h"

using namespace korvalo;
namespace fs = std::filesystem;

namespace {

class DeviceInfoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        dir = temp.path();
        // Only the file name of each default path is kept, and nothing is created yet, so a source
        // counts as missing until a test writes it.
        for (std::string* p : {&sources.osRelease, &sources.cpuInfo, &sources.memInfo, &sources.maxFrequency,
                               &sources.productVendor, &sources.productName})
            *p = (dir / fs::path(*p).filename()).string();
    }
    void TearDown() override {
        // Without this reset, the graphics device set by one test would show up where another
        // expects "unknown".
        setGraphicsInfo({});
    }
    void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    test::TempDir temp;
    fs::path dir;
    DeviceInfoSources sources;
};

TEST_F(DeviceInfoTest, ReadsTheSystemFiles) {
    write(sources.osRelease,
          "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian \\\"GNU\\\"/Linux 12 (bookworm)\"\n");
    write(sources.cpuInfo,
          "processor\t: 0\nvendor_id\t: AuthenticAMD\nmodel name\t: AMD EPYC 7B13\ncpu MHz\t\t: 2445.604\n\n"
          "processor\t: 1\nmodel name\t: AMD EPYC 7B13\ncpu MHz\t\t: 1500.000\n");
    write(sources.memInfo, "MemTotal:       24680648 kB\nMemFree:        23819288 kB\n");
    write(sources.productVendor, "QEMU\n");
    write(sources.productName, "Standard PC (Q35 + ICH9, 2009)\n");
    setGraphicsInfo({"llvmpipe (LLVM 15.0.6, 256 bits)", "Mesa", 512, true, 45});

    DeviceInfo info = readDeviceInfo(sources);
    // rfind with position 0 matches only a prefix, which leaves the kernel release after "Linux "
    // free to vary.
    EXPECT_EQ(info.operatingSystem.rfind("Debian \"GNU\"/Linux 12 (bookworm), Linux ", 0), 0u)
        << info.operatingSystem;
    EXPECT_EQ(info.processorType, "AMD EPYC 7B13");
    EXPECT_EQ(info.processorFrequency, 2446);  // no maximum given: the first processor's current clock
    // 24680648 kB / 1024 = 24102.2, given as whole megabytes.
    EXPECT_EQ(info.systemMemorySize, 24102);
    EXPECT_EQ(info.deviceModel, "QEMU Standard PC (Q35 + ICH9, 2009)");
    EXPECT_EQ(info.deviceType, "Desktop");
    EXPECT_GT(info.processorCount, 0);
    EXPECT_EQ(info.graphicsDeviceName, "llvmpipe (LLVM 15.0.6, 256 bits)");
    EXPECT_EQ(info.graphicsMemorySize, 512);
    EXPECT_TRUE(info.graphicsMultiThreaded);

    // This file counts in kHz, and it wins over the 2445.604 MHz still present in cpuInfo.
    write(sources.maxFrequency, "3500000\n");
    EXPECT_EQ(readDeviceInfo(sources).processorFrequency, 3500);
}

TEST_F(DeviceInfoTest, MissingOrGarbledFilesGiveUnknownsAndZeros) {
    DeviceInfo missing = readDeviceInfo(sources);
    EXPECT_EQ(missing.deviceModel, "unknown");
    EXPECT_EQ(missing.processorFrequency, 0);
    EXPECT_EQ(missing.graphicsDeviceName, "unknown");
    EXPECT_EQ(missing.graphicsMemorySize, 0);
    EXPECT_EQ(missing.operatingSystem.rfind("Linux ", 0), 0u);  // uname still names the kernel

    write(sources.osRelease, "PRETTY_NAME=\"unterminated");
    const char cpuInfo[] = "model name\n cpu MHz : fast\n\0\xFF:";
    // The explicit length carries the text past its embedded NUL and drops just the terminator.
    write(sources.cpuInfo, std::string(cpuInfo, sizeof cpuInfo - 1));
    write(sources.memInfo, "MemTotal: -5 kB\n");
    // Too large for a double; with "fast" as the clock in cpuInfo, neither source yields a
    // frequency.
    write(sources.maxFrequency, "1e999");
    DeviceInfo garbled = readDeviceInfo(sources);
    EXPECT_EQ(garbled.processorFrequency, 0);
    EXPECT_EQ(garbled.operatingSystem.rfind("unterminated, ", 0), 0u) << garbled.operatingSystem;
    EXPECT_GT(garbled.systemMemorySize, 0);  // falls back to what SDL reports
}

}  // namespace
