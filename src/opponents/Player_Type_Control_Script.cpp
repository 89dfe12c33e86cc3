#include "opponents/Player_Type_Control_Script.h"

#include <cstddef>
#include <string_view>

#include "game/Progress.h"
#include "game/SettingsKeys.h"
#include "match/SP_Script.h"
#include "match/Shoot_n_Hit_trigger.h"
#include "menus/PauseMenuScript.h"
#include "opponents/PlayerMoveScript.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace korvalo {
namespace {

struct DifficultyTuning {
    int aimingHelpValue;
    int addShootPower;
    float addMoveForce;
    float addRandom;
    float addSpeedDecrase;
};

// Easy slows and scatters the opponents and helps the player's fast shots most; hard does the opposite.
constexpr DifficultyTuning kDifficultyTuning[] = {
    {21, -35, -1.0f, 2.2f, -0.1f},
    {14, 0, 0, 0, 0},
    {7, 20, 0.7f, -0.5f, 0.05f},
};

const DifficultyTuning& difficulty(int difLevel) {
    // A difficulty outside the three (a hand-edited store) plays as normal.
    if (difLevel < 0 || difLevel > 2) return kDifficultyTuning[1];
    return kDifficultyTuning[difLevel];
}

template <class T>
const T* at(const std::vector<T>& table, int level) {
    return static_cast<std::size_t>(level) < table.size() ? &table[level] : nullptr;
}

void setPicture(SpriteRenderer& sprite, const std::vector<std::string>& table, int level) {
    if (const std::string* picture = at(table, level)) sprite.picture = *picture;
}

}  // namespace

void Player_Type_Control_Script::OpponentSwitch(int playerType) {
    const int L = playerType;
    // A number that names no level is refused before any table or lock is read.
    if (!progress::isLevel(L)) return;
    if (!progress::isLevelOpen(L)) {
        // Level 0 is always open, so a locked level has a lock at L - 1.
        if (const Ref<SceneObject>* lock = at(locks, L - 1); lock && *lock)
            startRoutine(LockIconRotateAnim(*lock));
        return;
    }

    settingsStore().setInt(std::string(settings::currentLevel.name), L);

    // The base values are set on every call, so the difficulty never adds up over repeated calls.
    const DifficultyTuning& dif = difficulty(PauseMenuScript::difLevel);
    if (const LevelTuning* base = at(levelTunings, L)) {
        Shoot_n_Hit_trigger::opponentMaxShootPower = base->opponentMaxShootPower + dif.addShootPower;
        Shoot_n_Hit_trigger::speedDecrase = base->speedDecrase + dif.addSpeedDecrase;
        Shoot_n_Hit_trigger::impulseShootEnableBool = base->impulseShootEnableBool;
        PlayerMoveScript::PlType_MoveForce_multplr = base->PlType_MoveForce_multplr + dif.addMoveForce;
        PlayerMoveScript::PlType_Random_multplr = base->PlType_Random_multplr + dif.addRandom;
    }
    SP_Script::aimingHelpValue = dif.aimingHelpValue;
    PlayerMoveScript::playerType = L;

    // Music and ambience are only given their clips; the pre-match dialogue starts them.
    if (wired(loopSoundSource, "loopSoundSource"))
        if (const std::string* clip = at(loopSounds, L)) loopSoundSource->clip = *clip;
    if (wired(musicSource, "musicSource"))
        if (const std::string* clip = at(musicClips, L)) musicSource->clip = *clip;

    if (wired(doorSR, "doorSR")) {
        setPicture(*doorSR, doorSprites, L);
        if (const Rgba8* color = at(doorColors, L)) doorSR->color = color->toColor();
    }
    if (wired(bg_sprite, "bg_sprite")) setPicture(*bg_sprite, bgSprites, L);

    // Balls spawned from now on look like the level's ball.
    if (ballTemplate)
        if (auto* glow = ballTemplate->root().getComponentInChildren<ParticleEmitter>(true)) {
            if (const auto* gradient = at(ballFlameGradients, L)) glow->colorOverLifetime = *gradient;
            if (const float* rate = at(ballGlowEmissionSpeeds, L)) glow->emissionRate = *rate;
        }
    if (const std::string* sprite = at(ballSprites, L)) currentBallSprite = *sprite;
    if (const std::string* texture = at(ballFlameTextures, L)) currentBallGlowTexture = *texture;

    Scene* scene = object().scene();
    if (levelSpesificObjectsInstance && scene) scene->destroy(*levelSpesificObjectsInstance);
    levelSpesificObjectsInstance = nullptr;
    const TemplateRef* props = at(levelSpesificObjects, L);
    if (scene && props && *props) {
        SceneObject& instance = scene->instantiate(**props, Vec3{0, 0, 0}, 0, level.get());
        instance.name = "level_" + std::to_string(L);
        levelSpesificObjectsInstance = instance;
    }

    // The old props object is already destroyed, so its sources are no longer among the active ones.
    audioSources.clear();
    if (scene)
        for (AudioSource* source : scene->findObjectsOfType<AudioSource>())
            if (!source->object().destroyed()) audioSources.emplace_back(source);
    // The new props' sounds play at the stored sound volume.
    if (wired(pms, "pms")) {
        pms->soundsources = audioSources;
        pms->AudioControl("s");
    }
    if (!effectsAllowed && levelSpesificObjectsInstance)
        for (ParticleEmitter* emitter :
             levelSpesificObjectsInstance->getComponentsInChildren<ParticleEmitter>()) {
            // Not yet started: an emitter that plays on start must not start after being stopped here.
            emitter->playOnStart = false;
            emitter->stop();
        }

    for (const Ref<SceneObject>& figure : players)
        if (figure) dressFigure(*figure, L);

    const std::string levelText = std::to_string(L);
    for (const Ref<UiImage>& tick : ticks)
        if (tick) tick->visible = tick->object().name.find(levelText) != std::string::npos;

    settingsStore().save();
}

void Player_Type_Control_Script::dressFigure(SceneObject& figure, int L) {
    if (auto* move = figure.getComponent<PlayerMoveScript>()) move->CalcSpecs();
    for (SpriteRenderer* sprite : figure.getComponentsInChildren<SpriteRenderer>()) {
        const std::string_view name = sprite->object().name;
        if (name == "body")
            setPicture(*sprite, BodySprites, L);
        else if (name == "GK_body")
            setPicture(*sprite, GKBodySprites, L);
        else if (name == "hands_left" || name == "hands_right")
            setPicture(*sprite, HandSprites, L);
        else if (name == "GK_hands_left" || name == "GK_hands_right")
            setPicture(*sprite, GKHandSprites, L);
        else if (name == "foot_left" || name == "foot_right")
            // The robots have no feet.
            sprite->picture = L == 5 ? std::string() : FootSprite;
    }
}

Routine Player_Type_Control_Script::LockIconRotateAnim(Ref<SceneObject> lock) {
    constexpr float kStep = 10;      // degrees
    constexpr double kWait = 0.016;  // seconds of real time
    for (int wiggle = 0; wiggle < 2; ++wiggle)
        for (float direction : {1.0f, -1.0f})
            for (int step = 0; step < 6; ++step) {
                if (!lock) co_return;
                lock->transform().setRotationZ(lock->transform().rotationZ() + direction * kStep);
                co_await wait_real_seconds(kWait);
            }
}

}  // namespace korvalo
