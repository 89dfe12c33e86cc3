#include "platform/app/SettingsStore.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/ValidUtf8.h"

namespace korvalo {

bool SettingsStore::failBeforeRenameForTest = false;

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr int kFormatVersion = 1;

// A temporary file younger than this may belong to a save of another instance that has not locked it yet.
constexpr std::time_t kLeftoverAgeSeconds = 10;

std::string errnoText() { return std::strerror(errno); }

// The file is JSON, which holds only UTF-8 text: each malformed byte becomes U+FFFD when it is stored, so
// that what the game reads back before and after a restart is the same.
std::string storedUtf8(const std::string& text, const char* what) {
    bool replaced = false;
    std::string out = validUtf8(text, replaced);
    if (replaced)
        logError(std::string("settings: ") + what + " is not valid UTF-8; stored with U+FFFD in place");
    return out;
}

// Deeper than any settings file the game writes (three levels), shallow enough that nothing that walks the
// parsed document runs out of stack.
constexpr int kMaxNesting = 32;

// The deepest nesting of arrays and objects in a JSON text, counted in one pass outside strings. The parser's
// own depth callback rescans every object it closes, which takes minutes on a file with 100,000 keys.
int nestingDepth(const std::string& text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// A float beyond this reads as infinity rather than rounding to the largest float: half-way between the
// largest float and 2^128.
constexpr double kFloatLimit = 0x1.ffffffp127;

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
        double wide = j.get<double>();
        if (!(std::fabs(wide) < kFloatLimit)) return false;
        out = static_cast<float>(wide);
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

// Reads the whole file, which must still be the regular file that was examined: O_NONBLOCK keeps a FIFO put
// there since from blocking the start, O_NOFOLLOW refuses a symbolic link. False with errno set otherwise.
bool readRegularFile(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return false;
    }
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

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// A path for a log line: a very long one is cut in the middle.
std::string shown(const std::string& path) {
    constexpr size_t kEnds = 60;
    if (path.size() <= 3 * kEnds) return path;
    return path.substr(0, kEnds) + "..." + path.substr(path.size() - kEnds) + " (" +
           std::to_string(path.size()) + " bytes)";
}

}  // namespace

void SettingsStore::open(const std::string& path) {
    path_ = path;
    values_.clear();
    lastSaveFailure_.clear();
    refusal_.clear();
    if (path_.empty()) {  // no place for the file is known (defaultPath() has said why): memory only
        refusal_ = lastSaveFailure_ = "no settings file is known";
        return;
    }
    if (path_.size() >= PATH_MAX) {
        refuse("is longer than the system allows (at most " + std::to_string(PATH_MAX - 1) + " bytes)");
        return;
    }
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // A link to a settings file kept elsewhere is read and saved through: the file it points to is
        // the one replaced, and the link stays.
        char* target = ::realpath(path_.c_str(), nullptr);
        if (!target) {
            refuse("is a symbolic link to nothing that can be opened (" + errnoText() + ")");
            return;
        }
        path_ = target;
        std::free(target);
    }
    if (::lstat(path_.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {  // no file there yet: a first launch
            removeLeftovers();
            return;
        }
        refuse(errno == ENAMETOOLONG ? "is longer than the system allows (" + errnoText() + ")"
                                     : "cannot be examined (" + errnoText() + ")");
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        refuse(std::string("is ") + kindOf(st.st_mode) + ", not a settings file");
        return;
    }
    removeLeftovers();
    std::string text;
    if (!readRegularFile(path_, text)) {
        if (errno == EINVAL || errno == ELOOP) {
            refuse("changed into something other than a regular file while it was opened");
            return;
        }
        setAside("cannot be read (" + errnoText() + ")");
        return;
    }
    Loaded<FileContents> contents = parse(text);
    if (!contents) {
        setAside(contents.error);
        return;
    }
    values_ = std::move(contents->values);
    const std::vector<std::string>& unusable = contents->notFinite;
    if (!unusable.empty()) {
        std::string names;
        for (const std::string& key : unusable) names += (names.empty() ? "" : ", ") + json(key).dump();
        logError("settings: " + shown(path_) + " holds " + (unusable.size() == 1 ? "a float" : "floats") +
                 " that " + (unusable.size() == 1 ? "is" : "are") + " not a finite number (" + names +
                 "); read as absent, so the game uses the default");
    }
}

void SettingsStore::refuse(const std::string& why) {
    refusal_ = "it " + why;
    lastSaveFailure_ = refusal_;  // said once here; the saves that follow fail without repeating it
    logError("settings: " + shown(path_) + " " + why + "; left it alone and started with defaults, which will "
             "not be saved");
}

void SettingsStore::removeLeftovers() {
    // A save killed between writing its temporary file and the rename leaves "<name>.tmp-XXXXXX" behind.
    // Another instance of the game may be saving into the same folder right now: its temporary file is
    // locked from just after it is made until it is renamed or removed, and one younger than a few seconds
    // may not be locked yet. Only files that are neither are leftovers.
    fs::path file(path_);
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string prefix = file.filename().string() + ".tmp-";
    const std::time_t now = std::time(nullptr);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0) continue;
        struct stat st {};
        const bool leftover = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                              now - st.st_mtime >= kLeftoverAgeSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // Removed while still locked, so that no save can take the file up in between.
        if (leftover && ::unlink(it->path().c_str()) == 0)
            logInfo("settings: removed " + it->path().string() + ", left behind by a save that did not finish");
        ::close(fd);
    }
}

