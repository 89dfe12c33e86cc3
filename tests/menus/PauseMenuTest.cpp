// The match's pause menu as a player meets it in the real single-player scene: the pause button, the back and
// menu keys layer by layer, the window losing focus, the volume sliders, the restarts and the way back to the
// main menu, the languages, and the developer controls with the frame-rate readout. Keys and presses go
// through the input queue, so a panel blocks what lies under it as it does on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "app/AutoplayBot.h"
#include "game/SettingsKeys.h"
#include "localisation/LS.h"
#include "match/GameEnded_SP.h"
#include "match/MatchScene.h"
#include "match/Shoot_n_Hit_trigger.h"
#include "menus/DEBUG_TOOLS.h"
#include "menus/MainMenuScript.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/ui/UiRect.h"
#include "scenes/LoaderScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SinglePlayerScene.h"
#include "scenes/kit/PausePanels.h"

namespace korvalo {
namespace {

using test::MatchScene;

// Drives one match per Match object: the constructor runs the caller's settings and builds the
// scene, key() and the tap helpers feed input and run frames, and paused(), text() and the like
// read the outcome off the scene's objects. Many tests go round the same loop of play, pause,
// continue button and play, because closing the menu does not start time again. Static fields of
// SP_Script and PauseMenuScript outlive a scene, so some tests change them and check that the next
// match resets them. A test that changes scenes registers the builder for the target index first
// and afterwards looks everything up in the new scene.
struct Match {
    explicit Match(const std::function<void()>& before = {}, MatchScene::PreMatch preMatch = MatchScene::PreMatch::Confirm)
        : m(
              [&] {
                  MatchScene::dispatchQueuedInput();
                  // The quit test searches the log for its line, so lines left by an earlier test
                  // must not be there.
                  clearLogRing();
                  // The default argument is an empty std::function, and calling an empty one
                  // throws.
                  if (before) before();
              },
              preMatch) {}
    // Must stay declared above menu: members initialise in order of declaration, and menu's
    // initialiser reads m.scene.
    MatchScene m;
    // Bound once, to the script of the scene built first. After a restart or a change of scene it
    // no longer stands for the menu on screen, so tests that reload go through scene() or the
    // static fields instead.
    PauseMenuScript& menu = *m.scene->findObjectOfType<PauseMenuScript>();

