#pragma once
// What the game can tell about the device it runs on: the About page puts it into the body of a support
// e-mail. Whatever cannot be found reads "unknown" or 0; nothing here fails.
#include <string>

namespace korvalo {

// Supplied by the draw back end once its renderer is up.
struct GraphicsInfo {
    std::string deviceName = "unknown";  // "llvmpipe (LLVM 15.0.6, 256 bits)", or the SDL renderer's name
    std::string vendor = "unknown";
    int memoryMB = 0;
    bool multiThreaded = false;  // whether drawing runs on a thread of its own
    int shaderLevel = 0;  // shader model times ten, as engines report it (30 for OpenGL ES 3.0); 0 when none
};

struct DeviceInfo {
    std::string deviceModel = "unknown";  // maker and product from the firmware tables, "QEMU Standard PC"
    std::string deviceName = "unknown";   // the host name
    std::string deviceType = "Desktop";
    std::string graphicsDeviceName = "unknown";
    std::string graphicsDeviceVendor = "unknown";
    int graphicsMemorySize = 0;  // megabytes
    bool graphicsMultiThreaded = false;
    int graphicsShaderLevel = 0;
    std::string operatingSystem = "unknown";  // "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64 x86_64"
    int processorCount = 0;
    int processorFrequency = 0;  // megahertz, the highest the first processor reaches where the system says
    std::string processorType = "unknown";  // "AMD EPYC 7B13"
    int systemMemorySize = 0;               // megabytes
};

// Where readDeviceInfo() looks; tests point these at files of their own.
struct DeviceInfoSources {
    std::string osRelease = "/etc/os-release";
    std::string cpuInfo = "/proc/cpuinfo";
    std::string memInfo = "/proc/meminfo";
    std::string maxFrequency = "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq";  // kilohertz
    std::string productVendor = "/sys/class/dmi/id/sys_vendor";
    std::string productName = "/sys/class/dmi/id/product_name";
};

// Reads the system files above, uname and SDL, and adds the graphics information last given to
// setGraphicsInfo().
DeviceInfo readDeviceInfo(const DeviceInfoSources& sources = {});

void setGraphicsInfo(const GraphicsInfo& info);

}  // namespace korvalo
