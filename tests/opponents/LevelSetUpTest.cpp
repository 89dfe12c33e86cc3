// Setting the single-player scene up for a level and a difficulty, in the real scene.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/SettingsKeys.h"
#include "match/MatchScene.h"
#include "platform/core/Scene.h"

namespace korvalo {
namespace {

using test::MatchScene;

// The real scene with `open` levels open, on `difLevel`.
struct LevelScene {
    explicit LevelScene(int open, int difLevel = 1)
        : m([=] {
              settings::set(settings::openLevels, open);
              settings::set(settings::dif, difLevel);
          }) {}
    MatchScene m;
    // Initialised from m, so it must stay declared after it: members are built in the order of
    // their declaration.
    Player_Type_Control_Script& ptcs = *m.on<Player_Type_Control_Script>("PLAYERS");

    std::string picture(const std::string& path) const { return m.on<SpriteRenderer>(path)->picture; }
    int storedLevel() const { return settings::get(settings::currentLevel); }
};

// The case table and current() fill these fields by position, so a change of their order has to be
// made in both as well.
struct Tuning {
    int shootPower;
    float moveForce, random, speedDecrase;
    int aimingHelp;
};

// Copies the shared statics into plain values. A result kept from before a switch therefore still
// holds the old tuning when the statics change.
Tuning current() {
    return {Shoot_n_Hit_trigger::opponentMaxShootPower, PlayerMoveScript::PlType_MoveForce_multplr,
            PlayerMoveScript::PlType_Random_multplr, Shoot_n_Hit_trigger::speedDecrase,
            SP_Script::aimingHelpValue};
}

// Whole numbers must match exactly, while the factors get a tolerance for float rounding. The
// label tells which pass of a loop failed.
void expectTuning(const Tuning& want, const std::string& label) {
    Tuning got = current();
    EXPECT_EQ(got.shootPower, want.shootPower) << label;
    EXPECT_NEAR(got.moveForce, want.moveForce, 1e-5) << label;
    EXPECT_NEAR(got.random, want.random, 1e-5) << label;
    EXPECT_NEAR(got.speedDecrase, want.speedDecrase, 1e-5) << label;
    EXPECT_EQ(got.aimingHelp, want.aimingHelp) << label;
}

TEST(LevelSetUp, EveryLevelAndDifficultyGivesItsTuning) {
    struct Case {
        int level, difLevel;
        Tuning want;
    };
    // Every level and every difficulty occurs at least once. Aiming help depends on the difficulty
    // alone (21, 14, 7), while the other columns vary with the level too: at level 0 the shoot
    // power climbs 105, 140, 160 as the random factor falls 4.45, 2.25, 1.75.
    const Case cases[] = {
        {0, 0, {105, 0.4f, 4.45f, 1.18f, 21}},  {0, 1, {140, 1.4f, 2.25f, 1.28f, 14}},
        {0, 2, {160, 2.1f, 1.75f, 1.33f, 7}},   {1, 1, {465, 1.45f, 2.1f, 1.34f, 14}},
        {2, 0, {420, 0.45f, 4.55f, 1.22f, 21}}, {3, 2, {455, 2.25f, 1.3f, 1.40f, 7}},
        {4, 1, {620, 1.7f, 1.1f, 1.38f, 14}},   {5, 0, {605, 0.55f, 3.4f, 1.31f, 21}},
        {5, 2, {660, 2.25f, 0.7f, 1.46f, 7}},
    };
    // Six open levels unlock 0 to 5. One scene serves all cases, so each switch starts from the
    // tuning of the case before it and must replace it completely.
    LevelScene s(6);
    for (const Case& c : cases) {
        // Has to be set before the switch, which reads it to choose the tuning.
        PauseMenuScript::difLevel = c.difLevel;
        s.ptcs.OpponentSwitch(c.level);
        std::string label = "level " + std::to_string(c.level) + " difficulty " + std::to_string(c.difLevel);
        expectTuning(c.want, label);
        // Compares in both directions: the flag must be on at level 5 and off at the others.
        EXPECT_EQ(Shoot_n_Hit_trigger::impulseShootEnableBool, c.level == 5) << label;
        EXPECT_EQ(PlayerMoveScript::playerType, c.level) << label;
        EXPECT_EQ(s.storedLevel(), c.level) << label;
        // Each figure's own factors follow at once, with its role in the team.
        for (const Ref<SceneObject>& figure : s.ptcs.players) {
            auto* move = figure->getComponent<PlayerMoveScript>();
            // A figure's factor is the level's factor times that of its role. At level 0 on
            // difficulty 1 the level gives 1.4, so a role factor of 0.5 would make 0.7.
            EXPECT_NEAR(move->individual_MoveForce_multplr, c.want.moveForce * move->Role_MoveForce_multplr,
                        1e-5)
                << label << " " << figure->name;
            EXPECT_NEAR(move->individualRandom_multplr, c.want.random * move->Role_Random_multplr, 1e-5)
                << label << " " << figure->name;
        }
    }
}

TEST(LevelSetUp, HardAndBackToNormalRestoresNormal) {
    LevelScene s(6);
    s.ptcs.OpponentSwitch(3);
    // Taken on difficulty 1, the default of LevelScene.
    const Tuning normal = current();
    PauseMenuScript::difLevel = 2;
    s.ptcs.OpponentSwitch(3);
    // Switched twice on hard because a tuning that scaled the present values, instead of setting
    // them, would compound here and miss the normal values afterwards.
    s.ptcs.OpponentSwitch(3);
    EXPECT_NE(current().shootPower, normal.shootPower);
    PauseMenuScript::difLevel = 1;
    s.ptcs.OpponentSwitch(3);
    expectTuning(normal, "normal again");
}

TEST(LevelSetUp, EachLevelDressesTheTeamPitchGoalBallAndSound) {
    LevelScene s(6);
    for (int level = 0; level < 6; ++level) {
        s.ptcs.OpponentSwitch(level);
        s.m.engine.frames(1);
        std::string label = "level " + std::to_string(level);
        EXPECT_EQ(s.picture("Pitch"), s.ptcs.bgSprites[level]) << label;
        // One part of one figure stands for each list: a forward for bodies, the midfielder for
        // hands, a defender for feet. The keeper is checked apart because his body and hands have
        // lists of their own.
        EXPECT_EQ(s.picture("PLAYERS/ForwardLeft/body"), s.ptcs.BodySprites[level]) << label;
        EXPECT_EQ(s.picture("PLAYERS/Keeper/GK_body"), s.ptcs.GKBodySprites[level]) << label;
        EXPECT_EQ(s.picture("PLAYERS/Midfielder/hands_right"), s.ptcs.HandSprites[level]) << label;
        EXPECT_EQ(s.picture("PLAYERS/Keeper/GK_hands_left"), s.ptcs.GKHandSprites[level]) << label;
        EXPECT_EQ(s.picture("PLAYERS/DefenderLeft/foot_left").empty(), level == 5)
            << label << ": robots have no feet";
        EXPECT_EQ(s.m.on<SpriteRenderer>("DOOR")->color, s.ptcs.doorColors[level].toColor()) << label;
        // Levels count from 0 but the clip names from 1, so level 0 plays "music_level1" and level
        // 5 "music_level6".
        EXPECT_EQ(s.ptcs.musicSource->clip, "music_level" + std::to_string(level + 1)) << label;
        EXPECT_EQ(s.ptcs.loopSoundSource->clip, "ambient_level" + std::to_string(level + 1)) << label;
        // The next ball wears the level's look.
        s.m.continueButton->object().setActive(true);
        s.m.tapContinue();
        // Stops the test here if no ball came, since the lines below dereference it.
        ASSERT_TRUE(SP_Script::ball) << label;
        EXPECT_EQ(SP_Script::ball->object().getComponent<SpriteRenderer>()->picture,
                  s.ptcs.ballSprites[level])
            << label;
        auto* glow = SP_Script::ball->object().getComponent<ParticleEmitter>();
        EXPECT_EQ(glow->emissionRate, s.ptcs.ballGlowEmissionSpeeds[level]) << label;
        EXPECT_EQ(glow->texture, s.ptcs.ballFlameTextures[level]) << label;
        // Removes this level's ball, so that the one found on the next pass was made after the
        // next switch and not left over in the old look.
        s.m.scene->destroy(SP_Script::ball->object());
        // One props object, named for the level.
        ASSERT_TRUE(s.m.scene->find("level_" + std::to_string(level))) << label;
        EXPECT_EQ(s.ptcs.levelSpesificObjectsInstance->name, "level_" + std::to_string(level)) << label;
        // A single child shows that the previous level's props were removed and don't pile up from
        // switch to switch.
        EXPECT_EQ(s.m.scene->find("Level")->children().size(), 1u) << label;
    }
    // No two levels look alike.
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b) {
            // The checks above only compare the scene with these lists and would pass even if a
            // list held the same entry six times. Starting b at a + 1 visits each of the 15 pairs
            // once.
            EXPECT_NE(s.ptcs.bgSprites[a], s.ptcs.bgSprites[b]);
            EXPECT_NE(s.ptcs.BodySprites[a], s.ptcs.BodySprites[b]);
            EXPECT_NE(s.ptcs.ballSprites[a], s.ptcs.ballSprites[b]);
            EXPECT_NE(s.ptcs.musicClips[a], s.ptcs.musicClips[b]);
        }
}

TEST(LevelSetUp, ALockedLevelChangesNothingButWigglesItsLockBack) {
    // Two open levels are 0 and 1, so level 3 is locked.
    LevelScene s(2, 2);
    SceneObject& lock = s.m.scene->create("lock_level3");
    // A resting angle other than 0 tells a lock that returns to its own rotation from one that is
    // merely reset to zero.
    lock.transform().setRotationZ(5);
    s.ptcs.locks.clear();  // the pre-match dialogue's own locks make way for this one
    // The list starts with level 1, as level 0 has no lock: index 2 belongs to level 3, and the
    // five entries stand for levels 1 to 5. The other entries stay empty references.
    for (int i = 0; i < 5; ++i) s.ptcs.locks.push_back(i == 2 ? Ref<SceneObject>(lock) : Ref<SceneObject>());
    s.ptcs.OpponentSwitch(1);
    const Tuning before = current();
    const std::string body = s.picture("PLAYERS/ForwardLeft/body");
    // A reference to a destroyed object reads as empty, so the check at the end tells whether
    // these very props survived.
    const Ref<SceneObject> props = s.ptcs.levelSpesificObjectsInstance;

    // With the game clock stopped, the lock can only turn if its wiggle runs on real time.
    engine().time().timeScale = 0;  // behind the frozen pre-match dialogue
    s.ptcs.OpponentSwitch(3);
    s.m.engine.frames(3);
    // A second press while it still wiggles: the two wiggles overlap.
    s.ptcs.OpponentSwitch(3);
    // Keeps the largest distance from the resting angle of 5. The 40 frames, about two thirds of a
    // second, must be enough for both wiggles to end. A second wiggle that took the angle at its
    // start for the resting one would leave the lock askew.
    float furthest = 0;
    for (int i = 0; i < 40; ++i) {
        furthest = std::max(furthest, std::abs(lock.transform().rotationZ() - 5));
        s.m.engine.frames(1);
    }
    EXPECT_GE(furthest, 60) << "the lock turned";
    EXPECT_NEAR(lock.transform().rotationZ(), 5, 1e-3) << "and came back";
    expectTuning(before, "locked level 3");
    EXPECT_EQ(s.storedLevel(), 1);
    EXPECT_EQ(s.picture("PLAYERS/ForwardLeft/body"), body);
    EXPECT_TRUE(props) << "the props object stays";
}

TEST(LevelSetUp, LevelZeroIsOpenWithNothingStoredAndNumbersBeyondTheLevelsAreRefused) {
    // Clears the store so that the defaults apply, among them difficulty 1, which gives the 140
    // expected below.
    MatchScene m([] { settingsStore().deleteAll(); });
    auto& ptcs = *m.on<Player_Type_Control_Script>("PLAYERS");
    // The scene set up level 0 on its own though "openLevels" reads 0.
    EXPECT_EQ(settings::get(settings::currentLevel), 0);
    EXPECT_EQ(Shoot_n_Hit_trigger::opponentMaxShootPower, 140);
    ASSERT_TRUE(m.scene->find("level_0"));
    // With levels 0 to 5, -1 and 6 are the nearest numbers outside. The level serves as an index
    // into the per-level lists, so it must be refused before anything is looked up.
    for (int level : {-1, 6, 1000}) {
        ptcs.OpponentSwitch(level);
        EXPECT_EQ(settings::get(settings::currentLevel), 0) << level;
        EXPECT_EQ(Shoot_n_Hit_trigger::opponentMaxShootPower, 140) << level;
        EXPECT_TRUE(m.scene->find("level_0")) << level;
    }
}

TEST(LevelSetUp, TheNewPropsObjectReplacesTheOldInTheSoundsAndEffects) {
    LevelScene s(6);
    // A level whose props bring a sound and an emitter that plays on start.
    TemplateRef props = makeTemplate("props");
    props->root().addComponent<AudioSource>().clip = "kick1";
    props->root().addComponent<ParticleEmitter>().playOnStart = true;
    // Puts the template in level 2's place, so the switches below create props with a known sound
    // and emitter.
    s.ptcs.levelSpesificObjects[2] = props;
    s.ptcs.OpponentSwitch(2);
    // Kept only to compare addresses. The next switch destroys this object, so the pointer must
    // not be followed after it.
    SceneObject* first = s.ptcs.levelSpesificObjectsInstance.get();
    s.ptcs.OpponentSwitch(2);
    SceneObject* second = s.ptcs.levelSpesificObjectsInstance.get();
    // Choosing the same level again still builds new props instead of keeping the old ones.
    ASSERT_NE(first, second);
    int props_sources = 0;
    for (const Ref<AudioSource>& source : s.ptcs.audioSources) {
        // Must come before the next line, which follows the reference to its object.
        ASSERT_TRUE(source) << "a source handed over is gone at once";
        if (&source->object() == second) ++props_sources;
    }
    EXPECT_EQ(props_sources, 1) << "the new props' source, not the old one's";
    // Equal counts show that the list has neither missed a source in the scene nor kept an extra
    // one.
    EXPECT_EQ(s.ptcs.audioSources.size(), s.m.scene->findObjectsOfType<AudioSource>().size());

    Player_Type_Control_Script::effectsAllowed = false;
    s.ptcs.OpponentSwitch(2);
    // The emitter is set to play on start, so frames have to run before its silence means
    // anything.
    s.m.engine.frames(2);
    EXPECT_FALSE(s.ptcs.levelSpesificObjectsInstance->getComponent<ParticleEmitter>()->isPlaying())
        << "effects off: the props' emitters stay stopped";
    // Turns the shared switch back on for later tests. It also shows that the same emitter does
    // play when allowed, so the silence above came from the switch.
    Player_Type_Control_Script::effectsAllowed = true;
    s.ptcs.OpponentSwitch(2);
    s.m.engine.frames(2);
    EXPECT_TRUE(s.ptcs.levelSpesificObjectsInstance->getComponent<ParticleEmitter>()->isPlaying());
}

}  // namespace
}  // namespace korvalo