Loaded<SettingsStore::FileContents> SettingsStore::parse(const std::string& text) {
    if (nestingDepth(text) > kMaxNesting)
        return LoadFailure{"is nested deeper than " + std::to_string(kMaxNesting) + " levels"};
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        // Bad syntax, and numbers beyond the range of a double.
        return LoadFailure{std::string("is not valid JSON: ") + e.what()};
    }
    if (!root.is_object() || !root.contains("version") || !root.contains("values"))
        return LoadFailure{"is not a settings file (expected an object with \"version\" and \"values\")"};
    if (root["version"] != kFormatVersion) {
        return LoadFailure{"has unsupported version " + root["version"].dump() + " (expected " +
                           std::to_string(kFormatVersion) + ")"};
    }
    const json& entries = root["values"];
    if (!entries.is_object()) return LoadFailure{"has \"values\" that is not an object"};
    FileContents contents;
    for (const auto& [key, entry] : entries.items()) {
        auto bad = [&key](const std::string& what) {
            return LoadFailure{"has a bad entry " + json(key).dump() + ": " + what};
        };
        if (!entry.is_object() || entry.size() != 1)
            return bad("expected one of {\"int\": N}, {\"float\": X}, {\"string\": S}");
        auto member = entry.begin();
        const std::string& type = member.key();
        const json& value = member.value();
        if (type == "int") {
            if (!value.is_number_integer()) return bad("int value is not a whole number");
            // Non-negative numbers parse as unsigned 64-bit, negative ones as signed.
            bool inRange = value.is_number_unsigned()
                               ? value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                               : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min();
            if (!inRange) return bad("int value is outside the 32-bit range");
            auto wide = value.get<std::int64_t>();
            contents.values[key] = static_cast<std::int32_t>(wide);
        } else if (type == "float") {
            float f = 0;
            if (!floatFromJson(value, f))
                return bad("float value is not a number in the 32-bit range, \"nan\", \"inf\" or \"-inf\"");
            // No option or progress of the game is endless or not a number: a match of "nan" minutes would
            // end at once, a volume of "nan" would reach the sound card. Such an entry reads as absent, so
            // that the game creates it again with its default.
            if (!std::isfinite(f)) {
                contents.notFinite.push_back(key);
                continue;
            }
            contents.values[key] = f;
        } else if (type == "string") {
            if (!value.is_string()) return bad("string value is not a string");
            contents.values[key] = value.get<std::string>();
        } else {
            return bad("unknown type " + json(type).dump());
        }
    }
    return contents;
}

