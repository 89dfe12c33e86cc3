// What a scene's preparation renders covers every clip the built scene can play: each audio source's clip and
// each clip list wired into the match's components, on every level, so no sound is made on the main thread
// while a player waits for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "match/GoalTrigger_SP.h"
#include "match/SP_Script.h"
#include "match/MatchScene.h"
#include "opponents/Player_Type_Control_Script.h"
#include "opponents/TrainerLookAt.h"
#include "platform/app/SettingsStore.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SinglePlayerScene.h"
#include "support/HeadlessEngine.h"
#include "support/TempSettings.h"

namespace korvalo::test {
namespace {

// Every clip an audio source of the scene holds, shown or hidden.
std::set<std::string> sourceClips(const Scene& scene) {
    std::set<std::string> clips;
    scene.forEachObject([&](SceneObject& o) {
        for (AudioSource* source : o.getComponents<AudioSource>())
            if (!source->clip.empty()) clips.insert(source->clip);
    });
    return clips;
}

std::set<std::string> inList(const std::vector<std::string>& list) { return {list.begin(), list.end()}; }

void expectCovered(const std::set<std::string>& played, const std::vector<std::string>& prepared,
                   const std::string& where) {
    for (const std::string& clip : played)
        EXPECT_NE(std::find(prepared.begin(), prepared.end(), clip), prepared.end())
            << where << ": " << clip << " plays but is not prepared";
}

TEST(ScenePreparation, TheMatchPreparesEveryClipItsSourcesAndComponentsNameOnEveryLevel) {
    const std::vector<std::string> prepared = singlePlayerClips().all();
    for (int level = 0; level < 6; ++level) {
        MatchScene match([level] {
            settingsStore().setInt("openLevels", 6);
            settingsStore().setInt("currentLevel", level);
        });
        Scene& scene = *match.scene;
        std::set<std::string> played = sourceClips(scene);
        auto& ptcs = *scene.find("PLAYERS")->getComponent<Player_Type_Control_Script>();
        auto& goal = *scene.find("DOOR")->getComponent<GoalTrigger_SP>();
        auto& coach = *scene.find("Coach")->getComponent<TrainerLookAt>();
        for (const auto* list : {&match.sp->ball_add_lost, &goal.goalSounds, &ptcs.shootSounds, &ptcs.ouchSounds,
                                 &ptcs.musicClips, &ptcs.loopSounds, &coach.trainerVoices})
            played.merge(inList(*list));
        played.insert(ptcs.robotShootSound);
        // The level's own music and ambience are on the sources the level set-up dressed.
        EXPECT_TRUE(played.count(ptcs.musicSource->clip) && ptcs.musicSource->clip == ptcs.musicClips[level]);
        expectCovered(played, prepared, "level " + std::to_string(level));
    }
}

TEST(ScenePreparation, TheFirstFrameWaitsOnlyForTheFlipperAndBallSounds) {
    MatchScene match;
    const kit::SceneClips clips = singlePlayerClips();
    std::set<std::string> expected;
    for (AudioSource* source : match.scene->find("FlipperSounds")->getComponents<AudioSource>())
        expected.insert(source->clip);
    expected.insert(match.sp->ball_add_lost[0]);
    EXPECT_EQ(inList(clips.first), expected);
    // The long loops render behind the first frame.
    for (const std::string& clip : clips.first) EXPECT_EQ(clip.find("music"), std::string::npos) << clip;
}

TEST(ScenePreparation, TheMainMenuPreparesItsMusicAndWaitsForItsClick) {
    TempSettings settings;
    HeadlessEngine engine;
    Scene& scene = engine.load(buildMainMenuScene, 1);
    const kit::SceneClips clips = mainMenuClips();
    expectCovered(sourceClips(scene), clips.all(), "main menu");
    EXPECT_EQ(clips.first, std::vector<std::string>{"button_click"});
}

TEST(ScenePreparation, EveryPreparedClipHasARecipe) {
    const std::vector<std::string> recipes = AudioLibrary::instance().recipeNames();
    for (const kit::SceneClips& clips : {singlePlayerClips(), mainMenuClips()})
        for (const std::string& clip : clips.all())
            EXPECT_TRUE(std::binary_search(recipes.begin(), recipes.end(), clip)) << clip << " has no recipe";
}

}  // namespace
}  // namespace korvalo::test
