// The real two-player scene as two players meet it: taps on the screen where the buttons show, balls put into
// the drains behind the flippers, fingers on the touch quarters.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/MatchHooks.h"
#include "platform/app/SettingsStore.h"
#include "scenes/Levels.h"
#include "scenes/TwoPlayerScene.h"
#include "two_player/TwoPlayerMatch.h"

namespace korvalo {
namespace {

using test::TwoPlayerMatch;

// Goals are made by physics: scoreAgainst taps the kick-off button, moves the ball towards one
// drain and runs frames until MP_Script::ball is null again, so the continue button must be on
// screen before each call.
TEST(TwoPlayerScene, TheMatchWaitsBehindThePreMatchDialogueAndEachGoalCostsTheDefenderALife) {
    TwoPlayerMatch match;
    EXPECT_TRUE(match.shows("Canvas/HelloCanvas"));
    EXPECT_FALSE(match.shows("Canvas/ContinueButton"));
    EXPECT_EQ(engine().time().timeScale, 0);

    match.tap(kTwoPlayerConfirmPath);
    EXPECT_FALSE(match.shows("Canvas/HelloCanvas"));
    EXPECT_TRUE(match.shows("Canvas/ContinueButton"));
    // The fallback of -1 tells a stored level 0 from nothing stored. No level button was tapped,
    // so 0 is what the dialogue confirms as it stands.
    EXPECT_EQ(settingsStore().getInt("levelID", -1), 0);

    match.scoreAgainst(0);
    // lostBalls counts by scorer, not by defender: a goal at player 0's end raises slot 1, giving
    // {0, 1}, while the life icon goes from player 0's side.
    EXPECT_EQ(MP_Script::lostBalls, (std::array<int, 2>{0, 1}));
    EXPECT_EQ(match.scene().findSystem<MatchHooks>()->score(), "0:1") << "the headless run's summary";
    EXPECT_EQ(engine().time().timeScale, 0);
    EXPECT_TRUE(match.shows("Canvas/ContinueButton"));
    EXPECT_TRUE(match.on<SpriteRenderer>("GoalLight0")->visible);
    match.headless.frames(40);  // the icon's take-off runs in real time
    EXPECT_EQ(match.livesShown(0), 2);
    EXPECT_EQ(match.livesShown(1), 3);

    match.scoreAgainst(1);
    EXPECT_EQ(MP_Script::lostBalls, (std::array<int, 2>{1, 1}));
    EXPECT_FALSE(match.on<SpriteRenderer>("GoalLight0")->visible) << "the kick-off puts the goal lights out";
    match.headless.frames(40);
    EXPECT_EQ(match.livesShown(1), 2);
}

TEST(TwoPlayerScene, TheThirdGoalEndsTheMatchWithTheCupAtTheWinnersEdgeAndTheEndButtonsRestart) {
    struct Case {
        int winner;
        const char* endButton;
        float cupY;  // canvas units from the middle, y down
        float cupTurn;
        bool preMatchAfter;
    };
    const Case cases[] = {
        {0, kTwoPlayerFastRestartPath, 700, 0, false},
        {1, kTwoPlayerFastRestartPath, -700, 180, false},
        {1, kTwoPlayerChooseLevelPath, -700, 180, true},
    };
    // Each pass builds its own match. The constructor and destructor reset the static score and
    // ball, so no case starts with goals from the one before.
    for (const Case& c : cases) {
        const std::string label = "winner " + std::to_string(c.winner) + ", " + c.endButton;
        TwoPlayerMatch match;
        match.tap(kTwoPlayerConfirmPath);
        const int loser = 1 - c.winner;
        // Goals one and two must bring the continue button back, because the next scoreAgainst
        // starts by tapping it. After the third it has to stay hidden.
        for (int goal = 0; goal < 3; ++goal) match.scoreAgainst(loser);
        match.headless.frames(40);

        EXPECT_TRUE(match.shows("Canvas/EndDialogue")) << label;
        EXPECT_FALSE(match.shows("Canvas/ContinueButton")) << label;
        EXPECT_EQ(engine().time().timeScale, 0) << label;
        EXPECT_EQ(match.livesShown(loser), 0) << label;
        EXPECT_EQ(match.livesShown(c.winner), 3) << label;
        // The third kick-off has already put out the light from the second goal, so a light still
        // on here could only come from the final one.
        EXPECT_FALSE(match.on<SpriteRenderer>(loser == 0 ? "GoalLight0" : "GoalLightTop")->visible)
            << label << ": the final goal lights nothing";
        auto& whistle = *match.on<AudioSource>("MatchEnd");
        EXPECT_TRUE(whistle.isPlaying()) << label;
        ASSERT_TRUE(match.shows("Canvas/Cup")) << label;
        auto& cup = *match.on<UiRect>("Canvas/Cup");
        // With y running down, 700 lies towards player 0's bottom edge and -700 towards player 1's
        // top edge, where the cup is also turned by 180 degrees to face that player.
        EXPECT_FLOAT_EQ(cup.anchoredPosition.y, c.cupY) << label;
        EXPECT_FLOAT_EQ(cup.object().transform().eulerAngles().z, c.cupTurn) << label;
        // Where it shows: within the winner's half of the screen.
        EXPECT_EQ(cup.seenCentre().y > kCanvasHeight / 2, c.winner == 0) << label;

        // The tap returns with the reloaded scene running. The references whistle and cup belong
        // to the scene it replaced and must not be used below; the checks look their objects up
        // again by path.
        match.tap(c.endButton);
        EXPECT_EQ(MP_Script::lostBalls, (std::array<int, 2>{0, 0})) << label;
        EXPECT_EQ(match.shows("Canvas/HelloCanvas"), c.preMatchAfter) << label;
        EXPECT_EQ(match.shows("Canvas/ContinueButton"), !c.preMatchAfter) << label;
        EXPECT_FALSE(match.shows("Canvas/EndDialogue")) << label;
        EXPECT_FALSE(match.shows("Canvas/Cup")) << label;
        // Three icons a side, so 6 means the loser's three are back as well.
        EXPECT_EQ(match.livesShown(0) + match.livesShown(1), 6) << label;
    }
}

TEST(TwoPlayerScene, EachLevelButtonDressesTheSceneAtOnceAndTheConfirmStoresIt) {
    TwoPlayerMatch match;
    const auto& looks = levelLooks();
    // Level 0 is not tapped first because an untouched dialogue already stands at level 0, and its
    // checks could then pass without the tap changing anything. Level 3 comes last for the confirm
    // below.
    for (int L : {4, 2, 0, 5, 1, 3}) {
        const std::string label = "level " + std::to_string(L);
        const std::string button = std::string(kTwoPlayerLevelsPath) + "/Level" + std::to_string(L);
        match.tap(button);
        const LevelLook& look = looks[static_cast<std::size_t>(L)];
        EXPECT_EQ(match.on<SpriteRenderer>("Pitch")->picture, look.twoPlayerPitch) << label;
        for (const char* dummy : {"DummyLower", "DummyUpper"})
            EXPECT_EQ(match.on<SpriteRenderer>(dummy)->color, look.dummyColor.toColor()) << label << " " << dummy;
        EXPECT_NE(match.scene().find("Level/level_" + std::to_string(L)), nullptr) << label;
        EXPECT_EQ(match.on<UiRect>(std::string(kTwoPlayerLevelsPath) + "/Selector")->anchoredPosition,
                  match.on<UiRect>(button)->anchoredPosition)
            << label;
        EXPECT_EQ(match.on<AudioSource>("Ambience")->clip, look.twoPlayerAmbience) << label;
        EXPECT_EQ(match.on<AudioSource>("Main Camera")->clip, look.music) << label;
    }
    // Only the confirm stores the level; the last one pressed is level 3.
    EXPECT_EQ(settingsStore().getInt("levelID", -1), -1);
    match.tap(kTwoPlayerConfirmPath);
    EXPECT_EQ(settingsStore().getInt("levelID", -1), 3);
    // The ball's picture can be checked only after a kick-off, since MP_Script::ball is null until
    // then.
    match.tap("Canvas/ContinueButton");
    ASSERT_TRUE(MP_Script::ball);
    EXPECT_EQ(MP_Script::ball->object().getComponent<SpriteRenderer>()->picture, looks[3].ball);
}

TEST(TwoPlayerScene, TwoFingersOnTwoQuartersDriveTwoFlippersAtOnceAndTheSecondPlayersKeysTheirs) {
    TwoPlayerMatch match;
    match.tap(kTwoPlayerConfirmPath);
    match.tap("Canvas/ContinueButton");
    auto& mp = match.only<MP_Script>();
    ASSERT_EQ(mp.flippers.size(), 4u);
    // Each flipper lies at rest under a motor that holds it down; lifted, the motor's sign turns.
    std::array<float, 4> rest{};
    // Resting speeds must be read before any finger or key goes down, as they are the reference
    // for every later check.
    for (std::size_t i = 0; i < 4; ++i) rest[i] = mp.flippers[i]->motorSpeed;
    auto lifted = [&] {
        std::array<bool, 4> up{};
        // Comparing each motor with its own negated resting speed avoids fixing which sign lifts
        // which flipper. Exact equality works because negating a float loses nothing.
        for (std::size_t i = 0; i < 4; ++i) up[i] = mp.flippers[i]->motorSpeed == -rest[i];
        return up;
    };
    auto centreOf = [&](const char* quarter) {
        return match.on<UiRect>(std::string("Canvas/") + quarter)->canvasRect().centre();
    };
    // Separate pointer ids keep the two fingers apart, and both presses arrive in the same frame.
    // TouchLeft drives flipper 0 and TouchTopRight flipper 3, hence {true, false, false, true}.
    input().queuePointer(1, centreOf("TouchLeft"), true);
    input().queuePointer(2, centreOf("TouchTopRight"), true);
    match.headless.frames(1);
    EXPECT_EQ(lifted(), (std::array<bool, 4>{true, false, false, true}));

    // Lifting finger 1 must drop flipper 0 alone; finger 2 is still down and has to keep flipper 3
    // up.
    input().queuePointer(1, centreOf("TouchLeft"), false);
    match.headless.frames(5);
    EXPECT_EQ(lifted(), (std::array<bool, 4>{false, false, false, true}));
    input().queuePointer(2, centreOf("TouchTopRight"), false);
    // The keys go down together with the release of finger 2. P2FlipperLeft lifts flipper 2 and
    // FlipperRight flipper 1, so the result is {false, true, true, false}.
    input().queueKey(Key::P2FlipperLeft, true);
    input().queueKey(Key::FlipperRight, true);
    match.headless.frames(5);
    EXPECT_EQ(lifted(), (std::array<bool, 4>{false, true, true, false}));
}

TEST(TwoPlayerScene, ThePreMatchMenuButtonOpensThePauseMenuAndBackReturnsToTheDialogue) {
    TwoPlayerMatch match;
    match.tap(kTwoPlayerMenuPath);
    EXPECT_TRUE(match.shows("Canvas/PauseMenu"));
    // Press and release get a frame each, so the scene sees the key go down before it comes up.
    input().queueKey(Key::Back, true);
    match.headless.frames(1);
    input().queueKey(Key::Back, false);
    match.headless.frames(1);
    EXPECT_FALSE(match.shows("Canvas/PauseMenu"));
    EXPECT_TRUE(match.shows("Canvas/HelloCanvas"));
    EXPECT_FALSE(match.shows("Canvas/ContinueButton")) << "the match still waits for the confirm";
}

TEST(TwoPlayerScene, ThePreparationRendersEveryClipTheSceneCanPlay) {
    TwoPlayerMatch match;
    const std::vector<std::string> prepared = twoPlayerClips().all();
    std::set<std::string> played;
    // This gathers the clips already set on audio sources. A source with an empty clip has nothing
    // to prepare, and the set drops duplicates so a missing clip is reported once.
    match.scene().forEachObject([&](SceneObject& o) {
        for (AudioSource* source : o.getComponents<AudioSource>())
            if (!source->clip.empty()) played.insert(source->clip);
    });
    // Goal and dummy sounds are kept as lists of names on their components, so the walk over the
    // sources would miss them.
    for (GoalTrigger_MP* goal : match.scene().findObjectsOfType<GoalTrigger_MP>())
        played.insert(goal->goalSounds.begin(), goal->goalSounds.end());
    for (MP_DummyScript* dummy : match.scene().findObjectsOfType<MP_DummyScript>())
        played.insert(dummy->dummySounds.begin(), dummy->dummySounds.end());
    auto& hello = match.only<HelloScript_MP>();
    played.insert(hello.musicClips.begin(), hello.musicClips.end());
    // An empty name stands for a level without ambience and is skipped; the music names get no
    // such exception.
    for (const std::string& clip : hello.loopSounds)
        if (!clip.empty()) played.insert(clip);
    // The check runs one way: a clip that is played but not prepared fails, while one prepared and
    // never played passes.
    for (const std::string& clip : played)
        EXPECT_NE(std::find(prepared.begin(), prepared.end(), clip), prepared.end()) << clip << " is not prepared";
}

}  // namespace
}  // namespace korvalo
