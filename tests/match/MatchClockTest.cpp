// The match clock and the end of a match in the real scene: the clock text, golden goal, the end dialogue with
// its message and progress, and its two restarts.
#include <gtest/gtest.h>

#include <string>

#include "game/SettingsKeys.h"
#include "localisation/LS.h"
#include "match/GameEnded_SP.h"
#include "match/MatchScene.h"

namespace korvalo {
namespace {

using test::MatchScene;

// A match scene with its clock at hand. The member m has to stay declared first, because timer and
// clock are looked up in it while the struct is being initialised, and both pointers are good only
// until the scene is rebuilt.
struct Match {
    explicit Match(const std::function<void()>& before = {}) : m(before) {}
    MatchScene m;
    Timer_SP* timer = m.on<Timer_SP>("MatchFlow");
    TextLabel* clock = m.on<TextLabel>("Canvas/MatchClock/Text");

    bool endDialogueShows() const { return m.scene->find("Canvas/EndDialogue") != nullptr; }
    // The label belongs to the end dialogue, which is not in the scene before the match has ended,
    // so tests ask endDialogueShows() first.
    std::string endMessage() const { return m.on<TextLabel>("Canvas/EndDialogue/Panel/Message")->text; }
    // Time runs out with the scores as they stand, on the frames that follow.
    void timeUp() {
        // Less than one frame of about 0.017 seconds, so the next frame uses it up, provided game
        // time is running: call tapContinue() beforehand. That frame still shows 00:00, and the
        // golden goal or the end follows one frame later, which is why callers run another.
        timer->timerValue = 0.01f;
        m.engine.frames(1);
    }
    void click(const std::string& text) { m.clickText(text); }
};

TEST(Timer_SP, TheClockReadsMinutesAndSecondsOfWhatIsLeft) {
    Match g;
    g.m.engine.frames(1);
    EXPECT_EQ(g.clock->text, "02:00") << "two minutes on the slider by default";
    struct Case {
        float left;
        const char* shows;
    } cases[] = {{65, "01:05"}, {10, "00:10"}, {9, "00:09"}, {59.9f, "00:59"}, {600, "010:00"}};
    // No kick-off has happened, so game time stands still and each value is shown exactly as set.
    // Part seconds are cut off, 59.9 reading 00:59, and the minutes carry a fixed leading zero, so
    // 600 seconds read 010:00.
    for (const Case& c : cases) {
        g.timer->timerValue = c.left;
        g.m.engine.frames(1);
        EXPECT_EQ(g.clock->text, c.shows) << c.left << " seconds left";
    }
}

TEST(Timer_SP, TheClockRunsInGameTimeOnlyOnceTheMatchIsUnderWay) {
    Match g;
    g.m.engine.frames(120);  // waiting for the kick-off: frozen
    EXPECT_FLOAT_EQ(g.timer->timerValue, 120);
    g.m.tapContinue();
    g.m.engine.frames(60);
    // 60 frames take one second off the 120. The tolerance is a little more than one frame, so it
    // does not matter whether the frame of the kick-off itself counts.
    EXPECT_NEAR(g.timer->timerValue, 119, 0.02);
    EXPECT_EQ(g.clock->text, "01:59");
}

TEST(Timer_SP, TheStoredMatchLengthIsLoadedAndTheSliderShowsItsMinutes) {
    // PreMatch::Leave keeps the pre-match dialogue open, so that the slider can be moved and
    // confirmed by the test itself.
    MatchScene m([] { settings::set(settings::timerValue, 4.0f); }, MatchScene::PreMatch::Leave);
    EXPECT_EQ(m.on<TextLabel>("Canvas/HelloCanvas/Panel/MatchLength")->text, "4 min.");
    auto* length = m.on<Slider>("Canvas/HelloCanvas/Panel/MatchLengthSlider");
    length->setValue(3);
    EXPECT_EQ(m.on<TextLabel>("Canvas/HelloCanvas/Panel/MatchLength")->text, "3 min.");
    m.on<Button>(kPreMatchConfirmPath)->click();
    EXPECT_FLOAT_EQ(settings::get(settings::timerValue), 3);
    // The setting and the slider count minutes while the timer counts seconds: confirming 3 stores
    // 3 and starts the clock at 3 * 60 = 180.
    EXPECT_FLOAT_EQ(m.on<Timer_SP>("MatchFlow")->timerValue, 180);
}

TEST(Timer_SP, ALevelScoreAtTimeUpGoesToGoldenGoalAndALostBallWhileFrozenDecidesIt) {
    Match g;
    g.m.tapContinue();
    SP_Script::playerScore = 1;
    SP_Script::opponentsScore = 1;
    g.timeUp();
    EXPECT_EQ(g.clock->text, "00:00") << "the frame the time runs out still shows the clock";
    g.m.engine.frames(1);
    EXPECT_EQ(g.clock->text, "Golden Goal");
    // Half a second beyond zero, to show that level scores keep the match open for as long as
    // nobody scores.
    g.m.engine.frames(30);
    EXPECT_EQ(engine().time().timeScale, 1) << "play goes on";
    EXPECT_FALSE(g.endDialogueShows());

    g.m.sp->DeleteBall();  // the ball falls past the flippers: the match freezes at 1:2
    EXPECT_EQ(engine().time().timeScale, 0);
    // Time scale is 0 by now, so the match can only end here if the check for it runs on frames
    // and not on game time.
    g.m.engine.frames(1);
    EXPECT_EQ(g.clock->text, "Match Ended");
    EXPECT_TRUE(g.endDialogueShows()) << "decided at once, not at the next tap";
    EXPECT_FALSE(g.m.continueButton->isActiveAndEnabled());
    EXPECT_FALSE(SP_Script::ball) << "the ball is taken off the pitch";
    EXPECT_TRUE(g.m.on<AudioSource>("MatchFlow")->isPlaying()) << "the final whistle";
    EXPECT_FALSE(g.m.sp->ptcs->musicSource->isPlaying());
    EXPECT_EQ(g.endMessage(), "");
}

TEST(GameEnded_SP, TheEndHappensOnceAndSilencesTheMusicAndTheAmbience) {
    Match g([] {
        settings::set(settings::openLevels, 1);
        settings::set(settings::currentLevel, 0);
    });
    g.m.tapContinue();
    g.m.engine.frames(30);
    AudioSource& ambience = *g.m.sp->ptcs->loopSoundSource;
    ASSERT_TRUE(ambience.isPlaying()) << "the ambience loops while the ball is in play";
    SP_Script::playerScore = 1;
    g.timeUp();
    g.m.engine.frames(1);
    ASSERT_TRUE(g.endDialogueShows());
    ASSERT_TRUE(g.m.on<AudioSource>("MatchFlow")->isPlaying()) << "the final whistle";
    // Frames in which a repeated end would show. A second pass would find two levels open and
    // level 0 current, which is a win below the highest open level, and that case has an empty
    // message.
    g.m.engine.frames(20);
    EXPECT_FALSE(g.timer->gameStarted);
    EXPECT_EQ(g.endMessage(), "Next Level Unlocked") << "the message stays";
    EXPECT_EQ(settings::get(settings::openLevels), 2) << "one level opened, once";
    EXPECT_FALSE(ambience.isPlaying()) << "no ambience over the end dialogue";
    EXPECT_FALSE(g.m.sp->ptcs->musicSource->isPlaying());
}

TEST(GameEnded_SP, TheEndRecordsProgressAndShowsItsMessage) {
    // openLevels is a count and level starts at 0, so the highest open level is openLevels - 1. A
    // win there opens one more, 1 to 2 or 5 to 6, and 6 is the ceiling. The notice about 2 PLAYERS
    // comes at level 5 with all six open, even after a loss, and MP_notified keeps it from coming
    // twice.
    struct Case {
        const char* label;
        int openLevels, level, player, opponent, mpNotified;
        int openAfter, mpAfter;
        const char* message;
    } cases[] = {
        {"win on the highest open level", 1, 0, 2, 1, 0, 2, 0, "Next Level Unlocked"},
        {"win below the highest open level", 3, 1, 2, 1, 0, 3, 0, ""},
        {"win on level 4 at a = 5", 5, 4, 3, 0, 0, 6, 0, "Next Level Unlocked"},
        {"loss on level 5, all open", 6, 5, 0, 2, 0, 6, 1, "2 PLAYERS mode unlocked"},
        {"the next match there", 6, 5, 0, 2, 1, 6, 1, ""},
        {"win on level 5", 6, 5, 2, 0, 1, 6, 1, ""},
        {"loss on the highest open level", 2, 1, 0, 1, 0, 2, 0, ""},
    };
    for (const Case& c : cases) {
        Match g([&] {
            settings::set(settings::openLevels, c.openLevels);
            settings::set(settings::currentLevel, c.level);
            // Stored only when it is set, so the other rows also check that a missing entry counts
            // as not yet notified.
            if (c.mpNotified) settings::set(settings::MP_notified, c.mpNotified);
        });
        g.m.tapContinue();
        SP_Script::playerScore = c.player;
        SP_Script::opponentsScore = c.opponent;
        g.timeUp();
        g.m.engine.frames(1);
        ASSERT_TRUE(g.endDialogueShows()) << c.label;
        EXPECT_EQ(g.endMessage(), c.message) << c.label;
        EXPECT_EQ(settings::get(settings::openLevels), c.openAfter) << c.label;
        EXPECT_EQ(settings::get(settings::MP_notified), c.mpAfter) << c.label;
        EXPECT_EQ(settings::get(settings::FromGame), "yes") << c.label;
        EXPECT_EQ(g.m.on<UiImage>("Canvas/goal_indicator")->color, Color::clear()) << c.label;
    }
}

// The end dialogue's buttons say where they go: the same match again at once, the pre-match dialogue's level
// choice, and after a win that opened a level, that level through the pre-match dialogue.
TEST(GameEnded_SP, TheEndButtonsSayWhereTheyGoAndGoThere) {
    // The level is not stored, so each match is played on level 0, and only NEXT LEVEL may change
    // it. nextShown and preMatch say whether that button exists and whether the click leads to the
    // pre-match dialogue or straight to a match waiting for its tap.
    struct Case {
        const char* label;
        int openLevels, player, opponent;
        const char* button;
        bool nextShown, preMatch;
        int levelAfter;
    } cases[] = {
        {"win with an unlock, play again", 1, 2, 1, "PLAY AGAIN", true, false, 0},
        {"win with an unlock, choose level", 1, 2, 1, "CHOOSE LEVEL", true, true, 0},
        {"win with an unlock, next level", 1, 2, 1, "NEXT LEVEL", true, true, 1},
        {"win below the highest open level", 3, 2, 1, "CHOOSE LEVEL", false, true, 0},
        {"loss", 1, 0, 1, "PLAY AGAIN", false, false, 0},
    };
    for (const Case& c : cases) {
        Match g([&] {
            settings::set(settings::TeamName, "Lions");
            settings::set(settings::openLevels, c.openLevels);
        });
        g.m.tapContinue();
        SP_Script::playerScore = c.player;
        SP_Script::opponentsScore = c.opponent;
        g.timeUp();
        g.m.engine.frames(1);
        ASSERT_TRUE(g.endDialogueShows()) << c.label;
        EXPECT_EQ(buttonsWithText(*g.m.scene, "NEXT LEVEL").size(), c.nextShown ? 1u : 0u) << c.label;
        // buttonsWithText compares the whole caption, so NEXT LEVEL is not found as NEXT.
        EXPECT_TRUE(buttonsWithText(*g.m.scene, "NEXT").empty()) << c.label;
        EXPECT_TRUE(buttonsWithText(*g.m.scene, "MENU").empty()) << c.label;
        // Only the old scene holds this object. Its absence later proves a real rebuild, which
        // equal scores and dialogues alone would not.
        g.m.scene->create("MarkOfTheOldScene");
        g.click(c.button);
        g.m.engine.frames(1);  // the scene is built again at the frame's end
        g.m.engine.frames(1, 0.0);
        // Fetched anew from the engine, because g.m.scene, g.timer and g.clock were taken from the
        // scene that the click replaced. From here on the checks go through this reference and the
        // settings.
        Scene& again = *engine().scene();
        ASSERT_EQ(again.find("MarkOfTheOldScene"), nullptr) << c.label << ": reloaded";
        EXPECT_EQ(SP_Script::playerScore, 0) << c.label;
        EXPECT_EQ(again.find("Canvas/HelloCanvas") != nullptr, c.preMatch) << c.label;
        EXPECT_EQ(again.find("Canvas/ContinueButton") != nullptr, !c.preMatch) << c.label;
        EXPECT_EQ(settings::get(settings::fastRestart), c.preMatch ? "" : "no") << c.label;
        EXPECT_EQ(again.find("MatchFlow")->getComponent<Timer_SP>()->gameStarted, !c.preMatch) << c.label;
        EXPECT_EQ(settings::get(settings::currentLevel), c.levelAfter) << c.label;
        if (c.preMatch) {
            // The pre-match dialogue shows the level that is now current ticked.
            const std::string tick = "Canvas/HelloCanvas/Panel/Level" + std::to_string(c.levelAfter) + "/tick_" +
                                     std::to_string(c.levelAfter);
            // For level 1 the path ends in Level1/tick_1. A missing object becomes a null image
            // here, so the assertion below fails with the case's label instead of the test
            // crashing.
            auto* image = again.find(tick) ? again.find(tick)->getComponent<UiImage>() : nullptr;
            ASSERT_NE(image, nullptr) << c.label;
            EXPECT_TRUE(image->visible) << c.label;
        }
    }
}

TEST(GameEnded_SP, TheEndButtonsReadInEachLanguage) {
    struct Case {
        const char* code;
        const char* replay;
        const char* choose;
        const char* next;
    } cases[] = {{"Eng", "PLAY AGAIN", "CHOOSE LEVEL", "NEXT LEVEL"},
                 {"Rus", "ИГРАТЬ СНОВА", "ВЫБРАТЬ УРОВЕНЬ", "СЛЕДУЮЩИЙ УРОВЕНЬ"},
                 {"Aze", "YENİDƏN OYNA", "MƏRHƏLƏ SEÇ", "NÖVBƏTİ MƏRHƏLƏ"}};
    for (const Case& c : cases) {
        // The language has to be stored before the scene is built, hence the callback and not a
        // line after it.
        Match g([&] { settings::set(settings::language, std::string(c.code)); });
        g.m.tapContinue();
        // A 1:0 win with nothing stored opens the second level. Without the win there would be no
        // button for the next level, and its caption could not be checked.
        SP_Script::playerScore = 1;
        g.timeUp();
        g.m.engine.frames(1);
        for (const char* text : {c.replay, c.choose, c.next})
            EXPECT_EQ(buttonsWithText(*g.m.scene, text).size(), 1u) << c.code << " " << text;
    }
}

}  // namespace
}  // namespace korvalo
