#include "platform/app/SettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

#include "platform/core/Log.h"

namespace korvalo {

bool SettingsStore::failBeforeRenameForTest = false;

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr int kFormatVersion = 1;

std::string errnoText() { return std::strerror(errno); }

// Length of the valid UTF-8 sequence at s[i], or 0 when it is malformed (overlong, surrogate, above
// U+10FFFF).
size_t utf8SequenceLength(const std::string& s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || i + length > s.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    unsigned char second = byte(i + 1);
    if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
    if (lead == 0xED && second > 0x9F) return 0;  // UTF-16 surrogate
    if (lead == 0xF0 && second < 0x90) return 0;  // overlong
    if (lead == 0xF4 && second > 0x8F) return 0;  // above U+10FFFF
    return length;
}

// The file is JSON, which holds only UTF-8 text: each malformed byte becomes U+FFFD when it is stored, so
// that what the game reads back before and after a restart is the same.
std::string validUtf8(const std::string& text, const char* what) {
    std::string out;
    bool replaced = false;
    for (size_t i = 0; i < text.size();) {
        size_t length = utf8SequenceLength(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            replaced = true;
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    if (replaced)
        logError(std::string("settings: ") + what + " is not valid UTF-8; stored with U+FFFD in place");
    return out;
}

json floatToJson(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // The file holds a double that the reader narrows back to float. The double nearest the float's shortest
    // decimal form ("0.1", not "0.100000001") keeps the file readable; where narrowing it would not give the
    // same float back, the float's exact value is written instead (a float widens to double exactly).
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, value).ptr;
    double shortest = 0;
    std::from_chars(text, end, shortest);
    float back = static_cast<float>(shortest);
    if (std::memcmp(&back, &value, sizeof value) == 0) return shortest;
    return static_cast<double>(value);
}

bool floatFromJson(const json& j, float& out) {
    if (j.is_number()) {
        out = static_cast<float>(j.get<double>());
        return true;
    }
    if (!j.is_string()) return false;
    const auto& s = j.get_ref<const std::string&>();
    if (s == "nan")
        out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "inf")
        out = std::numeric_limits<float>::infinity();
    else if (s == "-inf")
        out = -std::numeric_limits<float>::infinity();
    else
        return false;
    return true;
}

json valueToJson(const SettingsStore::Value& value) {
    if (auto i = std::get_if<std::int32_t>(&value)) return *i;
    if (auto f = std::get_if<float>(&value)) return floatToJson(*f);
    return std::get<std::string>(value);
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads the whole file; false with errno set when it cannot be opened or read.
bool readAll(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace

void SettingsStore::open(const std::string& path) {
    path_ = path;
    values_.clear();
    lastSaveFailure_.clear();
    std::string text;
    if (!readAll(path, text)) {
        if (errno == ENOENT || errno == ENOTDIR) return;  // no file there yet: a first launch
        setAside("cannot be read (" + errnoText() + ")");
        return;
    }
    std::string fault;
    if (!load(text, fault)) {
        values_.clear();
        setAside(fault);
    }
}

bool SettingsStore::load(const std::string& text, std::string& fault) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        fault = std::string("is not valid JSON: ") + e.what();
        return false;
    }
    if (!root.is_object() || !root.contains("version") || !root.contains("values")) {
        fault = "is not a settings file (expected an object with \"version\" and \"values\")";
        return false;
    }
    if (root["version"] != kFormatVersion) {
        fault = "has unsupported version " + root["version"].dump() + " (expected " +
                std::to_string(kFormatVersion) + ")";
        return false;
    }
    const json& entries = root["values"];
    if (!entries.is_object()) {
        fault = "has \"values\" that is not an object";
        return false;
    }
    for (const auto& [key, entry] : entries.items()) {
        auto bad = [&](const std::string& what) {
            fault = "has a bad entry " + json(key).dump() + ": " + what;
            return false;
        };
        if (!entry.is_object() || entry.size() != 1)
            return bad("expected one of {\"int\": N}, {\"float\": X}, {\"string\": S}");
        const auto& [type, value] = *entry.items().begin();
        if (type == "int") {
            if (!value.is_number_integer()) return bad("int value is not a whole number");
            // Non-negative numbers parse as unsigned 64-bit, negative ones as signed.
            bool inRange = value.is_number_unsigned()
                               ? value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                               : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min();
            if (!inRange) return bad("int value is outside the 32-bit range");
            auto wide = value.get<std::int64_t>();
            values_[key] = static_cast<std::int32_t>(wide);
        } else if (type == "float") {
            float f = 0;
            if (!floatFromJson(value, f))
                return bad("float value is not a number, \"nan\", \"inf\" or \"-inf\"");
            values_[key] = f;
        } else if (type == "string") {
            if (!value.is_string()) return bad("string value is not a string");
            values_[key] = value.get<std::string>();
        } else {
            return bad("unknown type " + json(type).dump());
        }
    }
    return true;
}

void SettingsStore::setAside(const std::string& fault) {
    std::string aside = path_ + ".damaged-" + timestamp();
    for (int n = 1; fs::exists(fs::symlink_status(aside)); ++n)
        aside = path_ + ".damaged-" + timestamp() + "-" + std::to_string(n);
    if (::rename(path_.c_str(), aside.c_str()) == 0) {
        logError("settings: " + path_ + " " + fault + "; kept it as " + aside + " and started with defaults");
    } else {
        logError("settings: " + path_ + " " + fault + "; could not keep it as " + aside + " (" + errnoText() +
                 "); started with defaults");
    }
}

void SettingsStore::set(const std::string& key, Value value) {
    if (auto s = std::get_if<std::string>(&value)) *s = validUtf8(*s, "a string value");
    values_[validUtf8(key, "a key")] = std::move(value);
}

void SettingsStore::setInt(const std::string& key, std::int32_t value) { set(key, value); }
void SettingsStore::setFloat(const std::string& key, float value) { set(key, value); }
void SettingsStore::setString(const std::string& key, const std::string& value) { set(key, value); }

std::int32_t SettingsStore::getInt(const std::string& key, std::int32_t def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : def;
}

float SettingsStore::getFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string SettingsStore::getString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    auto v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

bool SettingsStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }
void SettingsStore::deleteKey(const std::string& key) { values_.erase(key); }
void SettingsStore::deleteAll() { values_.clear(); }

