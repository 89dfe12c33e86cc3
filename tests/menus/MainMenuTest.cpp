// The main menu as a player meets it in the real scene: what a first launch shows, the start buttons and the
// two-player lock, the options panel, the dialogues, the back key, the developer hold on the yin-yang, the
// hidden-menu mode and the About page's links; and the loader that leads to the menu. Presses go through the
// UI input, so a panel blocks what lies under it as it does on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "localisation/LS.h"
#include "menus/AboutButtons.h"
#include "menus/LoadMM.h"
#include "menus/MainMenuScript.h"
#include "menus/MyEscapeURL.h"
#include "platform/app/Application.h"
#include "platform/app/Input.h"
#include "platform/app/ShareBridge.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/core/Log.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRect.h"
#include "scenes/LoaderScene.h"
#include "scenes/MainMenuScene.h"
#include "support/HeadlessEngine.h"
#include "support/PercentDecode.h"
#include "support/TempDir.h"
#include "support/TempSettings.h"

namespace korvalo {
namespace {

using Value = SettingsStore::Value;

struct SharedText {
    std::string subject, text;
};
// Stands in for the platform's share dialogue and keeps each request in order, so a test can check
// both what was shared and how often.
class RecordingShare : public ShareBridge {
  public:
    void shareText(const std::string& subject, const std::string& text) override {
        shares.push_back({subject, text});
    }
    std::vector<SharedText> shares;
};

// Each test calls start() to write settings and load the real menu scene, then queues pointer or
// key events and runs frames so that the menu handles them. Results are read from the scene, the
// settings store, the opened links, the log and the recorded shares.
class MainMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        // The log is shared by all tests in the program; without this, logged() could find a line
        // that an earlier test wrote.
        clearLogRing();
        input().clear();
        uiInput().reset();
        // Answers that a link was opened without starting any program, so tests can follow links
        // on a machine that has no browser.
        app().setLauncher([](const std::vector<std::string>&) { return true; });
        setShareBridge(&share);
    }
    void TearDown() override {
        // The bridge is a member of this fixture while the pointer to it is global, so it must be
        // taken back before the fixture is destroyed.
        setShareBridge(nullptr);
        app().setLauncher({});
    }
    // The menu as the player finds it after `before` has written the store.
    void start(const std::function<void()>& before = {}) {
        // The settings are written before the scene is loaded because the menu reads them as it
        // starts. Whatever a previous start() stored is kept unless the caller deletes it.
        if (before) before();
        engine().time().timeScale = 0;  // as a frozen match leaves it
        // The menu is loaded as scene 1; tests compare the build index with this number to see
        // whether a match scene, 2 or 3, has replaced it.
        headless.load(buildMainMenuScene, 1);
        engine().hooks().pollInput = [] {
            input().beginFrame();
            if (Scene* scene = engine().scene()) uiInput().dispatch(*scene, input());
        };
        headless.frames(1);
    }
    // Needs the menu scene to be loaded: once a match has taken its place there is no such object
    // to refer to.
    MainMenuScript& menu() { return *headless.scene().findObjectOfType<MainMenuScript>(); }
    // An object under the menu's elements, shown or not.
    SceneObject* find(const std::string& path) {
        return headless.scene().find("Canvas")->find("MM_elements/" + path);
    }
    // A path that does not exist is reported as a failure and not merely as hidden, so a misspelt
    // path cannot make an EXPECT_FALSE pass.
    bool shown(const std::string& path) {
        SceneObject* o = find(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->activeInHierarchy();
    }
    std::string text(const std::string& path) { return find(path)->getComponent<TextLabel>()->text; }
    Vec2 centreOf(SceneObject& o) { return o.getComponent<UiRect>()->canvasRect().centre(); }
    // A press held for `frames` frames and released where it began.
    void press(SceneObject& o, int frames = 1) {
        // The position is taken once, before the press, because the press may hide or move the
        // object. It is only a point on the canvas, so whatever lies on top there receives the
        // press.
        const Vec2 at = centreOf(o);
        input().queuePointer(0, at, true);
        headless.frames(frames);
        // The release is queued after the held frames and handled in the one that follows, so an
        // object is held for exactly `frames` frames: 180 of them are 3 seconds.
        input().queuePointer(0, at, false);
        headless.frames(1);
    }
    void tap(const std::string& path) {
        SceneObject* o = find(path);
        ASSERT_NE(o, nullptr) << path;
        press(*o);
    }
    // Down and up are queued together, so the menu meets a complete key press within a single
    // frame.
    void key(Key k) {
        input().queueKey(k, true);
        input().queueKey(k, false);
        headless.frames(1);
    }
    // The list of opened links keeps growing, so a caller notes its size before acting and gets
    // back only what was added after that.
    std::vector<std::string> openedSince(std::size_t before) {
        const auto& all = app().openedUrls();
        return {all.begin() + static_cast<long>(before), all.end()};
    }
    bool logged(const std::string& line) {
        const auto lines = recentLogLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Members are destroyed in reverse order, so the temporary store, declared first, is still in
    // place while the engine and its scene are taken down.
    test::TempSettings store;
    test::HeadlessEngine headless;
    RecordingShare share;
};

const std::map<std::string, Value> kFirstLaunch = {{"soundVolume", 5.0f},
                                                   {"musicVolume", 5.0f},
                                                   {"effects", std::string("on")},
                                                   {"OptionsToggle", std::string("ON")},
                                                   {"FromGame", std::string("no")},
                                                   {"openLevels", 1},
                                                   {"currentLevel", 0},
                                                   {"language", std::string("Eng")}};

TEST_F(MainMenu, AFirstLaunchShowsTheLockTheOpenOptionsPanelAndEnglishAtHalfVolume) {
    start();
    // The whole store is compared, so a key too many fails just as a missing or wrong one does.
    EXPECT_EQ(store.onDisk(), kFirstLaunch);
    EXPECT_TRUE(shown("StartMP/mpLock"));
    EXPECT_TRUE(shown("OptionsMenu"));
    EXPECT_FALSE(shown("OptionsMenu/Card/EffectsButton/EffectsLine"));
    EXPECT_TRUE(find("OptionsMenu/Card/StartUpToggle")->getComponent<Toggle>()->isOn());
    EXPECT_EQ(text("StartSP/Text"), "1  PLAYER");
    EXPECT_EQ(text("StartMP/Text"), "2  PLAYERS");
    EXPECT_EQ(text("OptionsMenu/Card/CloseButton/Text"), "CONFIRM");
    EXPECT_EQ(text("OptionsMenu/Card/StartUpText"), "Show\nat startup");
    // The tip is drawn at random, so the test can only ask that it is one of the list.
    EXPECT_NE(std::find(LS::tips.begin(), LS::tips.end(), text("Tip")), LS::tips.end()) << text("Tip");
    // Only the start of the line is checked, since rfind at position 0 finds nothing but a prefix.
    EXPECT_EQ(text("TechnicalInfo").rfind("Korvalo 2 0.1.0.   Korvalo platform version: 0.1", 0), 0u)
        << text("TechnicalInfo");
    EXPECT_EQ(find("OptionsMenu/Card/SoundSlider")->getComponent<Slider>()->value(), 5);
    EXPECT_EQ(find("OptionsMenu/Card/MusicSlider")->getComponent<Slider>()->value(), 5);
    // The sliders run in tenths of full volume: a stored 5 becomes 0.5.
    EXPECT_FLOAT_EQ(headless.scene().find("ClickSound")->getComponent<AudioSource>()->volume, 0.5f);
    EXPECT_FLOAT_EQ(headless.scene().find("Main Camera")->getComponent<AudioSource>()->volume, 0.5f);
    // The time scale was set to 0 before loading, so the menu has to start time itself; otherwise
    // a player coming from a frozen match would find it standing still.
    EXPECT_EQ(headless.time().timeScale, 1);
}

// Coming from a match leaves the mark "yes" in FromGame. With the toggle on, the menu uses the
// mark up: it keeps the panel closed this time and writes "no", so the next start opens the panel
// again.
TEST_F(MainMenu, ComingBackFromAMatchKeepsTheOptionsPanelClosedOnce) {
    struct Case {
        const char* toggle;
        const char* fromGame;
        bool panelOpens;
        const char* fromGameAfter;
    };
    const Case cases[] = {
        {"ON", "no", true, "no"},
        {"ON", "yes", false, "no"},
        {"OFF", "yes", false, "yes"},  // the mark waits for the toggle to be turned on again
        {"OFF", "no", false, "no"},
    };
    for (const Case& c : cases) {
        start([&] {
            // All cases share one store, so what the last one left must go before this one writes
            // its two settings.
            settingsStore().deleteAll();
            settingsStore().setString("OptionsToggle", c.toggle);
            settingsStore().setString("FromGame", c.fromGame);
        });
        const std::string label = std::string(c.toggle) + " " + c.fromGame;
        EXPECT_EQ(shown("OptionsMenu"), c.panelOpens) << label;
        EXPECT_EQ(settingsStore().getString("FromGame"), c.fromGameAfter) << label;
        // The second letter tells the two settings apart: N in "ON", F in "OFF".
        EXPECT_EQ(find("OptionsMenu/Card/StartUpToggle")->getComponent<Toggle>()->isOn(), c.toggle[1] == 'N')
            << label;
    }
}

TEST_F(MainMenu, TheStartButtonsPlayTheStartAnimationThenLoadTheMatchButTheLockedOneDoesNothing) {
    for (int scene : {2, 3})
        engine().registerScene(scene, {"match", [](Scene& s) { s.create("Match"); }, {}});
    // The options panel is kept shut because it would lie over the start buttons and take the
    // taps.
    start([] { settingsStore().setString("OptionsToggle", "OFF"); });
    tap("StartMP");
    EXPECT_FALSE(menu().startAnim->isPlaying());
    // A full second passes, so a start that was merely delayed would show up as well.
    headless.frames(60);
    EXPECT_EQ(headless.scene().buildIndex(), 1) << "the locked two-player button started a scene";

    tap("StartSP");
    EXPECT_TRUE(menu().startAnim->isPlaying("start"));
    // The scene changes some time after the tap, once the animation has had its turn. The loop
    // ends as soon as the number changes and gives up after 120 frames, 2 seconds.
    for (int i = 0; i < 120 && headless.scene().buildIndex() == 1; ++i) headless.frames(1);
    EXPECT_EQ(headless.scene().buildIndex(), 2);

    // The store still holds the toggle at OFF from the first start, so the panel stays shut here
    // too. With openLevels at 6 the two-player lock is gone.
    start([] { settingsStore().setInt("openLevels", 6); });
    EXPECT_FALSE(shown("StartMP/mpLock"));
    tap("StartMP");
    for (int i = 0; i < 120 && headless.scene().buildIndex() == 1; ++i) headless.frames(1);
    EXPECT_EQ(headless.scene().buildIndex(), 3);
}

TEST_F(MainMenu, TheOptionsPanelSetsVolumesEffectsLanguageAndTheStartUpToggle) {
    start();
    auto* sound = find("OptionsMenu/Card/SoundSlider")->getComponent<Slider>();
    auto* music = find("OptionsMenu/Card/MusicSlider")->getComponent<Slider>();
    // Two different values show that each slider reaches its own sound source and its own setting.
    sound->setValue(2);
    music->setValue(8);
    // The menu music sits on the "MainCamera" object: only the music slider reaches it.
    EXPECT_FLOAT_EQ(headless.scene().find("ClickSound")->getComponent<AudioSource>()->volume, 0.2f);
    EXPECT_FLOAT_EQ(headless.scene().find("Main Camera")->getComponent<AudioSource>()->volume, 0.8f);
    EXPECT_EQ(store.onDisk().at("soundVolume"), Value(2.0f));
    EXPECT_EQ(store.onDisk().at("musicVolume"), Value(8.0f));

    // The line over the effects button marks them as off, so it appears when the stored value
    // turns to "off" and goes when it returns to "on".
    tap("OptionsMenu/Card/EffectsButton");
    EXPECT_TRUE(shown("OptionsMenu/Card/EffectsButton/EffectsLine"));
    EXPECT_EQ(store.onDisk().at("effects"), Value(std::string("off")));
    tap("OptionsMenu/Card/EffectsButton");
    EXPECT_FALSE(shown("OptionsMenu/Card/EffectsButton/EffectsLine"));
    EXPECT_EQ(store.onDisk().at("effects"), Value(std::string("on")));

    tap("OptionsMenu/Card/StartUpToggle");
    EXPECT_EQ(store.onDisk().at("OptionsToggle"), Value(std::string("OFF")));

    tap("OptionsMenu/Card/LangRus");
    EXPECT_EQ(store.onDisk().at("language"), Value(std::string("Rus")));
    EXPECT_EQ(text("StartSP/Text"), "1  ИГРОК");
    EXPECT_EQ(text("OptionsMenu/Card/CloseButton/Text"), "ПОДТВЕРДИТЬ");
    EXPECT_EQ(text("OptionsMenu/Card/StartUpText"), "Показать\nпри запуске");
    // The list of tips changes with the language, so finding the shown tip in it proves that a new
    // one was drawn after the switch to Russian.
    EXPECT_NE(std::find(LS::tips.begin(), LS::tips.end(), text("Tip")), LS::tips.end())
        << "not a Russian tip";

    // No button offers this language, so the menu is called directly. An unknown name is logged
    // and falls back to English, both in the store and on screen, although Russian was set just
    // before.
    menu().LangButton("Klingon");
    EXPECT_TRUE(logged("error: lang error"));
    EXPECT_EQ(settingsStore().getString("language"), "Eng");
    EXPECT_EQ(text("StartSP/Text"), "1  PLAYER");

    tap("OptionsMenu/Card/CloseButton");
    EXPECT_FALSE(shown("OptionsMenu"));
    tap("OptionsButton");
    EXPECT_TRUE(shown("OptionsMenu"));
}

// A short hold must leave no trace: the angle returns to 0, the lock stays, and no developer
// setting is written.
TEST_F(MainMenu, AHoldOnTheYinYangShorterThanThreeSecondsOnlyStopsItsSpin) {
    start([] { settingsStore().setString("OptionsToggle", "OFF"); });
    SceneObject& hold = *find("YinYangHold");
    SceneObject& yinYang = *find("YinYang");
    input().queuePointer(0, centreOf(hold), true);
    headless.frames(30);
    // Clockwise, at 2500 degrees a second.
    EXPECT_LT(yinYang.transform().localEulerAngles().z, -1000);
    input().queuePointer(0, centreOf(hold), false);
    headless.frames(100);  // 2.2 s held in all
    EXPECT_EQ(yinYang.transform().localEulerAngles().z, 0);
    EXPECT_FALSE(menu().yingYangRotateBool);
    EXPECT_TRUE(shown("StartMP/mpLock"));
    EXPECT_EQ(settingsStore().getInt("openLevels"), 1);
    EXPECT_FALSE(settingsStore().hasKey("cheatsEnabled"));
}

TEST_F(MainMenu, AHoldLongerThanThreeSecondsOpensEverythingAndTurnsDeveloperModeOn) {
    // Starting at 6, everything is open already, and the hold must still turn developer mode on.
    for (int open : {2, 6}) {
        start([&] {
            settingsStore().setString("OptionsToggle", "OFF");
            settingsStore().setInt("openLevels", open);
        });
        press(*find("YinYangHold"), 200);  // 3.3 s
        EXPECT_FALSE(shown("StartMP/mpLock")) << open;
        EXPECT_EQ(find("YinYang")->transform().localEulerAngles().z, 0) << open;
        EXPECT_EQ(store.onDisk().at("openLevels"), Value(6)) << open;
        EXPECT_EQ(store.onDisk().at("cheatsEnabled"), Value(std::string("yes"))) << open;
        // Clears cheatsEnabled and the open levels, so the next pass has to earn them with its own
        // hold.
        settingsStore().deleteAll();
    }
}

// The limit must be exceeded, not just reached: 180 frames add up to 3 seconds and do nothing,
// while 181 make about 3.017 and open everything.
TEST_F(MainMenu, AHoldOfExactlyThreeSecondsIsNotEnoughAndOneFrameMoreIs) {
    struct Case {
        int frames;
        bool opens;
    } cases[] = {{180, false}, {181, true}};
    for (const Case& c : cases) {
        start([] { settingsStore().setString("OptionsToggle", "OFF"); });
        press(*find("YinYangHold"), c.frames);
        // Confirms that the menu counted the frames as intended; a miscount by one would otherwise
        // put both cases on the same side of the limit.
        ASSERT_FLOAT_EQ(menu().pressDuration, c.frames / 60.0f) << c.frames;
        EXPECT_EQ(settingsStore().getInt("openLevels") == 6, c.opens) << c.frames;
        EXPECT_EQ(settingsStore().hasKey("cheatsEnabled"), c.opens) << c.frames;
        settingsStore().deleteAll();
    }
}

TEST_F(MainMenu, EveryOneOfTheTenTipsComesUp) {
    start([] { settingsStore().setString("OptionsToggle", "OFF"); });
    std::set<std::string> seen;
    // The loop stops once every tip has been seen. With ten equally likely tips, the chance of
    // still missing one after 300 draws is far below one in a billion.
    for (int i = 0; i < 300 && seen.size() < LS::tips.size(); ++i) {
        menu().SetLanguage();  // each time the menu applies its texts it draws a tip
        seen.insert(text("Tip"));
    }
    // Comparing whole sets also catches a tip on screen that is not in the list.
    EXPECT_EQ(seen, std::set<std::string>(LS::tips.begin(), LS::tips.end()));
}

TEST_F(MainMenu, ResetAsksInTheMenusLanguageAndReturnsToAFirstLaunch) {
    start([] {
        // Besides changing first-launch settings, this adds keys that a first launch does not
        // have, such as TeamName. The comparison with kFirstLaunch further down therefore fails if
        // the reset only restores defaults without deleting the rest.
        settingsStore().setInt("openLevels", 6);
        settingsStore().setString("language", "Rus");
        settingsStore().setString("cheatsEnabled", "yes");
        settingsStore().setString("effects", "off");
        settingsStore().setString("TeamName", "Lions");
        settingsStore().setFloat("timerValue", 5);
    });
    tap("OptionsMenu/Card/ResetButton");
    EXPECT_TRUE(shown("Dialogue"));
    // The question comes in Russian because the reset has not happened yet; afterwards the menu is
    // back in English.
    EXPECT_EQ(text("Dialogue/Card/Question"), "Сбросить прогресс?");
    EXPECT_EQ(text("Dialogue/Card/YesButton/Text"), "ДА");
    tap("Dialogue/Card/YesButton");
    headless.frames(1);
    EXPECT_TRUE(
        logged("info: settings store cleared: every option and all progress are back to a first launch"));
    EXPECT_EQ(store.onDisk(), kFirstLaunch);
    EXPECT_TRUE(shown("OptionsMenu"));
    EXPECT_FALSE(shown("Dialogue"));
    EXPECT_TRUE(shown("StartMP/mpLock"));
    EXPECT_FALSE(shown("OptionsMenu/Card/EffectsButton/EffectsLine"));
    EXPECT_EQ(text("StartSP/Text"), "1  PLAYER");
}

TEST_F(MainMenu, TheBackKeyClosesOneLayerAtATimeAndOnThePlainMenuAsksToQuit) {
    start();
    tap("OptionsMenu/Card/ResetButton");
    ASSERT_TRUE(shown("OptionsMenu") && shown("Dialogue"));
    // The dialogue was opened from the options panel, yet the first press closes the panel and
    // leaves the question up. The order is fixed and does not follow the order of opening.
    key(Key::Back);
    EXPECT_FALSE(shown("OptionsMenu"));
    EXPECT_TRUE(shown("Dialogue"));
    key(Key::Back);
    EXPECT_FALSE(shown("Dialogue"));
    tap("AboutButton");
    EXPECT_TRUE(shown("AboutMenu"));
    key(Key::Back);
    EXPECT_FALSE(shown("AboutMenu"));

    tap("HideButton");
    // This button lies directly under the canvas and outside the menu's elements, since it has to
    // stay visible while they are hidden. That is also why it is pressed as an object: tap() only
    // looks among those elements.
    SceneObject& unHide = *headless.scene().find("Canvas/UnHideButton");
    EXPECT_FALSE(shown("StartSP"));
    EXPECT_TRUE(unHide.activeInHierarchy());
    // While the menu is hidden the screen is kept awake. Both ways back, the key and the button,
    // must return the setting to the system, or the screen would never sleep again.
    EXPECT_EQ(app().screenSleepTimeout(), Application::kNeverSleep);
    key(Key::Back);
    EXPECT_TRUE(shown("StartSP"));
    EXPECT_FALSE(unHide.activeInHierarchy());
    EXPECT_EQ(app().screenSleepTimeout(), Application::kSystemSetting);
    tap("HideButton");
    press(unHide);
    EXPECT_TRUE(shown("StartSP"));
    EXPECT_EQ(app().screenSleepTimeout(), Application::kSystemSetting);

    // With no panel, dialogue or page open and the menu not hidden, the key has nothing left to
    // close, so it asks whether to quit.
    key(Key::Back);
    EXPECT_TRUE(shown("Dialogue"));
    EXPECT_EQ(text("Dialogue/Card/Question"), "Quit game?");
    tap("Dialogue/Card/YesButton");
    EXPECT_TRUE(app().quitRequested());
    EXPECT_TRUE(logged("info: App quit"));
}

TEST_F(MainMenu, EveryAboutButtonClosesThePageAndOpensItsLink) {
    start([] { settingsStore().setString("OptionsToggle", "OFF"); });
    struct Case {
        const char* id;
        // Empty where the button must open no link: sharing goes through the share bridge, and an
        // unknown id does nothing beyond closing the page.
        std::optional<std::string> opened;
    };
    const Case cases[] = {
        {"rate", LS::pinballLink},
        {"fb", std::string(about::kSocialPage)},
        {"mc", std::string(about::kDeveloperPage)},
        {"share", std::nullopt},
        {"bogus", std::nullopt},
    };
    for (const Case& c : cases) {
        tap("AboutButton");
        ASSERT_TRUE(shown("AboutMenu")) << c.id;
        const std::size_t before = app().openedUrls().size();
        // An id without a button on the page, such as "bogus", is handed straight to the menu,
        // which is the only way to try it.
        if (SceneObject* link = find(std::string("AboutMenu/Card/Link_") + c.id))
            press(*link);
        else
            menu().AboutButtons(c.id);
        EXPECT_FALSE(shown("AboutMenu")) << c.id;
        const auto opened = openedSince(before);
        if (c.opened) {
            EXPECT_EQ(opened, std::vector<std::string>{*c.opened}) << c.id;
        } else {
            EXPECT_TRUE(opened.empty()) << c.id;
        }
    }
    // Exactly one share over all the cases: the "share" button made it and no other button did.
    ASSERT_EQ(share.shares.size(), 1u);
    EXPECT_EQ(share.shares[0].subject, "Korvalo 2");
    EXPECT_EQ(share.shares[0].text, "Get\nKorvalo 2\nfrom Google Play:\n" + LS::pinballLink);
}

TEST_F(MainMenu, ALinkThatCannotOpenKeepsTheAboutPageAndSaysSoInThePlayersLanguage) {
    start([] {
        settingsStore().setString("OptionsToggle", "OFF");
        settingsStore().setString("language", "Rus");
    });
    bool opens = false;
    // The launcher refers to the local flag, so the test can later let links open without
    // installing another one. TearDown replaces it before the next test.
    app().setLauncher([&](const std::vector<std::string>&) { return opens; });  // no xdg-open on this system
    tap("AboutButton");
    EXPECT_EQ(text("AboutMenu/Card/LinkMessage"), "");
    for (const char* id : {"rate", "fb", "email", "mc"}) {
        tap(std::string("AboutMenu/Card/Link_") + id);
        EXPECT_TRUE(shown("AboutMenu")) << id << ": the page stays";
        EXPECT_EQ(text("AboutMenu/Card/LinkMessage"), "Не удалось открыть ссылку") << id;
    }
    tap("AboutMenu/Card/BackButton");
    // The message belongs to one visit to the page: closing and opening it again must start
    // without the old failure.
    tap("AboutButton");
    EXPECT_EQ(text("AboutMenu/Card/LinkMessage"), "") << "opened again, the page starts without the message";
    opens = true;
    tap("AboutMenu/Card/Link_rate");
    EXPECT_FALSE(shown("AboutMenu")) << "a link that opens closes the page";
}

using test::percentDecode;

TEST_F(MainMenu, TheMailLinkCarriesTheSubjectWithSpacesAsPercent20AndTheEscapedDeviceDetails) {
    start([] { settingsStore().setString("OptionsToggle", "OFF"); });
    tap("AboutButton");
    const std::size_t before = app().openedUrls().size();
    tap("AboutMenu/Card/Link_email");
    EXPECT_FALSE(shown("AboutMenu"));
    const auto opened = openedSince(before);
    ASSERT_EQ(opened.size(), 1u);
    const std::string& link = opened[0];
    const std::string head =
        "mailto:" + std::string(about::kSupportEmail) + "?subject=Email%20about%20Korvalo%202&body=";
    ASSERT_EQ(link.rfind(head, 0), 0u) << link;
    const std::string body = link.substr(head.size());
    // A raw space, line break, & or ? in the body would break the link or end the body early, so
    // none may be left after escaping.
    EXPECT_EQ(body.find_first_of(" \n&?"), std::string::npos) << body;
    const std::string details = percentDecode(body);
    EXPECT_EQ(details.rfind("\n\n\n\n__SYSTEM INFO___\ndeviceModel: ", 0), 0u) << details;
    EXPECT_NE(details.find("\ngraphicsMultiThreaded: False\n"), std::string::npos) << details;
    // The details close with the same four line breaks they open with.
    EXPECT_EQ(details.substr(details.size() - 4), "\n\n\n\n");
}

// In a mail link an unescaped & ends one field and begins the next, so this device name would add
// a cc line to the mail. Escaped, it stays part of the body text, and decoding gives back exactly
// what went in.
TEST(MailLink, DetailsThatHoldLinkSyntaxCannotAddHeadersToTheMail) {
    DeviceInfo device;
    device.deviceName = "box&cc=someone@example.com?x=1#frag";
    device.processorType = "Ядро 9 +";
    const std::string link = about::mailLink("Subject + more", device);
    const std::string head =
        "mailto:" + std::string(about::kSupportEmail) + "?subject=Subject%20%2B%20more&body=";
    ASSERT_EQ(link.rfind(head, 0), 0u) << link;
    const std::string body = link.substr(head.size());
    // This check is stricter than the one on the real device, as the details here contain =, # and
    // + on purpose.
    EXPECT_EQ(body.find_first_of(" \n&?=#+"), std::string::npos) << body;
    EXPECT_EQ(percentDecode(body), about::systemInfoBody(device));
}

TEST(MailLink, TheBodyGivesEveryDeviceDetailOnALineOfItsOwnInOrder) {
    // The fields hold values that differ from one another, so two details swapped in the text
    // would be noticed. The flag is written as True with a capital, as False is above.
    DeviceInfo d;
    d.deviceModel = "QEMU Standard PC";
    d.deviceName = "box";
    d.deviceType = "Desktop";
    d.graphicsDeviceName = "llvmpipe";
    d.graphicsDeviceVendor = "Mesa";
    d.graphicsMemorySize = 256;
    d.graphicsMultiThreaded = true;
    d.graphicsShaderLevel = 45;
    d.operatingSystem = "Debian GNU/Linux 12";
    d.processorCount = 15;
    d.processorFrequency = 2450;
    d.processorType = "AMD EPYC";
    d.systemMemorySize = 64000;
    EXPECT_EQ(about::systemInfoBody(d),
              "\n\n\n\n__SYSTEM INFO___\ndeviceModel: QEMU Standard PC\ndeviceName: box\ndeviceType: Desktop"
              "\ngraphicsDeviceName: llvmpipe\ngraphicsDeviceVendor: Mesa\ngraphicsMemorySize: 256"
              "\ngraphicsMultiThreaded: True\ngraphicsShaderLevel: 45\noperatingSystem: Debian GNU/Linux 12"
              "\nprocessorCount: 15\nprocessorFrequency: 2450\nprocessorType: AMD EPYC"
              "\nsystemMemorySize: 64000\n\n\n\n");
}

// Form encoding writes a space as +, which a mail program may show as a plus sign, so %20 is used
// instead. A real plus becomes %2B and cannot be confused with a space. Letters outside ASCII are
// escaped byte by byte: the six Russian letters give twelve escapes.
TEST(MailLink, TheSubjectIsFormEncodedWithSpacesAsPercent20) {
    const std::pair<std::string, std::string> cases[] = {
        {"Email about Korvalo 2", "Email%20about%20Korvalo%202"},
        {"a+b c", "a%2Bb%20c"},
        {"Письмо", "%D0%9F%D0%B8%D1%81%D1%8C%D0%BC%D0%BE"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(MyEscapeURL(in), out) << in;
}

}  // namespace
}  // namespace korvalo

namespace korvalo {
namespace {

// On a first run the loader has the menu's song made before its first frame; on a later one it leaves the song
// to the menu's own load, which reads it from the clip cache.
TEST(Loader, AFirstRunMakesTheMenusSongBeforeTheLoaderIsShownALaterRunLeavesItToTheMenu) {
    AudioLibrary& sounds = AudioLibrary::instance();
    const std::string kept = sounds.cacheFolder();
    test::TempDir cache;
    // An empty cache folder is what makes this a first run. The library is shared by the whole
    // program, so its usual folder is remembered above and put back at the end.
    sounds.setCacheFolder(cache.path());
    sounds.clear();
    // The count runs on through the whole program, so only the difference from this point says
    // what the loader made.
    const int rendered = sounds.renderCount();
    const std::vector<std::string> songs = mainMenuClips().later;
    // With no songs in the list, the loops below would check nothing and still pass.
    ASSERT_FALSE(songs.empty());
    {
        test::TempSettings store;
        test::HeadlessEngine headless;
        headless.load(buildLoaderScene, 0);
        for (const std::string& song : songs) EXPECT_TRUE(sounds.isReady(song)) << "first run: " << song;
        EXPECT_EQ(sounds.renderCount() - rendered, static_cast<int>(songs.size()));
    }
    // Drops the sounds held in memory but leaves the files in the cache folder. The settings store
    // is new in both blocks, so only those files can tell the loader that this is a later run.
    sounds.clear();
    {
        test::TempSettings store;
        test::HeadlessEngine headless;
        headless.load(buildLoaderScene, 0);
        for (const std::string& song : songs) EXPECT_FALSE(sounds.isReady(song)) << "later run: " << song;
        // The total is still that of the first run, so the second load made no song.
        EXPECT_EQ(sounds.renderCount() - rendered, static_cast<int>(songs.size())) << "nothing rendered again";
    }
    // The shared library lets go of the temporary folder here, before the folder is deleted at the
    // end of the test.
    sounds.clear();
    sounds.setCacheFolder(kept);
}

TEST(Loader, TheBallTurnsAFixedAngleEachFrameUntilTheMenuHasLoadedAndTakesOver) {
    test::TempSettings store;
    test::HeadlessEngine headless;
    // Atomic because the waiting function below reads it on another thread while the test sets it.
    std::atomic<bool> menuReady = false;
    engine().registerScene(1, {"menu", [](Scene& s) { s.create("Menu"); },
                               [&] {
                                   // Holds the menu's load back until the test allows it, so the
                                   // loader is certain to stay on screen for the frames measured
                                   // below.
                                   while (!menuReady)
                                       std::this_thread::sleep_for(std::chrono::milliseconds(1));
                               }});
    headless.load(buildLoaderScene, 0);
    SceneObject& ball = *headless.scene().find("Ball");
    const float speed = headless.scene().findObjectOfType<LoadMM>()->speed;
    ASSERT_GT(speed, 0);
    // Frames of 1/60 s, 1/20 s and no time at all must each turn the ball by the same angle, which
    // gives -3 * speed in total. A turn scaled by time would differ on each of them.
    headless.frames(1, 1.0 / 60);
    headless.frames(1, 1.0 / 20);  // a slow frame turns it no further
    headless.frames(1, 0.0);
    EXPECT_FLOAT_EQ(ball.transform().localEulerAngles().z, -3 * speed);
    EXPECT_EQ(headless.scene().buildIndex(), 0);
    menuReady = true;
    // The load finishes in real time and not in game time, so each pass also sleeps for a
    // millisecond. The limit of 600 passes makes a load that never ends fail the check below
    // instead of hanging the test.
    for (int i = 0; i < 600 && headless.scene().buildIndex() == 0; ++i) {
        headless.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(headless.scene().buildIndex(), 1);
    EXPECT_EQ(engine().time().targetFrameRate, 60);
}

}  // namespace
}  // namespace korvalo
