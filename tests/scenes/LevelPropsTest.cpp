// Each level dresses the match with its own static decoration, which stands beside the pitch where the ball
// never runs, is drawn under the figures, and stops nothing. The props that answer the ball stand in play on
// either pitch, and each one's sound is heard over the level's music and ambience.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "match/MatchScene.h"
#include "opponents/TrainerLookAt.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/draw/ParticleEmitter.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics.h"
#include "scenery/Car_hit.h"
#include "scenery/Generator.h"
#include "scenery/NY_Lights.h"
#include "scenery/SnowMan_Hit.h"
#include "scenery/Thunder_Script.h"
#include "scenery/Tongal_script.h"
#include "scenery/Tornado.h"
#include "scenery/Trash_hit_Cat.h"
#include "scenery/TreeHit.h"
#include "scenery/TriangleTrigger.h"
#include "scenery/Yolka_Hit.h"
#include "scenes/Levels.h"
#include "scenes/TwoPlayerScene.h"
#include "scenes/kit/Hazards.h"
#include "two_player/TwoPlayerMatch.h"

namespace korvalo::test {
namespace {

// Whether the world point lies where the ball can be: inside the side walls above the funnel, inside the
// funnel, or between the drain walls.
bool inPlay(Vec2 p) {
    const float x = std::abs(p.x);
    if (x <= kit::kFunnelBottom.x) return true;
    if (x > kit::kWallX) return false;
    const float t = (kit::kFunnelTop.x - x) / (kit::kFunnelTop.x - kit::kFunnelBottom.x);
    const float funnelY = kit::kFunnelTop.y + t * (kit::kFunnelBottom.y - kit::kFunnelTop.y);
    return p.y >= funnelY;
}

// Whether the world point lies where the ball can be on a pitch that drains at both ends.
bool inPlayTwoEnded(Vec2 p) { return inPlay({p.x, -std::fabs(p.y)}); }

// A prop that answers the ball, moves or glows on its own.
bool isHazard(const SceneObject& prop) {
    return prop.getComponent<Car_hit>() || prop.getComponent<Trash_hit_Cat>() || prop.getComponent<TreeHit>() ||
           prop.getComponent<TriangleTrigger>() || prop.getComponent<SnowMan_Hit>() || prop.getComponent<Yolka_Hit>() ||
           prop.getComponent<NY_Lights>() || prop.getComponent<Tongal_script>() || prop.getComponent<Thunder_Script>() ||
           prop.getComponent<Tornado>() || prop.getComponent<Generator>();
}

// The pictures of the decoration among a props object's children.
std::vector<SpriteRenderer*> decoration(const SceneObject& props) {
    std::vector<SpriteRenderer*> out;
    for (const auto& prop : props.children())
        if (!isHazard(*prop))
            for (SpriteRenderer* sprite : prop->getComponentsInChildren<SpriteRenderer>(true)) out.push_back(sprite);
    return out;
}

TEST(LevelProps, EveryLevelShowsItsOwnPropsBesideThePitchUnderTheFigures) {
    std::set<std::string> seen;
    for (int level = 0; level < 6; ++level) {
        MatchScene match([level] {
            settingsStore().setInt("openLevels", 6);
            settingsStore().setInt("currentLevel", level);
        });
        const std::string label = "level " + std::to_string(level);
        SceneObject* props = match.scene->find("Level/level_" + std::to_string(level));
        ASSERT_NE(props, nullptr) << label;
        int lowestFigureOrder = 1000;
        for (auto* sprite : match.scene->find("PLAYERS")->getComponentsInChildren<SpriteRenderer>())
            lowestFigureOrder = std::min(lowestFigureOrder, sprite->sortingOrder);

        // The decoration: every prop without a behaviour of its own. It stops nothing.
        std::vector<SpriteRenderer*> sprites;
        for (const auto& prop : props->children()) {
            if (isHazard(*prop)) continue;
            EXPECT_TRUE(prop->getComponentsInChildren<Collider>(true).empty()) << label << " " << prop->name;
            for (SpriteRenderer* sprite : prop->getComponentsInChildren<SpriteRenderer>()) sprites.push_back(sprite);
        }
        ASSERT_GE(sprites.size(), 2u) << label;
        std::set<std::string> pictures;
        for (SpriteRenderer* sprite : sprites) {
            const std::string what = label + " " + sprite->object().name;
            pictures.insert(sprite->picture);
            EXPECT_TRUE(std::filesystem::exists(assetPath("art/" + sprite->picture))) << what;
            EXPECT_LT(sprite->sortingOrder, lowestFigureOrder) << what;
            EXPECT_GT(sprite->sortingOrder, match.scene->find("Pitch")->getComponent<SpriteRenderer>()->sortingOrder)
                << what;
            const Vec3 centre = sprite->object().transform().position();
            const Vec2 half{sprite->size.x / 2, sprite->size.y / 2};
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f}) {
                    const Vec2 corner{centre.x + sx * half.x, centre.y + sy * half.y};
                    EXPECT_FALSE(inPlay(corner)) << what << " reaches into play at " << corner.x << ", " << corner.y;
                    EXPECT_LE(std::abs(corner.x), 5.625f) << what << " leaves the screen";
                    EXPECT_GE(corner.y, -10.0f) << what << " leaves the screen";
                }
        }
        // Distinct at a glance: no picture of one level's props comes back on another level.
        for (const std::string& picture : pictures) EXPECT_TRUE(seen.insert(picture).second) << label << " " << picture;
    }
}