std::vector<std::string> SettingsStore::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& entry : values_) out.push_back(entry.first);
    return out;
}

json SettingsStore::toJson() const {
    json out = json::object();
    for (const auto& [key, value] : values_) out[key] = valueToJson(value);
    return out;
}

bool SettingsStore::reportSaveFailure(const std::string& reason) {
    if (reason != lastSaveFailure_) logError("settings: could not save " + path_ + ": " + reason);
    lastSaveFailure_ = reason;
    return false;
}

bool SettingsStore::save() {
    if (path_.empty()) return reportSaveFailure("the store was never opened on a file");
    json entries = json::object();
    static const char* const kTypeNames[] = {"int", "float", "string"};
    for (const auto& [key, value] : values_) entries[key] = {{kTypeNames[value.index()], valueToJson(value)}};
    std::string text = json{{"version", kFormatVersion}, {"values", entries}}.dump(2) + "\n";

    fs::path folder = fs::path(path_).parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return reportSaveFailure("cannot create folder " + folder.string() + " (" + ec.message() + ")");

    std::string temp = path_ + ".tmp-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return reportSaveFailure("cannot create a temporary file in " + folder.string() + " (" + errnoText() +
                                 ")");
    bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    int writeError = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (!written) {
        ::unlink(temp.c_str());
        return reportSaveFailure("cannot write " + temp + " (" + std::strerror(writeError) + ")");
    }
    if (failBeforeRenameForTest) return false;
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        std::string reason = "cannot replace it with " + temp + " (" + errnoText() + ")";
        ::unlink(temp.c_str());
        return reportSaveFailure(reason);
    }
    // The rename is durable only once the folder's entry is on disk.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    if (!lastSaveFailure_.empty()) logInfo("settings: saving " + path_ + " works again");
    lastSaveFailure_.clear();
    return true;
}

std::string SettingsStore::defaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && home[0] ? home : ".") / ".config";
    }
    return (base / "korvalo2" / "settings.json").string();
}

SettingsStore& settingsStore() {
    static SettingsStore store;
    return store;
}

}  // namespace korvalo
