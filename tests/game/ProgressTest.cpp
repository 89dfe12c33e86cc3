// Single-player progress as the store keeps it: which levels are open, what the end of a match opens and
// announces, the developer hold, the full reset, and the one-shot flags between scenes.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "game/Progress.h"
#include "game/SettingsKeys.h"
#include "localisation/LS.h"
#include "match/GameEnded_SP.h"
#include "platform/core/Log.h"
#include "support/TempSettings.h"

namespace korvalo {
namespace {

using progress::MatchEndNews;

// GoogleTest builds a new fixture for each test, so every test gets its own store. The rows of a
// table inside one test share that store, which is why the loops below reset it or overwrite the
// keys they depend on.
class Progress : public ::testing::Test {
  protected:
    // The store member is constructed before SetUp() runs, so this also drops any lines logged
    // while it was being set up, and a test that looks at the newest log line sees only what it
    // caused itself.
    void SetUp() override { clearLogRing(); }
    std::map<std::string, SettingsStore::Value> onDisk() const { return store.onDisk(); }
    // "openLevels" and "currentLevel", absent where nullopt, and "MP_notified" where given.
    void storeProgress(std::optional<int> open, std::optional<int> current,
                       std::optional<int> notified = {}) {
        // Wiping first is what makes nullopt mean absent: without it, a key written by the
        // previous row would survive into a row that leaves it out.
        settingsStore().deleteAll();
        if (open) settings::set(settings::openLevels, *open);
        if (current) settings::set(settings::currentLevel, *current);
        if (notified) settings::set(settings::MP_notified, *notified);
    }
    test::TempSettings store;
};

// An open count of n opens levels 0 to n - 1, so 3 opens 0, 1 and 2. An absent count gives the
// same answers as a count of 1.
TEST_F(Progress, LevelsBelowTheOpenCountAreOpenAndLevelZeroAlways) {
    struct Case {
        std::optional<int> open;
        bool expected[6];
    };
    const Case cases[] = {
        {std::nullopt, {true, false, false, false, false, false}},  // before the first main menu
        {1, {true, false, false, false, false, false}},
        {3, {true, true, true, false, false, false}},
        {6, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        storeProgress(c.open, 0);
        // -1 only marks the absent count in failure messages; it is never stored.
        const int label = c.open.value_or(-1);
        for (int level = 0; level < 6; ++level)
            EXPECT_EQ(progress::isLevelOpen(level), c.expected[level]) << label << " open, level " << level;
        // -1 is below every open count, so comparing the level with the count alone would call it
        // open; the reader has to check both ends of 0 to 5.
        for (int outside : {-1, 6, 1000})
            EXPECT_FALSE(progress::isLevelOpen(outside)) << label << " open, level " << outside;
        // An empty optional never equals 6, so the row without a count expects the two-player mode
        // closed.
        EXPECT_EQ(progress::isTwoPlayerOpen(), c.open == 6) << label;
    }
}

// Both match scenes index their per-level tables with the stored level: whatever a damaged or hand-edited
// store holds, they read a level, and reading leaves the stored value for the next confirm to replace.
TEST_F(Progress, ADamagedStoredLevelPlaysLevelZeroAndStaysStored) {
    struct Key {
        const char* name;
        // A function pointer lets the same damaged values run against both readers, which must
        // apply the same fallback.
        int (*read)();
    };
    const Key keys[] = {{"currentLevel", progress::currentLevel}, {"levelID", progress::twoPlayerLevel}};
    struct Case {
        const char* label;
        std::optional<SettingsStore::Value> stored;
        int level;
    };
    // 5 is the last level and is kept, while 6 is the first number past it and reads as 0. The
    // text 3 and the float 2.0 would be valid levels if converted, but a value of the wrong type
    // also reads as level 0.
    const Case cases[] = {
        {"absent", std::nullopt, 0},   {"4", std::int32_t{4}, 4},   {"5", std::int32_t{5}, 5},
        {"-1", std::int32_t{-1}, 0},   {"6", std::int32_t{6}, 0},   {"99", std::int32_t{99}, 0},
        {"the text 3", std::string("3"), 0}, {"the number 2.0", 2.0f, 0},
    };
    for (const Key& key : keys)
        for (const Case& c : cases) {
            settingsStore().deleteAll();
            if (c.stored)
                std::visit(
                    [&](const auto& v) {
                        using T = std::decay_t<decltype(v)>;
                        // The visitor is compiled once for each type the value can hold, so the
                        // setter has to be picked at compile time; the last branch takes whatever
                        // is neither an int32 nor a float.
                        if constexpr (std::is_same_v<T, std::int32_t>)
                            settingsStore().setInt(key.name, v);
                        else if constexpr (std::is_same_v<T, float>)
                            settingsStore().setFloat(key.name, v);
                        else
                            settingsStore().setString(key.name, v);
                    },
                    *c.stored);
            settingsStore().save();
            // Taken after the damaged value is written, so a reader that quietly replaced 99 with
            // 0 would show up as a difference below.
            const auto before = onDisk();
            EXPECT_EQ(key.read(), c.level) << key.name << " " << c.label;
            EXPECT_EQ(onDisk(), before) << key.name << " " << c.label;
        }
}

// A win opens a level only when the level played is the highest open one: with 3 open, winning on
// level 2 makes it 4, while winning on level 1 leaves 3. On level 5 with all 6 open the result
// does not matter, and a loss announces the two-player mode too.
TEST_F(Progress, TheEndOfAMatchOpensTheNextLevelOrAnnouncesTheTwoPlayerModeOnce) {
    // The messages are compared as English text, so the language is stored before LangSwitch() is
    // called.
    settings::set(settings::language, "Eng");
    LS::LangSwitch();
    struct Match {
        const char* name;
        std::optional<int> open, current, notified;  // before the match
        int player, opponents;
        MatchEndNews news;
        const char* message;
        std::optional<int> openAfter, notifiedAfter;  // nullopt: absent
    };
    const Match matches[] = {
        {"win on the highest open level",
         3,
         2,
         {},
         2,
         1,
         MatchEndNews::NextLevelUnlocked,
         "Next Level Unlocked",
         4,
         {}},
        {"loss on the highest open level", 3, 2, {}, 0, 1, MatchEndNews::None, "", 3, {}},
        {"win below the highest open level", 3, 1, {}, 5, 0, MatchEndNews::None, "", 3, {}},
        {"win on level 4 at 5 open",
         5,
         4,
         {},
         1,
         0,
         MatchEndNews::NextLevelUnlocked,
         "Next Level Unlocked",
         6,
         {}},
        {"loss on level 5, not yet announced", 6, 5, 0, 0, 3, MatchEndNews::TwoPlayerUnlocked,
         "2 PLAYERS mode unlocked", 6, 1},
        {"loss on level 5, key absent",
         6,
         5,
         {},
         1,
         2,
         MatchEndNews::TwoPlayerUnlocked,
         "2 PLAYERS mode unlocked",
         6,
         1},
        {"win on level 5, announced", 6, 5, 1, 3, 1, MatchEndNews::None, "", 6, 1},
        {"win on level 5 before all are open", 5, 5, {}, 3, 1, MatchEndNews::None, "", 5, {}},
        {"win on level 0 before the first main menu",
         {},
         {},
         {},
         1,
         0,
         MatchEndNews::NextLevelUnlocked,
         "Next Level Unlocked",
         2,
         {}},
        {"win on a damaged level number", 7, 6, {}, 1, 0, MatchEndNews::None, "", 7, {}},
    };
    for (const Match& m : matches) {
        storeProgress(m.open, m.current, m.notified);
        const auto before = settingsStore().entries();
        const MatchEndNews news = progress::recordMatchEnd(m.player, m.opponents);
        EXPECT_EQ(news, m.news) << m.name;
        EXPECT_EQ(endMessage(news), m.message) << m.name;
        // The expected store is the old one plus the row's changes, compared whole, so a stray
        // write to any other key fails the row as well.
        auto expected = before;
        // The dereference relies on no row going from a stored count to an absent one; openAfter
        // may be nullopt only where open is too.
        if (m.openAfter != m.open) expected["openLevels"] = *m.openAfter;
        if (m.notifiedAfter) expected["MP_notified"] = *m.notifiedAfter;
        EXPECT_EQ(onDisk(), expected) << m.name;
    }
}

// Winning level 4 raises the count from 5 to 6, which opens the two-player mode at once, but the
// news of it waits for the end of a match on level 5.
TEST_F(Progress, TheTwoPlayerModeIsAnnouncedAtTheFirstMatchOnLevelFiveOnly) {
    storeProgress(5, 4);
    EXPECT_EQ(progress::recordMatchEnd(2, 0), MatchEndNews::NextLevelUnlocked);
    EXPECT_TRUE(progress::isTwoPlayerOpen());
    // Only the level changes here; the count of 6 is the one the win above stored.
    settings::set(settings::currentLevel, 5);
    EXPECT_EQ(progress::recordMatchEnd(0, 1), MatchEndNews::TwoPlayerUnlocked);
    EXPECT_EQ(progress::recordMatchEnd(0, 1), MatchEndNews::None);
    EXPECT_EQ(progress::recordMatchEnd(4, 1), MatchEndNews::None);
    EXPECT_EQ(onDisk().at("MP_notified"), SettingsStore::Value(1));
    EXPECT_EQ(onDisk().at("openLevels"), SettingsStore::Value(6));
}

TEST_F(Progress, TheDeveloperHoldOpensEveryLevelAndTurnsDeveloperModeOn) {
    storeProgress(2, 1);
    // The result tells whether levels were opened: true from a count of 2, false below, where all
    // 6 are open already.
    EXPECT_TRUE(progress::openAllLevels());
    EXPECT_TRUE(progress::isTwoPlayerOpen());
    EXPECT_EQ(onDisk().at("cheatsEnabled"), SettingsStore::Value(std::string("yes")));
    // With every level open already, only developer mode is stored.
    storeProgress(6, 1);
    const auto before = settingsStore().entries();
    EXPECT_FALSE(progress::openAllLevels());
    // storeProgress() wiped the developer flag set by the first call, so finding it here shows
    // that the second call stores it again even though it returns false.
    auto expected = before;
    expected["cheatsEnabled"] = std::string("yes");
    EXPECT_EQ(onDisk(), expected);
}

TEST_F(Progress, TheFullResetForgetsEverythingAndSaysSo) {
    storeProgress(6, 5, 1);
    settings::set(settings::cheatsEnabled, "yes");
    settings::set(settings::TeamName, "Dream Team");
    progress::clearAllSettings();
    EXPECT_TRUE(onDisk().empty());
    // An assertion that stops the test, because back() on an empty list is undefined.
    ASSERT_FALSE(recentLogLines().empty());
    EXPECT_TRUE(recentLogLines().back().starts_with("info: settings store cleared"))
        << recentLogLines().back();
    // With the count gone, only level 0 is open again.
    EXPECT_FALSE(progress::isLevelOpen(1));
}

TEST_F(Progress, AFastRestartIsTakenOnceAndLeavesTheFlagAtNo) {
    EXPECT_FALSE(progress::takeFastRestart());
    // Asking without a request must not create the key; "no" is written only once a request has
    // been taken.
    EXPECT_FALSE(settings::has(settings::fastRestart));
    progress::requestFastRestart();
    EXPECT_EQ(onDisk().at("fastRestart"), SettingsStore::Value(std::string("yes")));
    EXPECT_TRUE(progress::takeFastRestart());
    EXPECT_FALSE(progress::takeFastRestart());
    EXPECT_EQ(onDisk().at("fastRestart"), SettingsStore::Value(std::string("no")));
}

TEST_F(Progress, TheOptionsPanelOpensAtStartUpUnlessTheMenuIsEnteredFromAMatch) {
    struct Case {
        const char* toggle;
        const char* fromGame;
        bool opens;
        const char* fromGameAfter;
    };
    const Case cases[] = {
        {"ON", "no", true, "no"},      // a fresh launch
        {"ON", "yes", false, "no"},    // back from a match: the mark is consumed
        {"OFF", "yes", false, "yes"},  // the mark is neither read nor reset
        {"OFF", "no", false, "no"},
    };
    // Nothing is wiped between rows, since each one overwrites both keys the panel depends on.
    for (const Case& c : cases) {
        settings::set(settings::OptionsToggle, c.toggle);
        settings::set(settings::FromGame, c.fromGame);
        EXPECT_EQ(progress::optionsPanelOpensAtStart(), c.opens) << c.toggle << " " << c.fromGame;
        EXPECT_EQ(onDisk().at("FromGame"), SettingsStore::Value(std::string(c.fromGameAfter)))
            << c.toggle << " " << c.fromGame;
    }
    // Toggled on again after matches played with it off: the panel stays shut once, then opens.
    settings::set(settings::OptionsToggle, "OFF");
    // The mark set here outlasts the call made with the toggle off. The first call with it on uses
    // the mark up and returns false, and the second finds "no" and returns true.
    progress::markFromGame();
    EXPECT_FALSE(progress::optionsPanelOpensAtStart());
    settings::set(settings::OptionsToggle, "ON");
    EXPECT_FALSE(progress::optionsPanelOpensAtStart());
    EXPECT_TRUE(progress::optionsPanelOpensAtStart());
}

TEST_F(Progress, AnOpenMenuRequestIsTakenOnceAndDeleted) {
    EXPECT_FALSE(progress::takeOpenMenu());
    settingsStore().setString("openMenu", "yes");
    settingsStore().save();
    EXPECT_TRUE(progress::takeOpenMenu());
    // Unlike the fast restart flag, which stays behind as "no", this key is removed once taken.
    EXPECT_FALSE(onDisk().contains("openMenu"));
    EXPECT_FALSE(progress::takeOpenMenu());
}

}  // namespace
}  // namespace korvalo
