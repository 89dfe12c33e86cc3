// The keys the game keeps: who creates each one, with which value and type, and that what is created is on
// disk.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <variant>

#include "game/SettingsKeys.h"
#include "scenes/SinglePlayerScene.h"
#include "support/HeadlessEngine.h"
#include "support/TempSettings.h"

namespace korvalo {
namespace {

using Value = SettingsStore::Value;

class SettingsKeys : public ::testing::Test {
  protected:
    test::TempSettings store;
};

// What the scenes' starts create.
void mainMenuStart() {
    settings::createMainMenuDefaults();
    settings::storeLanguageIfEmpty();
}
// The real single-player scene, whose components create their keys as they start.
void singlePlayerStart() {
    test::HeadlessEngine headless;
    headless.load(buildSinglePlayerScene, 2);
    headless.frames(1, 0.0);
}
void twoPlayerStart() { settings::createMatchSceneDefaults(false); }

TEST_F(SettingsKeys, EachKeyIsCreatedWithItsDefaultByItsCreatorAndSaved) {
    struct Case {
        const char* creator;
        std::function<void()> start;
        std::map<std::string, Value> created;  // on a store that had no keys
    };
    const Case cases[] = {
        {"main menu",
         mainMenuStart,
         {{"soundVolume", 5.0f},
          {"musicVolume", 5.0f},
          {"effects", std::string("on")},
          {"OptionsToggle", std::string("ON")},
          {"FromGame", std::string("no")},
          {"openLevels", 1},
          {"currentLevel", 0},
          {"language", std::string("Eng")}}},
        {"single-player scene",
         singlePlayerStart,
         {{"language", std::string("Eng")},
          {"currentLevel", 0},
          {"dif", 1},
          {"TeamName", std::string("Team Name")},
          {"timerValue", 2.0f},
          {"FromGame", std::string("yes")},
          // The level set-up hands its new sounds to the sound control, which stores the volume it applies.
          {"soundVolume", 5.0f}}},
        {"two-player scene", twoPlayerStart, {{"language", std::string("Eng")}}},
    };
    for (const Case& c : cases) {
        settingsStore().deleteAll();
        settingsStore().save();
        c.start();
        EXPECT_EQ(settingsStore().entries(), c.created) << c.creator;
        EXPECT_EQ(store.onDisk(), c.created) << c.creator;
    }
}

TEST_F(SettingsKeys, CreatorsLeaveStoredValuesAloneAndNobodyCreatesTheOtherKeys) {
    const std::map<std::string, Value> stored = {
        {"soundVolume", 0.0f},
        {"musicVolume", 10.0f},
        {"effects", std::string("off")},
        {"OptionsToggle", std::string("OFF")},
        {"FromGame", std::string("yes")},
        {"openLevels", 4},
        {"currentLevel", 3},
        {"language", std::string("Aze")},
        {"dif", 0},
        {"TeamName", std::string("")},
        {"timerValue", 5.0f},
    };
    for (const auto& [key, value] : stored) {
        if (auto* i = std::get_if<std::int32_t>(&value)) settingsStore().setInt(key, *i);
        if (auto* f = std::get_if<float>(&value)) settingsStore().setFloat(key, *f);
        if (auto* s = std::get_if<std::string>(&value)) settingsStore().setString(key, *s);
    }
    mainMenuStart();
    singlePlayerStart();
    twoPlayerStart();
    EXPECT_EQ(settingsStore().entries(), stored);

    // The keys that are never created read as nothing until a rule writes them.
    EXPECT_FALSE(settings::has(settings::MP_notified));
    EXPECT_EQ(settings::get(settings::MP_notified), 0);
    EXPECT_EQ(settings::get(settings::levelID), 0);
    EXPECT_EQ(settings::get(settings::cheatsEnabled), "");
    EXPECT_EQ(settings::get(settings::fastRestart), "");
    EXPECT_EQ(settings::get(settings::openMenu), "");
}

TEST_F(SettingsKeys, TheMainMenuStoresEnglishOverAnEmptyLanguage) {
    settings::set(settings::language, "");
    mainMenuStart();
    EXPECT_EQ(store.onDisk().at("language"), Value(std::string("Eng")));
}

TEST_F(SettingsKeys, AFirstLaunchReadsNoOpenLevelsBeforeTheDefaultsAreCreated) {
    EXPECT_EQ(settings::get(settings::openLevels), 0);
    EXPECT_EQ(settings::getOrDefault(settings::TeamName), "Team Name");
    EXPECT_TRUE(settingsStore().entries().empty());  // reading creates nothing
}

}  // namespace
}  // namespace korvalo
