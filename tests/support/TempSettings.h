#pragma once
// The game's settings store opened on a fresh temporary file for one test and emptied when the test ends, so
// that nothing stored leaks into the next test of the same executable.

#include <map>
#include <string>

#include "platform/app/SettingsStore.h"
#include "support/TempDir.h"

namespace korvalo::test {

class TempSettings {
  public:
    TempSettings() { settingsStore().open(dir_.file("settings.json")); }
    ~TempSettings() { settingsStore().deleteAll(); }
    TempSettings(const TempSettings&) = delete;
    TempSettings& operator=(const TempSettings&) = delete;

    // Every entry as the next run of the game would find it in the file.
    std::map<std::string, SettingsStore::Value> onDisk() const {
        SettingsStore store;
        store.open(dir_.file("settings.json"));
        return store.entries();
    }

  private:
    TempDir dir_;
};

}  // namespace korvalo::test