void SettingsStore::setAside(const std::string& fault) {
    std::string aside = path_ + ".damaged-" + timestamp();
    struct stat st {};
    for (int n = 1; ::lstat(aside.c_str(), &st) == 0; ++n)
        aside = path_ + ".damaged-" + timestamp() + "-" + std::to_string(n);
    if (::rename(path_.c_str(), aside.c_str()) == 0) {
        logError("settings: " + path_ + " " + fault + "; kept it as " + aside + " and started with defaults");
    } else {
        logError("settings: " + path_ + " " + fault + "; could not keep it as " + aside + " (" + errnoText() +
                 "); started with defaults");
    }
}

void SettingsStore::set(const std::string& key, Value value) {
    if (auto s = std::get_if<std::string>(&value)) *s = storedUtf8(*s, "a string value");
    values_[storedUtf8(key, "a key")] = std::move(value);
}

void SettingsStore::setInt(const std::string& key, std::int32_t value) { set(key, value); }
void SettingsStore::setFloat(const std::string& key, float value) {
    // What a later start would drop is not written either: the key keeps its value.
    if (!std::isfinite(value)) {
        logError("settings: " + json(storedUtf8(key, "a key")).dump() + " not set to " +
                 floatToJson(value).get<std::string>() + ": a stored float is a finite number");
        return;
    }
    set(key, value);
}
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
    // A store opened on no file has logged why already (its refusal is the last failure), and logs no more.
    if (!refusal_.empty()) return reportSaveFailure(refusal_);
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

    // The reasons name the temporary file by its pattern: each save makes a new one, and a run of failures
    // for one reason is logged once.
    const std::string pattern = path_ + ".tmp-XXXXXX";
    std::string temp = pattern;
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return reportSaveFailure("cannot create a temporary file in " + folder.string() + " (" + errnoText() +
                                 ")");
    // Held until the file is renamed or removed: another instance starting now leaves it alone.
    ::flock(fd, LOCK_EX);
    auto fail = [&](const std::string& what, int error) {
        ::unlink(temp.c_str());
        ::close(fd);
        return reportSaveFailure(what + " (" + std::strerror(error) + ")");
    };
    if (!writeAll(fd, text) || ::fsync(fd) != 0) {
        const int error = errno;
        return fail("cannot write " + pattern, error);
    }
    if (failBeforeRenameForTest) {
        ::close(fd);
        return false;
    }
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        return fail("cannot replace it with " + pattern, error);
    }
    ::close(fd);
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

namespace {

// The user's home folder as the password database records it, for a start without $HOME; empty when it
// has none.
std::string homeFromPasswordDatabase() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_dir || found->pw_dir[0] != '/') return "";
    return found->pw_dir;
}

}  // namespace

std::string SettingsStore::defaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "korvalo2" / "settings.json").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return (fs::path(home) / ".config" / "korvalo2" / "settings.json").string();
    // Without a home, or with a relative one, the settings would land in whatever folder the game was started
    // from.
    const std::string fromDatabase = homeFromPasswordDatabase();
    if (fromDatabase.empty()) {
        logError("settings: HOME is not an absolute folder and the user has no home folder; the settings are "
                 "not kept (korvalo2 --settings PATH keeps them in PATH)");
        return "";
    }
    const std::string path = (fs::path(fromDatabase) / ".config" / "korvalo2" / "settings.json").string();
    logInfo("settings: HOME is not set to an absolute folder; the settings are kept in " + path);
    return path;
}

SettingsStore& settingsStore() {
    static SettingsStore store;
    return store;
}

}  // namespace korvalo
