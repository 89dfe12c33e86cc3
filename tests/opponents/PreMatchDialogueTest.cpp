// The single-player pre-match dialogue in the real scene: the team name, the locks and ticks of the level
// buttons, the difficulty, the confirm and the fast restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/Progress.h"
#include "game/SettingsKeys.h"
#include "localisation/LS.h"
#include "match/MatchScene.h"

namespace korvalo {
namespace {

using test::MatchScene;
// Keeps the dialogue open when the scene is handed over, so the tests can work its controls
// themselves.
constexpr auto kLeave = MatchScene::PreMatch::Leave;

// The `before` callback stores settings ahead of the scene's start, since the dialogue fills its
// fields from them. The scene must stay the first member because the lookups below it go through
// it.
struct Dialogue {
    explicit Dialogue(const std::function<void()>& before = {}) : m(before, kLeave) {}
    MatchScene m;
    HelloScript_SP* hello = m.on<HelloScript_SP>("MatchFlow");
    TextInput* name = m.on<TextInput>("Canvas/HelloCanvas/Panel/TeamName");

    bool shows() const { return m.scene->find("Canvas/HelloCanvas") != nullptr; }
    void click(const std::string& text) { m.clickText(text); }
    std::string caption() const { return m.on<TextLabel>("Canvas/LEDBoard/Window/Text")->text; }
    // A lock counts as shown when its path can be found, for level 3 ".../Level3/lock_3". The
    // ticks are judged differently, by the visible flag of their image.
    bool lockShown(int level) const {
        return m.scene->find("Canvas/HelloCanvas/Panel/Level" + std::to_string(level) + "/lock_" +
                             std::to_string(level)) != nullptr;
    }
};

TEST(HelloScript_SP, AFirstStartFocusesTheEmptyNameAndAnEmptyConfirmGivesACaptionOfTheOpponentOnly) {
    Dialogue d;
    EXPECT_TRUE(d.shows());
    EXPECT_FALSE(d.m.continueButton->isActiveAndEnabled()) << "the continue button waits behind the dialogue";
    EXPECT_TRUE(d.name->focused);
    EXPECT_EQ(d.name->text, "");
    EXPECT_EQ(d.name->placeholder, "team name");
    // The stored name has a default, yet the field stays empty and shows its placeholder: the
    // default isn't offered as if the player had typed it.
    EXPECT_EQ(settings::get(settings::TeamName), "Team Name");
    EXPECT_FALSE(d.m.sp->ptcs->musicSource->isPlaying()) << "no music before the confirm";
    EXPECT_FALSE(d.m.sp->ptcs->loopSoundSource->isPlaying());

    d.click("CONFIRM");
    EXPECT_FALSE(d.shows());
    EXPECT_TRUE(d.m.continueButton->isActiveAndEnabled());
    // Confirming an empty field stores the empty name, which from then on replaces the default.
    EXPECT_EQ(settings::get(settings::TeamName), "");
    // Only the separator and the opponent remain. With the name "Owls" the same caption reads
    // "Owls - Backyard Team ".
    EXPECT_EQ(d.caption(), " - Backyard Team ");
    EXPECT_EQ(HelloScript_SP::teamNameTextForBoard, " - Backyard Team ");
    EXPECT_TRUE(d.m.sp->ptcs->musicSource->isPlaying());
    EXPECT_FALSE(d.m.sp->ptcs->loopSoundSource->isPlaying()) << "the ambience waits for the ball";
    d.m.tapContinue();
    EXPECT_TRUE(d.m.sp->ptcs->loopSoundSource->isPlaying());
}

TEST(HelloScript_SP, TheTypedNameLevelAndDifficultyAreStoredAndMakeTheCaption) {
    Dialogue d([] {
        settings::set(settings::TeamName, "Old");
        settings::set(settings::openLevels, 3);
    });
    EXPECT_EQ(d.name->text, "Old");
    EXPECT_FALSE(d.name->focused);
    // Two backspaces leave "O" of "Old", and typing "wls" then makes "Owls". This shows that the
    // stored name is edited and not replaced.
    d.name->backspace();
    d.name->backspace();
    d.name->typeText("wls");
    // Three open levels are 0 to 2. The spaces around the name belong to the button's text and are
    // needed to find it.
    d.click(" Novruz Holiday ");  // still locked: nothing changes
    EXPECT_EQ(progress::currentLevel(), 0);
    d.click(" New Year Holiday ");
    EXPECT_EQ(progress::currentLevel(), 2);
    EXPECT_TRUE(d.m.on<UiImage>("Canvas/HelloCanvas/Panel/Level2/tick_2")->visible);
    EXPECT_FALSE(d.m.on<UiImage>("Canvas/HelloCanvas/Panel/Level0/tick_0")->visible);
    auto* difficulty = d.m.on<Slider>("Canvas/HelloCanvas/Panel/Difficulty");
    // Takes effect before the confirm: the shared difficulty and the tuning change at once, while
    // the stored value is checked only after CONFIRM.
    difficulty->setValue(2);
    const std::string hardCaption = d.m.on<TextLabel>("Canvas/HelloCanvas/Panel/DifficultyCaption")->text;
    // Each difficulty has a list of captions, so the test accepts any entry of the list for hard.
    EXPECT_NE(std::find(LS::difText[2].begin(), LS::difText[2].end(), hardCaption), LS::difText[2].end());
    EXPECT_EQ(PauseMenuScript::difLevel, 2);
    EXPECT_EQ(SP_Script::aimingHelpValue, 7) << "the level is tuned for hard at once";

    d.click("CONFIRM");
    EXPECT_EQ(settings::get(settings::TeamName), "Owls");
    EXPECT_EQ(settings::get(settings::dif), 2);
    // Counted in minutes, as the fast restart test turns a stored 3 into 180 seconds. Nothing here
    // moves the length, so this is the dialogue's own value being stored.
    EXPECT_FLOAT_EQ(settings::get(settings::timerValue), 2);
    EXPECT_EQ(d.caption(), "Owls - New Year Holiday ");
    EXPECT_FLOAT_EQ(LED_board::width, d.m.on<TextLabel>("Canvas/LEDBoard/Window/Text")->preferredWidth());
}

TEST(HelloScript_SP, TheLocksOfOpenLevelsHide) {
    for (int open : {0, 1, 3, 6}) {
        Dialogue d([&] {
            // For 0 nothing is written, which covers a store that has never held the setting.
            if (open) settings::set(settings::openLevels, open);
        });
        // Level 0 has no lock, so the loop starts at 1. With 3 open, levels 1 and 2 are free and 3
        // to 5 locked; 0 and 1 open both lock 1 to 5, hence the max; 6 open leaves no lock.
        for (int level = 1; level < 6; ++level)
            EXPECT_EQ(d.lockShown(level), level >= std::max(open, 1)) << "open " << open << ", level " << level;
    }
}

TEST(HelloScript_SP, AFastRestartNeverShowsTheDialogueAndStoresNothing) {
    Dialogue d([] {
        settings::set(settings::TeamName, "Owls");
        // Differs from the default difficulty of 1, as the length of 3 does from the 2 that a
        // confirm stores, so an overwritten setting would show.
        settings::set(settings::dif, 0);
        settings::set(settings::timerValue, 3.0f);
        settings::set(settings::currentLevel, 0);
        progress::requestFastRestart();
    });
    EXPECT_FALSE(d.shows());
    // The request is used up by this start, so it doesn't carry over to the next one.
    EXPECT_EQ(settings::get(settings::fastRestart), "no");
    EXPECT_TRUE(d.m.continueButton->isActiveAndEnabled()) << "the continue button waits for the tap";
    EXPECT_EQ(d.caption(), "Owls - Backyard Team ");
    EXPECT_TRUE(d.m.on<Timer_SP>("MatchFlow")->gameStarted);
    // Three stored minutes times 60 make 180 seconds.
    EXPECT_FLOAT_EQ(d.m.on<Timer_SP>("MatchFlow")->timerValue, 180) << "the stored length, not the slider's own";
    EXPECT_TRUE(d.m.sp->ptcs->musicSource->isPlaying());
    EXPECT_EQ(settings::get(settings::dif), 0);
    EXPECT_EQ(PauseMenuScript::difLevel, 0);
}

}  // namespace
}  // namespace korvalo