// The two-ended pitch drains at both ends: each level's props stand in all four corners, the top ones turned to
// face the top player and as far out of play as the bottom ones.
TEST(LevelProps, ATwoEndedPitchHasEachPropInTheCornersOfBothDrains) {
    for (int level = 0; level < 6; ++level) {
        const std::string label = "level " + std::to_string(level);
        TemplateRef one = buildLevelProps(level);
        TemplateRef both = buildLevelProps(level, true);
        const auto bottoms = decoration(one->root());
        ASSERT_EQ(decoration(both->root()).size(), 2 * bottoms.size()) << label;
        for (SpriteRenderer* bottom : bottoms) {
            const std::string name = bottom->object().name;
            SceneObject* top = both->root().find(name + "Top");
            ASSERT_NE(top, nullptr) << label << " " << name;
            const Vec3 b = bottom->object().transform().position(), t = top->transform().position();
            EXPECT_FLOAT_EQ(t.x, b.x) << label << " " << name;
            EXPECT_FLOAT_EQ(t.y, -b.y) << label << " " << name;
            EXPECT_FLOAT_EQ(top->transform().rotationZ(), 180) << label << " " << name;
            EXPECT_FALSE(inPlay({t.x, -t.y})) << label << " " << name;
            EXPECT_EQ(top->getComponent<SpriteRenderer>()->picture, bottom->picture) << label << " " << name;
        }
    }
}

// Every prop that answers the ball comes to both pitches, each standing where the ball meets it: on the
// two-ended pitch the ones by the single-player top goal, where the second drain is, move into the top half.
TEST(LevelProps, EveryHitPropStandsInPlayOnBothPitches) {
    for (int level = 0; level < 6; ++level)
        for (bool twoEnded : {false, true}) {
            const std::string label = "level " + std::to_string(level) + (twoEnded ? " two-ended" : "");
            TemplateRef props = buildLevelProps(level, twoEnded);
            int hazards = 0;
            for (const auto& prop : props->root().children()) {
                if (!isHazard(*prop)) continue;
                ++hazards;
                if (prop->getComponent<Tornado>()) continue;  // it crosses the whole pitch
                for (Collider* c : prop->getComponentsInChildren<Collider>(true)) {
                    const Vec3 at = c->object().transform().position();
                    const bool reached = twoEnded ? inPlayTwoEnded(at.xy()) : inPlay(at.xy()) && at.y < kit::kTopWallY;
                    EXPECT_TRUE(reached) << label << " " << prop->name << " at " << at.x << ", " << at.y;
                }
            }
            EXPECT_EQ(hazards, static_cast<int>(kit::levelHazards(level).size())) << label;
        }
}

