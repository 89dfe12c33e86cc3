/*
 * Gathers a description of the machine from small system text files, uname and sysconf. Each
 * lookup turns a failure into empty text or 0, and readDeviceInfo() then keeps the member's
 * default or tries the next source. The graphics part is not probed here: it is copied from one
 * static that setGraphicsInfo() overwrites, so that call has to come first for its values to
 * appear.
 */
#include "platform/app/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

namespace korvalo {
namespace {

GraphicsInfo& graphics() {
    static GraphicsInfo info;
    return info;
}

std::string trim(const std::string& s) {
    const char* space = " \t\r\n";
    size_t first = s.find_first_not_of(space);
    if (first == std::string::npos) return {};
    // The length runs from the first to the last kept character: "  ab " gives first 2, last 3, so
    // 2 characters.
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// The whole file, or empty when it cannot be read (files of /proc and /sys report a size of 0, so read to the
// end).
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of the first "name : value" line (cpuinfo, meminfo), trimmed; empty when there is none.
std::string field(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        size_t colon = line.find(':');
        // The name must match exactly once the tabs before the colon are trimmed. The first match
        // wins, so where cpuinfo repeats a block per processor, the first processor's value is
        // returned.
        if (colon != std::string::npos && trim(line.substr(0, colon)) == name)
            return trim(line.substr(colon + 1));
    }
    return {};
}

// The leading number of text ("2445.404" or "24680648 kB"), or 0.
double leadingNumber(const std::string& text) {
    double value = 0;
    // Parsing stops at the first character that is not part of the number, which drops a unit such
    // as " kB". Leading blanks are not skipped, so callers pass trimmed text.
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value) || value < 0 || value > 1e15) return 0;
    return value;
}

// PRETTY_NAME from os-release, whose values may be quoted shell-style: PRETTY_NAME="Debian GNU/Linux 12".
std::string prettyName(const std::string& osRelease) {
    std::istringstream lines(osRelease);
    for (std::string line; std::getline(lines, line);) {
        const std::string key = "PRETTY_NAME=";
        if (line.rfind(key, 0) != 0) continue;
        std::string raw = trim(line.substr(key.size())), value;
        char quote = !raw.empty() && (raw[0] == '"' || raw[0] == '\'') ? raw[0] : 0;
        for (size_t i = quote ? 1 : 0; i < raw.size(); ++i) {
            if (quote && raw[i] == quote) break;
            // Outside single quotes a backslash makes the next character literal, so an escaped
            // quote does not end the value.
            if (raw[i] == '\\' && quote != '\'' && i + 1 < raw.size()) ++i;
            value += raw[i];
        }
        return trim(value);
    }
    return {};
}

int toInt(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

void setGraphicsInfo(const GraphicsInfo& info) { graphics() = info; }

DeviceInfo readDeviceInfo(const DeviceInfoSources& sources) {
    DeviceInfo info;
    utsname system{};
    bool haveUname = ::uname(&system) == 0;

    // The inner trims drop each file's newline; the outer one drops the joining space when either
    // part is missing.
    std::string model =
        trim(trim(readText(sources.productVendor)) + " " + trim(readText(sources.productName)));
    if (!model.empty()) info.deviceModel = model;
    if (haveUname && system.nodename[0]) info.deviceName = system.nodename;

    std::string os = prettyName(readText(sources.osRelease));
    std::string kernel =
        haveUname ? std::string(system.sysname) + " " + system.release + " " + system.machine : "";
    if (!os.empty() && !kernel.empty())
        info.operatingSystem = os + ", " + kernel;
    else if (!os.empty() || !kernel.empty())
        info.operatingSystem = os + kernel;

    std::string cpu = readText(sources.cpuInfo);
    info.processorCount = static_cast<int>(std::thread::hardware_concurrency());
    double maxKHz = leadingNumber(trim(readText(sources.maxFrequency)));
    // The frequency file is in kHz: 3500000 becomes 3500 MHz. Without it, the "cpu MHz" line
    // serves, 2445.404 becoming 2445.
    info.processorFrequency = maxKHz > 0 ? toInt(maxKHz / 1000) : toInt(leadingNumber(field(cpu, "cpu MHz")));
    for (const char* name : {"model name", "Hardware", "Processor", "cpu model"}) {
        std::string type = field(cpu, name);
        if (!type.empty()) {
            info.processorType = type;
            break;
        }
    }
    // Still the default, so no cpuinfo name matched; the machine architecture stands in.
    if (info.processorType == "unknown" && haveUname) info.processorType = system.machine;

    double memKB = leadingNumber(field(readText(sources.memInfo), "MemTotal"));
    if (memKB <= 0) {
        const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
        // Widened to double before multiplying, so the byte count cannot overflow a long; dividing
        // by 1024 matches meminfo's kB.
        if (pages > 0 && pageSize > 0) memKB = static_cast<double>(pages) * static_cast<double>(pageSize) / 1024;
    }
    // 24680648 kB becomes 24102 MB.
    info.systemMemorySize = memKB > 0 ? toInt(memKB / 1024) : 0;

    const GraphicsInfo& g = graphics();
    info.graphicsDeviceName = g.deviceName;
    info.graphicsDeviceVendor = g.vendor;
    info.graphicsMemorySize = g.memoryMB;
    info.graphicsMultiThreaded = g.multiThreaded;
    info.graphicsShaderLevel = g.shaderLevel;
    return info;
}

}  // namespace korvalo
