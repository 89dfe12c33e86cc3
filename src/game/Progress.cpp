/*
 * Keeps the rules for unlocking levels and for requests that outlive a scene, with all state in
 * the settings store and none here. A match end raises the open level count, which the level and
 * two-player checks read back. The flags work in pairs: one function sets a flag, and the one that
 * reads it clears it.
 */
#include "game/Progress.h"

#include <algorithm>

#include "game/SettingsKeys.h"
#include "platform/core/Log.h"

namespace korvalo::progress {
namespace {
constexpr int kLastLevel = kLevelCount - 1;
constexpr const char* kYes = "yes";
constexpr const char* kNo = "no";

// "openLevels" as the rules count it: level 0 is open even while the key is absent and reads 0.
int openLevelCount() { return std::max(settings::get(settings::openLevels), 1); }
}  // namespace

bool isLevel(int level) { return level >= 0 && level < kLevelCount; }

// A count of 3 opens levels 0 to 2.
bool isLevelOpen(int level) { return isLevel(level) && level < openLevelCount(); }

namespace {
// A stored level number as the rules read it: a value of another type reads 0, as an absent one does.
int storedLevel(const settings::Key<std::int32_t>& key) {
    const int level = settings::get(key);
    return isLevel(level) ? level : 0;
}
}  // namespace

int currentLevel() { return storedLevel(settings::currentLevel); }

int twoPlayerLevel() { return storedLevel(settings::levelID); }

bool isTwoPlayerOpen() { return settings::get(settings::openLevels) == kLevelCount; }

MatchEndNews recordMatchEnd(int playerScore, int opponentsScore) {
    const int open = openLevelCount();
    // Read raw, not through currentLevel(), which would turn an invalid number into level 0 and
    // let a win there count.
    const int level = settings::get(settings::currentLevel);
    // Only a win on the highest open level unlocks: with 3 open, winning level 2 makes it 4, while
    // a draw or a replay of level 1 changes nothing.
    if (isLevel(level) && open == level + 1 && playerScore > opponentsScore && open != kLevelCount) {
        settings::set(settings::openLevels, open + 1);
        return MatchEndNews::NextLevelUnlocked;
    }
    // The score plays no part here, and MP_notified limits the news to one match end.
    if (open == kLevelCount && level == kLastLevel && settings::get(settings::MP_notified) == 0) {
        settings::set(settings::MP_notified, 1);
        return MatchEndNews::TwoPlayerUnlocked;
    }
    return MatchEndNews::None;
}

bool openAllLevels() {
    // Taken before the write, so the result tells whether levels were still closed; the cheat flag
    // is set either way.
    const bool opened = settings::get(settings::openLevels) < kLevelCount;
    if (opened) settings::set(settings::openLevels, kLevelCount);
    settings::set(settings::cheatsEnabled, kYes);
    return opened;
}

void clearAllSettings() {
    settingsStore().deleteAll();
    settingsStore().save();
    logInfo("settings store cleared: every option and all progress are back to a first launch");
}

void requestFastRestart() { settings::set(settings::fastRestart, kYes); }

bool takeFastRestart() {
    if (settings::get(settings::fastRestart) != kYes) return false;
    // Cleared on reading, so one request gives one restart.
    settings::set(settings::fastRestart, kNo);
    return true;
}

void markFromGame() { settings::set(settings::FromGame, kYes); }

bool optionsPanelOpensAtStart() {
    if (settings::get(settings::OptionsToggle) != "ON") return false;
    if (settings::get(settings::FromGame) == kNo) return true;
    // The mark holds the panel back once; the next call opens it. With the toggle off the mark
    // stays untouched.
    settings::set(settings::FromGame, kNo);
    return false;
}

bool takeOpenMenu() {
    if (settings::get(settings::openMenu) != kYes) return false;
    settings::remove(settings::openMenu);
    return true;
}

}  // namespace korvalo::progress