// A source's clip as the mixer plays it, mono, at the source's volume and the clip's gain.
std::vector<float> played(const std::string& clipName, float volume) {
    const ClipPtr clip = AudioLibrary::instance().get(clipName);
    std::vector<float> out(static_cast<std::size_t>(clip ? clip->frames() : 0));
    for (std::size_t f = 0; f < out.size(); ++f) {
        float sum = 0;
        for (int c = 0; c < clip->channels(); ++c) sum += clip->sample(f * clip->channels() + c);
        out[f] = volume * clip->gain() * sum / static_cast<float>(clip->channels());
    }
    return out;
}

// Root mean square of every window of 60 ms, half a window apart, sorted.
std::vector<float> windowLevels(const std::vector<float>& s) {
    constexpr std::size_t kWindow = 48000 * 60 / 1000;
    std::vector<float> out;
    for (std::size_t i = 0; i + kWindow <= s.size(); i += kWindow / 2) {
        double sum = 0;
        for (std::size_t j = i; j < i + kWindow; ++j) sum += double(s[j]) * s[j];
        out.push_back(static_cast<float>(std::sqrt(sum / kWindow)));
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(LevelProps, EveryPropSoundIsHeardOverTheMusicAndAmbience) {
    for (int level = 0; level < 6; ++level) {
        MatchScene match([level] {
            settingsStore().setInt("openLevels", 6);
            settingsStore().setInt("currentLevel", level);
        });
        const std::string label = "level " + std::to_string(level);
        const AudioSource& music = *match.scene->find("Main Camera")->getComponent<AudioSource>();
        const AudioSource& ambience = *match.scene->find("Ambience")->getComponent<AudioSource>();
        std::vector<float> bed = played(music.clip, music.volume);
        const std::vector<float> loop = played(ambience.clip, ambience.volume);
        ASSERT_FALSE(bed.empty() || loop.empty()) << label;
        for (std::size_t i = 0; i < bed.size(); ++i) bed[i] += loop[i % loop.size()];
        const std::vector<float> bedLevels = windowLevels(bed);
        const float loud = bedLevels[bedLevels.size() * 19 / 20];  // one window in twenty is louder

        SceneObject& props = *match.scene->find("Level/level_" + std::to_string(level));
        std::vector<std::pair<std::string, float>> sounds;
        for (AudioSource* s : props.getComponentsInChildren<AudioSource>(true)) sounds.emplace_back(s->clip, s->volume);
        // The trash can plays its rattle or the cat on its own source.
        for (Trash_hit_Cat* t : props.getComponentsInChildren<Trash_hit_Cat>(true))
            for (const std::string& clip : t->trashSounds)
                sounds.emplace_back(clip, t->object().getComponent<AudioSource>()->volume);
        for (const auto& [clip, volume] : sounds) {
            const std::vector<float> levels = windowLevels(played(clip, volume));
            ASSERT_FALSE(levels.empty()) << label << ": " << clip;
            // At its loudest, twice the bed's level (6 dB): it cuts through.
            EXPECT_GE(levels.back(), 2 * loud) << label << ": " << clip;
        }
    }
}

// The two-player match as its players meet it: each level button brings that level's props, the same hazards
// as the single-player match's, with every sound prepared; the coach by the halfway line watches the ball in
// play; with effects off the tornado never comes. The match starts at its pre-match dialogue.
struct TwoPlayerProps : TwoPlayerMatch {
    explicit TwoPlayerProps(bool effects)
        : TwoPlayerMatch([effects] { settingsStore().setString("effects", effects ? "on" : "off"); }) {}
    void pickLevel(int level) { tap(std::string(kTwoPlayerLevelsPath) + "/Level" + std::to_string(level)); }
};

TEST(LevelProps, EachTwoPlayerLevelBringsItsHazardsWithTheirSoundsPrepared) {
    TwoPlayerProps match(true);
    const std::vector<std::string> prepared = twoPlayerClips().all();
    for (int level : {5, 0, 1, 2, 3, 4}) {
        const std::string label = "level " + std::to_string(level);
        match.pickLevel(level);
        SceneObject* props = match.scene().find("Level/level_" + std::to_string(level));
        ASSERT_NE(props, nullptr) << label;
        int hazards = 0;
        for (const auto& prop : props->children()) hazards += isHazard(*prop) ? 1 : 0;
        EXPECT_EQ(hazards, static_cast<int>(kit::levelHazards(level).size())) << label;
        std::vector<std::string> clips;
        for (AudioSource* s : props->getComponentsInChildren<AudioSource>(true)) clips.push_back(s->clip);
        for (Trash_hit_Cat* t : props->getComponentsInChildren<Trash_hit_Cat>(true))
            clips.insert(clips.end(), t->trashSounds.begin(), t->trashSounds.end());
        for (const std::string& clip : clips)
            EXPECT_NE(std::find(prepared.begin(), prepared.end(), clip), prepared.end()) << label << ": " << clip;
    }
    // The one before the last pressed is gone with its props.
    EXPECT_EQ(match.scene().find("Level/level_3"), nullptr);
}

TEST(LevelProps, TheTwoPlayerCoachWatchesTheBallAndThrowsBackOneThatReachesHim) {
    TwoPlayerProps match(true);
    match.pickLevel(2);
    match.tap(kTwoPlayerConfirmPath);
    match.tap("Canvas/ContinueButton");
    ASSERT_TRUE(MP_Script::ball);
    ASSERT_NE(match.scene().find("Coach"), nullptr);
    SceneObject& coach = *match.scene().find("Coach");
    EXPECT_EQ(TrainerLookAt::ballTargetTrainer.get(), &MP_Script::ball->object());
    EXPECT_EQ(SnowMan_Hit::ballTargetSnowman.get(), &MP_Script::ball->object());
    // The coach stands at the wall, where a ball running along it reaches him, and out of either drain.
    const Vec3 at = coach.transform().position();
    EXPECT_TRUE(inPlayTwoEnded({at.x + kit::kBallRadius + 0.3f, at.y}));
    EXPECT_LT(std::fabs(at.y), -kit::kFunnelTop.y) << "he stands beside a drain";

    // A ball beside him: his head turns to it.
    MP_Script::ball->setPosition({at.x + 1.5f, at.y - 1.5f});
    MP_Script::ball->setVelocity({0, 0});
    match.headless.frames(1);
    const float turned = match.scene().find("Coach/head")->transform().rotationZ();
    EXPECT_GT(std::fabs(std::remainder(turned, 360.0f)), 1.0f) << "the head still faces down the pitch";
    // A ball running into him along the wall: he shouts and throws it back.
    AudioSource& voice = *coach.getComponent<AudioSource>();
    EXPECT_FALSE(voice.isPlaying());
    MP_Script::ball->setPosition({at.x + 0.5f, at.y + 1.2f});
    MP_Script::ball->setVelocity({0, -6});
    bool shouted = false;
    for (int frame = 0; frame < 20 && !shouted; ++frame) {
        match.headless.frames(1);
        shouted = voice.isPlaying();
    }
    EXPECT_TRUE(shouted);
}

TEST(LevelProps, WithEffectsOffTheTwoPlayerTornadoNeverComes) {
    TwoPlayerProps match(false);
    match.pickLevel(5);
    match.headless.frames(2);
    ASSERT_NE(match.scene().find("Level/level_5"), nullptr);
    EXPECT_EQ(match.scene().find("Level/level_5/Tornado"), nullptr);
    match.pickLevel(3);
    match.headless.frames(2);
    for (ParticleEmitter* e : match.scene().find("Level/level_3")->getComponentsInChildren<ParticleEmitter>(true))
        EXPECT_FALSE(e->isPlaying()) << "the bonfire's sparks";
}

}  // namespace
}  // namespace korvalo::test
