#pragma once
// The settings store: a persistent map from string keys to one typed value each (32-bit int, float or
// string). The game keeps its options and progress here and saves after every write. The file is JSON
// (docs/settings.md); saves are atomic, and a damaged file is set aside so that the game starts with
// defaults.
#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Loaded.h"

namespace korvalo {

class SettingsStore {
  public:
    using Value = std::variant<std::int32_t, float, std::string>;

    // Loads the file at path (absent: an empty store, as on a first launch) and removes temporary files that
    // an unfinished save left beside it (older than a few seconds and not locked by a save in progress). A
    // float entry that is not finite reads as absent, with one error line. A file that cannot be read or parsed is renamed to
    // "<path>.damaged-<timestamp>", one error names both paths and the fault, and the store starts empty.
    // Later saves go to path (through a symbolic link, to the file it points to). Anything there that is not
    // a regular file (a folder, FIFO, device, a link to nothing) or a path the system cannot open is left
    // alone: one error says so, the store starts empty and save() writes nothing.
    void open(const std::string& path);
    // The file that save() writes; empty before open().
    const std::string& path() const { return path_; }

    // Writing a key replaces its value and its type. A float that is not finite is refused with one error
    // line, and the key keeps what it held.
    void setInt(const std::string& key, std::int32_t value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);

    // An absent key, or a key that holds a value of another type, reads as the given default.
    std::int32_t getInt(const std::string& key, std::int32_t def = 0) const;
    float getFloat(const std::string& key, float def = 0.0f) const;
    std::string getString(const std::string& key, const std::string& def = "") const;

    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    // Removes every key; durable, like every other change, after the next save().
    void deleteAll();

    // Writes the whole store to path() atomically: a crash at any moment leaves the old or the new file,
    // never a mix. Returns false when the file was not replaced; the first of a run of failures logs one
    // error with the path and the reason, and a later success logs that saving works again.
    bool save();

    // All keys in byte order, and every entry.
    std::vector<std::string> keys() const;
    const std::map<std::string, Value>& entries() const { return values_; }
    // {"key": value, ...} with plain JSON values, for the headless runner's dump.
    nlohmann::json toJson() const;

    // $XDG_CONFIG_HOME/korvalo2/settings.json, or ~/.config/korvalo2/settings.json when that is unset or
    // relative. Without an absolute $HOME, the home folder comes from the password database (an information
    // line says where the settings are); with none there either, one error line says so and the result is
    // empty, which open() takes as a store kept in memory only.
    static std::string defaultPath();

    // What a settings file's text holds: every entry, and the keys of float entries that are not finite
    // (read as absent).
    struct FileContents {
        std::map<std::string, Value> values;
        std::vector<std::string> notFinite;
    };
    // Reads a settings file's text. The error says what is wrong as it reads after the file's name ("is not
    // valid JSON: ...", "has a bad entry \"volume\": ...").
    static Loaded<FileContents> parse(const std::string& text);

    // Test hook: when set, save() writes and syncs the temporary file, then stops short of the rename, as a
    // process killed at that moment would (the temporary file is left behind), and returns false.
    static bool failBeforeRenameForTest;

  private:
    void set(const std::string& key, Value value);
    void setAside(const std::string& fault);
    void refuse(const std::string& why);
    void removeLeftovers();
    bool reportSaveFailure(const std::string& reason);

    std::string path_;
    std::string refusal_;  // why the file at path_ is left alone; empty when saves may replace it
    std::map<std::string, Value> values_;
    std::string
        lastSaveFailure_;  // empty while saves succeed; repeats of the same failure are not logged again
};

// The store the game uses; main() opens it at start, tests open a temporary path.
SettingsStore& settingsStore();

}  // namespace korvalo