    // Asked of the engine at each call, since a restart swaps the scene while the Match lives on.
    Scene& scene() { return *engine().scene(); }
    // What shows on screen: an object found by its path is active.
    bool shows(const std::string& path) { return scene().find(path) != nullptr; }
    // Judged by the panel and not by the time scale, which is also 0 at the continue button after
    // a lost ball or a closed menu.
    bool paused() { return shows("Canvas/PauseMenu"); }
    bool preMatch() { return shows("Canvas/HelloCanvas"); }
    bool continueShows() { return shows("Canvas/ContinueButton"); }
    double timeScale() { return engine().time().timeScale; }
    // Press and release go into the queue together and one frame delivers both, so the key's
    // effect can be checked as soon as this returns.
    void key(Key k) {
        input().queueKey(k, true);
        input().queueKey(k, false);
        m.engine.frames(1);
    }
    // A finger's tap on the object at `path`, which must show.
    void tap(const std::string& path) { test::tapObject(m.engine, path); }
    // Builds the full path from the two names: tapCard("Dialogue", "YesButton") taps
    // Canvas/Dialogue/Card/YesButton. The panel must be open and not hidden under another card.
    void tapCard(const std::string& panel, const std::string& button) {
        tap("Canvas/" + panel + "/Card/" + button);
    }
    // The ball in play, the match running.
    void play() {
        // Works only while the match waits at the continue button, so a test must close the menu
        // or the pre-match dialogue before it calls play().
        tap("Canvas/ContinueButton");
        // A fatal assertion leaves only play(); the calling test carries on and reports its own
        // failures after this one.
        ASSERT_NE(timeScale(), 0);
    }
    // A hidden object yields a string naming its path, so the comparison fails with a readable
    // message instead of a null dereference.
    std::string text(const std::string& path) {
        SceneObject* o = scene().find(path);
        return o ? o->getComponent<TextLabel>()->text : "(hidden " + path + ")";
    }
};

TEST(PauseMenu, TheBackKeyDuringPlayPausesAndAgainWaitsForTheTapBeforePlayGoesOn) {
    Match g;
    g.play();
    AudioSource& music = *g.m.sp->ptcs->musicSource;
    AudioSource& ambience = *g.m.sp->ptcs->loopSoundSource;
    ASSERT_TRUE(music.isPlaying());
    ASSERT_TRUE(ambience.isPlaying());

    g.key(Key::Back);
    EXPECT_TRUE(g.paused());
    EXPECT_EQ(g.timeScale(), 0);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_FALSE(ambience.isPlaying());
    EXPECT_FALSE(g.shows(kPauseButtonPath)) << "the pause button hides while the menu shows";
    g.key(Key::Menu);
    EXPECT_TRUE(g.paused()) << "the menu key over the pause menu does nothing";

    g.key(Key::Back);
    EXPECT_FALSE(g.paused());
    EXPECT_TRUE(g.continueShows());
    // Half a second of frames at the default 1/60 s, so that time starting by itself with a delay
    // would be caught too.
    g.m.engine.frames(30);
    EXPECT_EQ(g.timeScale(), 0) << "play waits for the tap";
    EXPECT_FALSE(music.isPlaying());

    g.play();
    EXPECT_EQ(g.timeScale(), 1);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(ambience.isPlaying());
    EXPECT_TRUE(SP_Script::ball) << "the ball in play stays, no second ball";

    // The button on screen and F1 pause as the back key does; after a lost ball the waiting match pauses too.
    g.tap(kPauseButtonPath);
    EXPECT_TRUE(g.paused());
    // Resume ends where the back key does, at the continue button, which the play() below needs.
    g.tapCard("PauseMenu", "ResumeButton");
    g.play();
    g.key(Key::Menu);
    EXPECT_TRUE(g.paused());
    g.key(Key::Back);
    g.play();
    g.m.sp->DeleteBall();
    g.m.engine.frames(1);
    ASSERT_TRUE(g.continueShows());
    ASSERT_EQ(g.timeScale(), 0);
    // Time already stands at 0 here, yet the key must open the menu. Losing focus in the same
    // state opens nothing, so the two ways of pausing follow different conditions.
    g.key(Key::Back);
    EXPECT_TRUE(g.paused());
}

TEST(PauseMenu, TheBackKeyLeavesOneLayerAtATime) {
    Match g({}, MatchScene::PreMatch::Leave);
    ASSERT_TRUE(g.preMatch());
    // Over the pre-match dialogue the menu closes back to it, and the continue button stays hidden.
    g.tap("Canvas/HelloCanvas/Panel/Menu");
    EXPECT_TRUE(g.paused());
    EXPECT_TRUE(g.preMatch());
    g.key(Key::Back);
    EXPECT_FALSE(g.paused());
    EXPECT_TRUE(g.preMatch());
    EXPECT_FALSE(g.continueShows());
    g.key(Key::Menu);
    EXPECT_TRUE(g.paused());

    // The options panel and the dialogue lie over the menu; the back key closes them first.
    g.tapCard("PauseMenu", "OptionsButton");
    EXPECT_TRUE(g.shows("Canvas/OptionsMenu"));
    g.key(Key::Back);
    EXPECT_FALSE(g.shows("Canvas/OptionsMenu"));
    EXPECT_TRUE(g.paused());
    g.tapCard("PauseMenu", "ExitButton");
    EXPECT_TRUE(g.shows("Canvas/Dialogue"));
    g.key(Key::Back);
    EXPECT_FALSE(g.shows("Canvas/Dialogue"));
    EXPECT_TRUE(g.paused());
    g.tapCard("PauseMenu", "MainMenuButton");
    g.tapCard("Dialogue", "NoButton");
    EXPECT_FALSE(g.shows("Canvas/Dialogue"));
    EXPECT_TRUE(g.paused());
    // Index 2 is the match, 1 the main menu and 0 the loader, so answering No has left the match
    // scene in place.
    EXPECT_EQ(g.scene().buildIndex(), 2);
}

TEST(PauseMenu, TheFrozenMatchEndIgnoresBothKeysAndTheWindowLosingFocus) {
    Match g;
    g.play();
    SP_Script::playerScore = 1;
    // Less than one default frame of 1/60 s, about 0.017, so the match ends within the two frames
    // below instead of being played out.
    g.m.on<Timer_SP>("MatchFlow")->timerValue = 0.01f;
    g.m.engine.frames(2);
    ASSERT_TRUE(g.shows("Canvas/EndDialogue"));
    for (Key k : {Key::Back, Key::Menu}) g.key(k);
    engine().notifyAppPaused(true);
    g.m.engine.frames(1);
    EXPECT_FALSE(g.paused());
    EXPECT_FALSE(g.shows(kPauseButtonPath));
    EXPECT_TRUE(g.shows("Canvas/EndDialogue"));
}

TEST(PauseMenu, TheWindowLosingFocusDuringPlayOpensTheMenuAndComingBackLeavesItOpen) {
    Match g;
    // The handler acts inside this call, with no frame needed, which is why the checks follow it
    // directly here and below.
    engine().notifyAppPaused(true);
    EXPECT_FALSE(g.paused()) << "waiting at the continue button, time already stands";
    g.play();
    engine().notifyAppPaused(true);
    EXPECT_TRUE(g.paused());
    EXPECT_EQ(g.timeScale(), 0);
    engine().notifyAppPaused(false);
    // Some frames with the focus back, to show that nothing closes the menu later on.
    g.m.engine.frames(5);
    EXPECT_TRUE(g.paused());
}

TEST(PauseMenu, TheSoundSliderSparesTheMusicAndKeepsTheMixAndTheMusicSliderMovesOnlyTheMusic) {
    {
        // A match starts at the stored volumes.
        Match stored([] {
            // Sliders and settings count in tenths of full volume: a stored 2 gives a source
            // volume of 0.2 and a stored 8 gives 0.8. The block around this match ends it before
            // the next one is built with the defaults.
            settings::set(settings::soundVolume, 2.0f);
            settings::set(settings::musicVolume, 8.0f);
        });
        EXPECT_FLOAT_EQ(stored.m.sp->ptcs->musicSource->volume, 0.8f);
        EXPECT_FLOAT_EQ(stored.m.sp->ptcs->loopSoundSource->volume, 0.2f);
    }
    Match g;
    Scene& scene = g.scene();
    AudioSource& music = *g.m.sp->ptcs->musicSource;
    AudioSource& ambience = *g.m.sp->ptcs->loopSoundSource;
    EXPECT_EQ(music.object().tag, "music");
    // The stored defaults: both sliders at 5.
    EXPECT_FLOAT_EQ(music.volume, 0.5f);
    EXPECT_FLOAT_EQ(ambience.volume, 0.5f);
    // The balance between sounds sits in the clip's gain, apart from the source's volume. That
    // lets the slider write one volume to the ambience and the effects alike, 0.5 here, without
    // flattening the mix.
    EXPECT_FLOAT_EQ(ambience.clipData()->gain(), 0.25f) << "the ambience keeps its place under the effects";
    EXPECT_FLOAT_EQ(scene.find("KickSound")->getComponent<AudioSource>()->volume, 0.5f);

    g.key(Key::Back);
    g.tapCard("PauseMenu", "OptionsButton");
    auto* sound = scene.find("Canvas/OptionsMenu/Card/SoundSlider")->getComponent<Slider>();
    auto* musicSlider = scene.find("Canvas/OptionsMenu/Card/MusicSlider")->getComponent<Slider>();
    EXPECT_EQ(sound->value(), 5);
    EXPECT_EQ(g.text("Canvas/OptionsMenu/Card/CloseButton/Text"), "CONFIRM");
    sound->setValue(2);
    // Walks the sources of the whole scene, so a newly added sound that ignores the slider fails
    // here, with its path and clip in the message.
    for (AudioSource* s : scene.findObjectsOfType<AudioSource>()) {
        if (s == &music) continue;
        EXPECT_FLOAT_EQ(s->volume, 0.2f) << s->object().path() << " " << s->clip;
    }
    EXPECT_FLOAT_EQ(music.volume, 0.5f) << "the sound slider leaves the music alone";
    musicSlider->setValue(8);
    EXPECT_FLOAT_EQ(music.volume, 0.8f);
    EXPECT_FLOAT_EQ(ambience.volume, 0.2f);
    // The settings change together with the slider; the options panel is still open and CONFIRM
    // has not been pressed.
    EXPECT_EQ(settings::get(settings::soundVolume), 2.0f);
    EXPECT_EQ(settings::get(settings::musicVolume), 8.0f);
}

TEST(PauseMenu, RestartsReloadTheSceneFastOrThroughThePreMatchDialogue) {
    for (const char* id : {"fast", "levelSelect"}) {
        const bool fast = std::string(id) == "fast";
        // The reload builds scene 2 through this registration, so it must be in place before
        // YesButton is tapped.
        Match g([] { engine().registerScene(2, {"SinglePlayer", buildSinglePlayerScene, {}}); });
        g.play();
        SP_Script::playerScore = 1;
        // The scene builder does not create this object, so its absence later proves a new scene
        // was built rather than the old one reset.
        g.m.scene->create("MarkOfTheOldScene");
        g.key(Key::Back);
        g.tapCard("PauseMenu", fast ? "FastRestartButton" : "LevelSelectButton");
        EXPECT_EQ(g.text("Canvas/Dialogue/Card/Question"), "Restart Game?") << id;
        g.tapCard("Dialogue", "YesButton");
        // One frame of zero length lets the reload happen without any match time passing in the
        // new scene.
        g.m.engine.frames(1, 0.0);
        ASSERT_EQ(g.scene().find("MarkOfTheOldScene"), nullptr) << id << ": reloaded";
        EXPECT_EQ(g.scene().buildIndex(), 2);
        // The score is static and would survive the change of scene; 0 shows that the start of a
        // match clears the 1 set above.
        EXPECT_EQ(SP_Script::playerScore, 0) << id;
        EXPECT_EQ(g.preMatch(), !fast) << id;
        EXPECT_EQ(g.continueShows(), fast) << id;
        EXPECT_FALSE(g.paused()) << id;
        // After the fast route the setting reads no again: the request is used up by the reload
        // and does not make a later match skip its dialogue.
        EXPECT_EQ(settings::get(settings::fastRestart), fast ? "no" : "") << id;
    }
}

TEST(PauseMenu, ThePickedLevelAndThePauseMenuVolumesAreOnDiskWhenTheGameQuits) {
    Match g([] { settings::set(settings::openLevels, 3); }, MatchScene::PreMatch::Leave);
    g.tap("Canvas/HelloCanvas/Panel/Level2");
    g.tap("Canvas/HelloCanvas/Panel/Menu");
    g.tapCard("PauseMenu", "OptionsButton");
    g.scene().find("Canvas/OptionsMenu/Card/SoundSlider")->getComponent<Slider>()->setValue(3);
    g.scene().find("Canvas/OptionsMenu/Card/MusicSlider")->getComponent<Slider>()->setValue(7);
    // Closes the options first, because the pause card with its ExitButton is hidden while they
    // are open.
    g.key(Key::Back);
    g.tapCard("PauseMenu", "ExitButton");
    g.tapCard("Dialogue", "YesButton");
    ASSERT_TRUE(app().quitRequested());
    // Read from the stored file, as the settings in memory would hold these values even if nothing
    // had been saved.
    const auto disk = g.m.settings.onDisk();
    EXPECT_EQ(disk.at("currentLevel"), SettingsStore::Value(2));
    EXPECT_EQ(disk.at("soundVolume"), SettingsStore::Value(3.0f));
    EXPECT_EQ(disk.at("musicVolume"), SettingsStore::Value(7.0f));
}

// The opponents' tuning of the running match.
struct Tuning {
    float shootPower, moveForce, aimingHelp;
    // Compares the three floats exactly. That is enough here, since the same difficulty sets the
    // same values, and a difference in one of them makes two tunings unequal.
    bool operator==(const Tuning&) const = default;
};
// Copies the values out of static fields, which the next match overwrites; a copy taken in one
// match can therefore be compared with a later one.
Tuning tuningNow() {
    return {static_cast<float>(Shoot_n_Hit_trigger::opponentMaxShootPower), PlayerMoveScript::PlType_MoveForce_multplr,
            static_cast<float>(SP_Script::aimingHelpValue)};
}

TEST(PauseMenu, AStoredHardDifficultyPlaysHardAgainAfterEachRestart) {
    Tuning normal{};
    {
        Match g([] { settings::set(settings::dif, 1); });
        normal = tuningNow();
    }
    Match g([] {
        settings::set(settings::dif, 2);
        engine().registerScene(2, {"SinglePlayer", buildSinglePlayerScene, {}});
    });
    const Tuning hard = tuningNow();
    ASSERT_FALSE(hard == normal) << "hard and normal tune the opponents apart";
    // The order matters: the fast restart ends at the continue button, where the second round's
    // play() can go on, while the level select ends at the pre-match dialogue and has to be
    // confirmed.
    for (const char* restart : {"FastRestartButton", "LevelSelectButton"}) {
        g.play();
        g.key(Key::Back);
        g.tapCard("PauseMenu", restart);
        g.tapCard("Dialogue", "YesButton");
        g.m.engine.frames(1, 0.0);
        EXPECT_EQ(PauseMenuScript::difLevel, 2) << restart;
        EXPECT_TRUE(tuningNow() == hard) << restart;
        if (g.preMatch()) {
            EXPECT_EQ(g.scene().find("Canvas/HelloCanvas/Panel/Difficulty")->getComponent<Slider>()->value(), 2)
                << restart;
            // Confirming takes over the slider's difficulty, so the check after it would catch a
            // dialogue that starts at another level and overwrites the stored 2.
            g.tap(kPreMatchConfirmPath);
        }
        EXPECT_EQ(settings::get(settings::dif), 2) << restart;
    }
}

TEST(PauseMenu, TheMainMenuDialoguePassesThroughTheLoaderAndTheMenuKeepsItsOptionsShut) {
    Match g([] {
        registerLoaderScene();
        // Without its sounds prepared: the menu follows the loader within frames.
        engine().registerScene(1, {"MainMenu", buildMainMenuScene, {}});
        settings::set(settings::OptionsToggle, std::string("ON"));
    });
    g.play();
    g.key(Key::Back);
    g.tapCard("PauseMenu", "MainMenuButton");
    EXPECT_EQ(g.text("Canvas/Dialogue/Card/Question"), "Quit to Main Menu?");
    g.tapCard("Dialogue", "YesButton");
    EXPECT_EQ(g.scene().buildIndex(), 0) << "the loader first";
    // The sleep gives the loader real time to work, as the frames alone would race past it. The
    // limit of 600 rounds keeps a stuck loader from hanging the test, and the assertion below then
    // reports it.
    for (int i = 0; i < 600 && g.scene().buildIndex() != 1; ++i) {
        g.m.engine.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(g.scene().buildIndex(), 1);
    g.m.engine.frames(1);
    MainMenuScript& mm = *g.scene().findObjectOfType<MainMenuScript>();
    // OptionsToggle is ON, so this shows that arriving from a match keeps the options shut
    // whatever the toggle says.
    EXPECT_FALSE(mm.OptionsMenu->activeSelf());
    EXPECT_EQ(settings::get(settings::FromGame), "no");
    // The match was left from the pause menu at scale 0, which would have frozen the main menu.
    EXPECT_EQ(g.timeScale(), 1);
}

TEST(PauseMenu, TheQuitDialogueQuitsAndAnUnknownIdAsksWithoutAYesAction) {
    Match g;
    g.key(Key::Back);
    g.tapCard("PauseMenu", "ExitButton");
    EXPECT_EQ(g.text("Canvas/Dialogue/Card/Question"), "Quit game?");
    g.tapCard("Dialogue", "YesButton");
    // Quitting is only requested, so the engine still runs and the test can go on to open another
    // dialogue.
    EXPECT_TRUE(app().quitRequested());
    const auto lines = recentLogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "info: App quit"), lines.end());

