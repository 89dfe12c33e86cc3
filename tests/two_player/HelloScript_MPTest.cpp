// The two-player pre-match dialogue: the stored level, each press dressing the scene at once, confirm and the
// fast restart, and the pause menu over the two-player match.
#include <gtest/gtest.h>

#include <variant>

#include "two_player/TwoPlayerRig.h"

namespace korvalo {
namespace {

using test::TwoPlayerRig;

// The scene as level `L` dresses it, with the selector on its button while the dialogue shows.
void expectDressedFor(const TwoPlayerRig& rig, int L, const std::string& label) {
    const HelloScript_MP& hello = *rig.hello;
    // A failed ASSERT leaves only this helper, not the calling test; it keeps the lines below from
    // reading through an empty reference.
    ASSERT_TRUE(hello.levelSpesificObjectsInstance) << label;
    EXPECT_EQ(hello.levelSpesificObjectsInstance->name, "level_" + std::to_string(L)) << label;
    EXPECT_EQ(hello.levelSpesificObjectsInstance->parent(), hello.level.get()) << label;
    EXPECT_EQ(rig.scene->find("Level")->children().size(), 1u) << label;  // the old props object has gone
    EXPECT_EQ(hello.bgSprite->picture, "pitch_" + std::to_string(L) + ".svg") << label;
    EXPECT_EQ(HelloScript_MP::currentBallSprite, "ball_" + std::to_string(L) + ".svg") << label;
    EXPECT_EQ(HelloScript_MP::currentBallGlowTexture, "glow_" + std::to_string(L) + ".svg") << label;
    // Level ids count from 0 but music clips from 1: level 3 shows pitch_3.svg and plays
    // music_level4.
    EXPECT_EQ(hello.musicSource->clip, "music_level" + std::to_string(L + 1)) << label;
    const Color tint = hello.dummyColors[L].toColor();
    EXPECT_EQ(hello.dummies[0]->color, tint) << label;
    EXPECT_EQ(hello.dummies[1]->color, tint) << label;
    const auto* glow = hello.ballTemplate->root().getComponent<ParticleEmitter>();
    // The rate differs for each level, 20 for level 0 and 25 for level 5, so a glow left over from
    // another level is caught.
    EXPECT_EQ(glow->emissionRate, 20.0f + L) << label;
    EXPECT_EQ(glow->colorOverLifetime[0].color, hello.ballFlameGradients[L][0].color) << label;
    // After a fast restart the dialogue is hidden, and the selector's place is then not checked.
    if (hello.HelloCanvas->activeSelf()) {
        EXPECT_EQ(hello.selector->anchoredPosition,
                  hello.levelButtons[L]->object().getComponent<UiRect>()->anchoredPosition)
            << label;
    }
}

// Each case fills the store before the scene is set up, then checks that the dialogue waits over a
// fully dressed but frozen and silent scene.
TEST(HelloScript_MP, TheStoredLevelIsSetUpBehindTheDialogue) {
    struct Case {
        std::string label;
        std::function<void()> store;
        int level;
    };
    const Case cases[] = {
        {"nothing stored", [] {}, 0},
        {"level 4", [] { settings::set(settings::levelID, 4); }, 4},
        {"level 5", [] { settings::set(settings::levelID, 5); }, 5},
        // A damaged or hand-edited store names no level: level 0, and the stored value waits for a confirm.
        {"99", [] { settings::set(settings::levelID, 99); }, 0},
        {"-1", [] { settings::set(settings::levelID, -1); }, 0},
        {"6", [] { settings::set(settings::levelID, 6); }, 0},
        {"a string", [] { settingsStore().setString("levelID", "three"); }, 0},
    };
    for (const Case& c : cases) {
        TwoPlayerRig rig(c.store);
        const auto storedBefore = rig.settings.onDisk();
        EXPECT_EQ(rig.hello->levelID, c.level) << c.label;
        expectDressedFor(rig, c.level, c.label);
        EXPECT_TRUE(rig.hello->HelloCanvas->activeSelf()) << c.label;
        EXPECT_FALSE(rig.mp->clickToContinueButton->object().activeSelf()) << c.label;
        EXPECT_EQ(engine().time().timeScale, 0) << c.label;
        EXPECT_FALSE(rig.hello->musicSource->isPlaying()) << c.label;
        EXPECT_EQ(settingsStore().entries().count("levelID"), storedBefore.count("levelID")) << c.label;
        // With nothing stored the key is absent and at() would throw, so values are compared only
        // where there is one.
        if (storedBefore.count("levelID")) {
            EXPECT_EQ(rig.settings.onDisk().at("levelID"), storedBefore.at("levelID")) << c.label;
        }
    }
}

TEST(HelloScript_MP, EachLevelPressDressesTheSceneAtOnceAndStoresNothing) {
    TwoPlayerRig rig([] { settings::set(settings::levelID, 1); });
    // 5 comes twice to press the level already chosen, and the last press returns to the stored
    // level 1.
    for (int L : {3, 0, 5, 5, 1}) {
        // Kept only to compare addresses; the object it points to is replaced by the press and
        // must not be read afterwards.
        const SceneObject* propsBefore = rig.hello->levelSpesificObjectsInstance.get();
        rig.hello->levelButtons[L]->click();
        // A frame with a time step of zero runs before the checks, which expect a single props
        // object under "Level".
        rig.engine.frames(1, 0.0);
        const std::string label = "pressed " + std::to_string(L);
        EXPECT_EQ(rig.hello->levelID, L) << label;
        expectDressedFor(rig, L, label);
        // Pressing the level already chosen builds its props anew.
        EXPECT_NE(rig.hello->levelSpesificObjectsInstance.get(), propsBefore) << label;
        // The store still says 1 whichever level is showing, because only a confirm writes the
        // choice.
        EXPECT_EQ(settings::get(settings::levelID), 1) << label;
    }
}

TEST(HelloScript_MP, ALevelWithoutAmbienceLeavesTheLoopSilent) {
    TwoPlayerRig rig;
    // Level 1 is pressed first so that the loop has a clip to lose; otherwise an empty clip could
    // just mean that none was ever set.
    rig.hello->levelButtons[1]->click();
    EXPECT_EQ(rig.hello->loopSoundSource->clip, "ambient_level2");
    rig.hello->levelButtons[2]->click();
    EXPECT_TRUE(rig.hello->loopSoundSource->clip.empty());
    rig.confirm();
    rig.tapContinue();
    rig.engine.frames(2);
    // The music plays at this point, so the match is running and the loop is silent for want of a
    // clip, not because of a pause.
    EXPECT_FALSE(rig.hello->loopSoundSource->isPlaying());
    EXPECT_EQ(rig.hello->musicSource->clip, "music_level3");
    EXPECT_TRUE(rig.hello->musicSource->isPlaying());
}

TEST(HelloScript_MP, ConfirmStoresTheLevelStartsTheMusicAndReadiesTheLoop) {
    TwoPlayerRig rig;
    rig.hello->levelButtons[4]->click();
    rig.confirm();
    // onDisk() opens a second store on the same file, so this proves that the confirm reached the
    // disk. std::get throws if the entry is not a 32-bit integer, which checks the stored type as
    // well.
    EXPECT_EQ(std::get<std::int32_t>(rig.settings.onDisk().at("levelID")), 4);
    EXPECT_FALSE(rig.hello->HelloCanvas->activeSelf());
    EXPECT_TRUE(rig.mp->clickToContinueButton->object().activeSelf());
    EXPECT_TRUE(rig.hello->musicSource->isPlaying());
    EXPECT_EQ(rig.hello->loopSoundSource->clip, "ambient_level5");
    EXPECT_FALSE(rig.hello->loopSoundSource->isPlaying());  // paused until the ball is in play
    // Confirming does not start play: time stays frozen until the continue button is tapped.
    EXPECT_EQ(engine().time().timeScale, 0);
}

// Two presses move the scene from level 4 to 2 and then 1 without a confirm; the restart has to
// come back with 4, read from the store, and not with the last press.
TEST(HelloScript_MP, LeavingWithoutConfirmingKeepsTheStoredLevel) {
    TwoPlayerRig rig([] { settings::set(settings::levelID, 4); });
    rig.hello->levelButtons[2]->click();
    rig.hello->levelButtons[1]->click();
    // The pause menu's restart through the pre-match dialogue.
    rig.pause->AndroidMenuButton();
    rig.pause->DialogueEnable("levelSelect");
    rig.tapOnScreen(*rig.pause->yesButton);
    rig.engine.frames(1, 0.0);
    EXPECT_EQ(std::get<std::int32_t>(rig.settings.onDisk().at("levelID")), 4);
    EXPECT_EQ(rig.hello->levelID, 4);
    expectDressedFor(rig, 4, "after the restart");
    EXPECT_TRUE(rig.hello->HelloCanvas->activeSelf());
}

// With the flag at "yes" the scene starts as if confirm had been pressed. An id outside 0 to 5
// falls back to level 0 here too.
TEST(HelloScript_MP, AFastRestartConfirmsTheStoredLevelAtOnce) {
    struct Case {
        int stored;
        int level;
    };
    for (const Case& c : {Case{3, 3}, Case{99, 0}, Case{-1, 0}}) {
        TwoPlayerRig rig([&c] {
            settings::set(settings::levelID, c.stored);
            settings::set(settings::fastRestart, std::string("yes"));
        });
        const std::string label = "stored " + std::to_string(c.stored);
        expectDressedFor(rig, c.level, label);
        EXPECT_FALSE(rig.hello->HelloCanvas->activeSelf()) << label;
        EXPECT_TRUE(rig.mp->clickToContinueButton->object().activeSelf()) << label;
        EXPECT_TRUE(rig.hello->musicSource->isPlaying()) << label;
        // The flag is turned off as it is used, so one request does not skip the dialogue again at
        // a later start.
        EXPECT_EQ(settings::get(settings::fastRestart), "no") << label;
        // Unlike a confirm by button, this one leaves the stored id as it was: 99 plays as level 0
        // but stays 99 in the file.
        EXPECT_EQ(std::get<std::int32_t>(rig.settings.onDisk().at("levelID")), c.stored) << label;
        // The dialogue never showed, and its buttons were never given their actions.
        for (const Ref<Button>& button : rig.hello->levelButtons)
            EXPECT_EQ(button->listenerCount(), 0u) << label;
    }
}

TEST(HelloScript_MP, LevelSoundsPlayAtTheStoredVolumeAndTheStoreKeepsIt) {
    // The dialogue sets its level up before the pause menu has loaded its slider from the store.
    TwoPlayerRig rig([] { settings::set(settings::soundVolume, 7.0f); });
    // Looks the prop up afresh at each call, since a level press replaces the whole props object
    // and an AudioSource kept from before would be stale.
    auto propVolume = [&rig] {
        return rig.hello->levelSpesificObjectsInstance->find("Prop")->getComponent<AudioSource>()->volume;
    };
    // The source's volume is a tenth of the stored value: 7 gives 0.7.
    EXPECT_FLOAT_EQ(propVolume(), 0.7f);
    // Setting up the level must not write a slider's unloaded value over the stored 7; the last
    // line checks the same after a press.
    EXPECT_FLOAT_EQ(std::get<float>(rig.settings.onDisk().at("soundVolume")), 7);
    rig.hello->levelButtons[3]->click();
    EXPECT_FLOAT_EQ(propVolume(), 0.7f);
    EXPECT_FLOAT_EQ(rig.mp->whistle->volume, 0.7f);
    EXPECT_FLOAT_EQ(rig.hello->musicSource->volume, 0.5f);  // the music follows its own slider
    EXPECT_FLOAT_EQ(std::get<float>(rig.settings.onDisk().at("soundVolume")), 7);
}

TEST(HelloScript_MP, EffectsOffStopsTheLevelsParticles) {
    struct Case {
        const char* effects;
        bool playing;
    };
    // "off" runs first, so the "on" case also shows that the static effectsAllowed is set again
    // for a new scene.
    for (const Case& c : {Case{"off", false}, Case{"on", true}}) {
        TwoPlayerRig rig([&c] { settings::set(settings::effects, std::string(c.effects)); });
        // The press builds new props after the scene has loaded, so the setting has to be applied
        // to them as well.
        rig.hello->levelButtons[2]->click();
        rig.engine.frames(2);
        auto* emitter =
            rig.hello->levelSpesificObjectsInstance->find("Prop")->getComponent<ParticleEmitter>();
        EXPECT_EQ(HelloScript_MP::effectsAllowed, c.playing) << c.effects;
        EXPECT_EQ(emitter->isPlaying(), c.playing) << c.effects;
    }
}

TEST(PauseMenuScript, PausingTheTwoPlayerMatchPausesItsLoopAndMusic) {
    TwoPlayerRig rig([] { settings::set(settings::musicVolume, 3.0f); });
    // The pause menu must hold the very same music source and canvas as the dialogue script, or
    // pausing would act on other objects.
    EXPECT_EQ(rig.pause->musicSourceDummy.get(), rig.hello->musicSource.get());
    EXPECT_EQ(rig.pause->helloCanvas.get(), rig.hello->HelloCanvas.get());
    EXPECT_FLOAT_EQ(rig.hello->musicSource->volume, 0.3f);
    rig.confirm();
    rig.tapContinue();
    ASSERT_TRUE(rig.hello->loopSoundSource->isPlaying());

    // From here queued keys reach the scene, so the pause goes through the input path instead of a
    // direct call.
    TwoPlayerRig::dispatchQueuedInput();
    input().queueKey(Key::Back, true);
    rig.engine.frames(1);
    EXPECT_TRUE(rig.pause->PauseMenu->activeSelf());
    EXPECT_EQ(engine().time().timeScale, 0);
    EXPECT_FALSE(rig.hello->loopSoundSource->isPlaying());
    EXPECT_FALSE(rig.hello->musicSource->isPlaying());

    // The key is still down from the first press, so its release is queued ahead of the second
    // press, and both are handled in one frame.
    input().queueKey(Key::Back, false);
    input().queueKey(Key::Back, true);
    rig.engine.frames(1);
    EXPECT_FALSE(rig.pause->PauseMenu->activeSelf());
    // Closing the menu does not resume the match: the continue button returns, and time and sound
    // wait for its tap.
    EXPECT_TRUE(rig.mp->clickToContinueButton->object().activeSelf());
    EXPECT_EQ(engine().time().timeScale, 0);
    rig.tapContinue();
    EXPECT_TRUE(rig.hello->loopSoundSource->isPlaying());
    EXPECT_TRUE(rig.hello->musicSource->isPlaying());
    EXPECT_EQ(engine().time().timeScale, 1);
}

TEST(PauseMenuScript, TheBackKeyOverTheTwoPlayerDialogueClosesOnlyThePauseMenu) {
    TwoPlayerRig rig;
    rig.pause->AndroidMenuButton();
    ASSERT_TRUE(rig.pause->PauseMenu->activeSelf());
    rig.pause->AndroidBackButton();
    EXPECT_FALSE(rig.pause->PauseMenu->activeSelf());
    EXPECT_TRUE(rig.hello->HelloCanvas->activeSelf());
    // In a confirmed match closing the menu brings the continue button back; here it must stay
    // hidden, or a tap could start play before a level is confirmed.
    EXPECT_FALSE(rig.mp->clickToContinueButton->object().activeSelf());
}

}  // namespace
}  // namespace korvalo