    g.menu.DialogueEnable("nonsense");
    EXPECT_EQ(g.text("Canvas/Dialogue/Card/Question"), "Quit to Main Menu?");
    // The quit dialogue had given this button an action; a count of 0 shows that it does not
    // linger and quit the game under a different question.
    EXPECT_EQ(g.menu.yesButton->listenerCount(), 0u);
}

TEST(PauseMenu, LabelsFollowTheStoredLanguage) {
    Match g([] { settings::set(settings::language, std::string("Rus")); }, MatchScene::PreMatch::Leave);
    EXPECT_EQ(g.text("Canvas/HelloCanvas/Panel/Menu/Text"), "МЕНЮ");
    EXPECT_EQ(g.text("Canvas/HelloCanvas/Panel/Confirm/Text"), "ПОДТВЕРДИТЬ");
    g.key(Key::Menu);
    EXPECT_EQ(g.text("Canvas/PauseMenu/Card/ResumeButton/Text"), "ПРОДОЛЖИТЬ");
    EXPECT_EQ(g.text("Canvas/PauseMenu/Card/MainMenuButton/Text"), "Главное Меню");
    EXPECT_EQ(g.text("Canvas/PauseMenu/Card/ExitButton/Text"), "Выход");
    // A language stored while the match runs shows when a panel opens next.
    settings::set(settings::language, std::string("Aze"));
    g.tapCard("PauseMenu", "MainMenuButton");
    EXPECT_EQ(g.text("Canvas/Dialogue/Card/YesButton/Text"), "BƏLİ");
    g.key(Key::Back);  // the dialogue goes and the pause card is back
    EXPECT_EQ(g.text("Canvas/PauseMenu/Card/ResumeButton/Text"), "DAVAM ET");
}

TEST(PauseMenu, OpenMenuAtStartPausesOnceOverThePreMatchDialogue) {
    Match g([] { settings::set(settings::openMenu, std::string("yes")); }, MatchScene::PreMatch::Leave);
    EXPECT_TRUE(g.paused());
    EXPECT_TRUE(g.preMatch());
    // The key is removed, not merely answered, so a reload of the scene does not open the menu a
    // second time.
    EXPECT_FALSE(settings::has(settings::openMenu));
}

TEST(DeveloperMode, TheControlsShowOnlyInDeveloperMode) {
    Match plain;
    plain.key(Key::Back);
    for (const char* control : {"FpsButton", "TimeScaleButton", "TimeScaleSlider", "CheatInfo"})
        EXPECT_FALSE(plain.shows(std::string("Canvas/PauseMenu/Card/") + control)) << control;
    EXPECT_FALSE(plain.menu.dt->enabled());

    // From here on the engine's current scene is this match's, and plain.shows() would look in it
    // too, so plain is done with.
    Match dev([] { settings::set(settings::cheatsEnabled, std::string("yes")); });
    dev.key(Key::Back);
    for (const char* control : {"FpsButton", "TimeScaleButton", "TimeScaleSlider"})
        EXPECT_TRUE(dev.shows(std::string("Canvas/PauseMenu/Card/") + control)) << control;
    EXPECT_TRUE(dev.menu.dt->enabled());
    EXPECT_FALSE(dev.menu.dt->fpsBool);
}

TEST(DeveloperMode, TheTimeScaleOverrideAtFiveGivesHalfSpeedAfterTheNextTapAndOffGivesOne) {
    {
        // An override left on in the last match does not carry over.
        PauseMenuScript::timeCheatBool = true;
        // Any value other than 1 serves: were the override carried over, play would run at 0.3 and
        // the check below would fail.
        PauseMenuScript::gamePlayTimeScaleValue = 0.3f;
        Match next([] { settings::set(settings::cheatsEnabled, std::string("yes")); });
        EXPECT_FALSE(PauseMenuScript::timeCheatBool);
        next.play();
        EXPECT_EQ(next.timeScale(), 1);
    }
    Match g([] { settings::set(settings::cheatsEnabled, std::string("yes")); });
    g.play();
    g.key(Key::Back);
    // The slider counts in tenths, so 5 stands for a scale of 0.5 and 13, further down, for 1.3.
    g.scene().find("Canvas/PauseMenu/Card/TimeScaleSlider")->getComponent<Slider>()->setValue(5);
    EXPECT_EQ(g.text("Canvas/PauseMenu/Card/CheatInfo"), "") << "the slider alone changes nothing";
    g.tapCard("PauseMenu", "TimeScaleButton");
    EXPECT_EQ(g.text("Canvas/PauseMenu/Card/CheatInfo"), "Time Scale:  0.5");
    EXPECT_EQ(g.timeScale(), 0) << "the menu is open";
    g.key(Key::Back);
    g.play();
    // The override reaches the engine's clock with the tap that resumes play, not with the button
    // in the menu.
    EXPECT_FLOAT_EQ(static_cast<float>(g.timeScale()), 0.5f);

    g.key(Key::Back);
    // With the override already on, moving the slider updates the text at once, unlike the first
    // move above.
    g.scene().find("Canvas/PauseMenu/Card/TimeScaleSlider")->getComponent<Slider>()->setValue(13);
    EXPECT_EQ(g.text("Canvas/PauseMenu/Card/CheatInfo"), "Time Scale:  1.3");
    g.tapCard("PauseMenu", "TimeScaleButton");
    EXPECT_EQ(g.text("Canvas/PauseMenu/Card/CheatInfo"), "");
    g.key(Key::Back);
    g.play();
    // Switched off, the override's 1.3 is dropped and play returns to 1, not to the slider's
    // value.
    EXPECT_EQ(g.timeScale(), 1);
}

TEST(DeveloperMode, ATimeScaleSetInOneMatchIsNotCarriedIntoTheNext) {
    Match g([] {
        settings::set(settings::cheatsEnabled, std::string("yes"));
        engine().registerScene(2, {"SinglePlayer", buildSinglePlayerScene, {}});
    });
    g.play();
    g.key(Key::Back);
    g.scene().find("Canvas/PauseMenu/Card/TimeScaleSlider")->getComponent<Slider>()->setValue(5);
    g.tapCard("PauseMenu", "TimeScaleButton");
    g.key(Key::Back);
    g.play();
    ASSERT_FLOAT_EQ(static_cast<float>(g.timeScale()), 0.5f);
    g.key(Key::Back);
    // Unlike the test above, which sets the statics by hand, this turns the override on through
    // the menu and then reloads the scene inside the same Match.
    g.tapCard("PauseMenu", "FastRestartButton");
    g.tapCard("Dialogue", "YesButton");
    g.m.engine.frames(1, 0.0);
    g.play();
    EXPECT_EQ(g.timeScale(), 1) << "the next match runs at full speed";
    g.key(Key::Back);
    EXPECT_EQ(g.text("Canvas/PauseMenu/Card/CheatInfo"), "") << "and says no override is on";
}

TEST(DeveloperMode, TheFrameRateReadoutSettlesAtSixtyAndRunsWhilePaused) {
    // Set before the match is built, because the readout's font follows the screen. At 1080 by
    // 1920 a canvas unit is one pixel, which gives the 38 checked below.
    app().setScreenSize(1080, 1920);
    Match g([] { settings::set(settings::cheatsEnabled, std::string("yes")); });
    DEBUG_TOOLS& dt = *g.menu.dt;
    EXPECT_EQ(dt.style.fontSize, 38);

    g.key(Key::Back);
    g.tapCard("PauseMenu", "FpsButton");
    ASSERT_TRUE(dt.fpsBool);
    EXPECT_EQ(g.menu.fpsButtonImage->color, g.menu.fpsButtonColor);
    ASSERT_EQ(g.timeScale(), 0);
    // Two seconds of 1/60 s frames let the running average settle, and 1000 / 60 rounds to 16.7
    // ms.
    g.m.engine.frames(120);
    EXPECT_EQ(dt.fpsText, "60 fps (16.7 ms)") << "paused, the readout still follows real time";

    // Off, the average stands; on again, it follows the new frame time from where it stood.
    g.tapCard("PauseMenu", "FpsButton");
    EXPECT_FALSE(dt.fpsBool);
    EXPECT_EQ(g.menu.fpsButtonImage->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    const float stood = dt.deltaTime;
    // These slower frames must not reach the average while the readout is off, so the value is
    // compared exactly, not nearly.
    g.m.engine.frames(30, 1.0 / 30);
    EXPECT_EQ(dt.deltaTime, stood);
    g.tapCard("PauseMenu", "FpsButton");
    // The average starts from the old 1/60 s and needs these four seconds to reach 1/30 s, shown
    // as 33.3 ms.
    g.m.engine.frames(120, 1.0 / 30);
    EXPECT_EQ(dt.fpsText, "30 fps (33.3 ms)");
}

TEST(AutoplayBot, ClosesAPauseMenuThatOpenedByItselfAndPlaysOn) {
    Match g;
    auto& bot = g.scene().create("Autoplay").addComponent<AutoplayBot>();
    g.m.stopClock();
    // No play() here: the bot itself has to tap the continue button within this second.
    g.m.engine.frames(60);
    ASSERT_TRUE(SP_Script::ball) << "the bot kicked off";
    ASSERT_GT(g.timeScale(), 0);
    engine().notifyAppPaused(true);
    ASSERT_TRUE(g.paused());
    // Time runs again only after the menu is closed and the continue button tapped, so this one
    // condition covers both steps.
    const bool closed = g.m.runUntil([&] { return g.timeScale() > 0; }, 300);
    EXPECT_TRUE(closed) << "the bot closed the menu and tapped the continue button";
    EXPECT_FALSE(g.paused());
    // One tap started play and at least one more was needed at the continue button after the menu.
    EXPECT_GE(bot.taps(), 2);
}

}  // namespace
}  // namespace korvalo
