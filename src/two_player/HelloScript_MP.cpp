/*
 * Runs the choice of level before a match and dresses the scene to fit it. At start the stored
 * level is applied first; then either a pending fast restart confirms at once, or the buttons get
 * their listeners and the dialogue shows. Each press goes through the same switch as the start,
 * which swaps the props and sets clips and pictures without starting the music or the loop.
 * Confirming starts them, so it has to come after a switch. The ball's picture and glow texture
 * are shared through static members, while its glow settings go into the ball template.
 */
#include "two_player/HelloScript_MP.h"

#include <cstddef>

#include "game/Progress.h"
#include "game/SettingsKeys.h"
#include "menus/PauseMenuScript.h"
#include "platform/core/Scene.h"

namespace korvalo {
namespace {

// Gives null for a level outside the table, so callers leave that part of the scene as it was.
// With 4 entries, level 3 gives the last one, levels 4 and -1 give null. The pointer is good only
// while the table is unchanged.
template <class T>
const T* at(const std::vector<T>& table, int level) {
    return level >= 0 && static_cast<std::size_t>(level) < table.size()
               ? &table[static_cast<std::size_t>(level)]
               : nullptr;
}

}  // namespace

void HelloScript_MP::onStart() {
    // Has to be set before the first SwitchLevel, which reads it when it makes the props.
    effectsAllowed = settings::getOrDefault(settings::effects) == "on";
    levelID = storedLevel();
    SwitchLevel(levelID);
    if (progress::takeFastRestart()) {
        ConfirmData(true);
        return;
    }
    for (std::size_t i = 0; i < levelButtons.size(); ++i) {
        if (!levelButtons[i]) continue;
        Ref<HelloScript_MP> self = this;
        const int chosen = static_cast<int>(i);
        // The listener keeps its own copy of the index, and tests the Ref in case this component
        // is gone by the time of a press.
        levelButtons[i]->addListener([self, chosen] {
            if (!self) return;
            self->placeSelector(chosen);
            // SwitchLevel doesn't set the member, and ConfirmData stores it, so it is set here.
            self->levelID = chosen;
            self->SwitchLevel(chosen);
        });
    }
    placeSelector(levelID);
    if (wired(HelloCanvas, "HelloCanvas")) HelloCanvas->setActive(true);
    if (wired(pms, "pms") && pms->clickToContinueButton) pms->clickToContinueButton->setActive(false);
}

int HelloScript_MP::storedLevel() const {
    // The row of buttons says how many levels there are; a scene without one plays the six levels.
    const int count = levelButtons.empty() ? progress::kLevelCount : static_cast<int>(levelButtons.size());
    const int stored = progress::twoPlayerLevel();
    // With 4 buttons a stored 3 stays 3, while a stored 5 becomes 0.
    return stored < count ? stored : 0;
}

void HelloScript_MP::placeSelector(int buttonIndex) {
    const Ref<Button>* button = at(levelButtons, buttonIndex);
    if (!wired(selector, "selector") || !button || !*button) return;
    if (auto* rect = (*button)->object().getComponent<UiRect>())
        selector->anchoredPosition = rect->anchoredPosition;
}

void HelloScript_MP::SwitchLevel(int L) {
    Scene& scene = *object().scene();
    if (levelSpesificObjectsInstance) scene.destroy(*levelSpesificObjectsInstance);
    // Cleared so that a level without props leaves no reference to the destroyed ones for the next
    // switch.
    levelSpesificObjectsInstance = nullptr;
    if (const TemplateRef* props = at(levelSpesificObjects, L); props && *props) {
        SceneObject& instance = scene.instantiate(**props, Vec3{0, 0, 0}, 0, level.get());
        instance.name = "level_" + std::to_string(L);
        levelSpesificObjectsInstance = instance;
        if (!effectsAllowed)
            for (ParticleEmitter* emitter : instance.getComponentsInChildren<ParticleEmitter>(true)) {
                // Not started yet: an emitter that plays on start must not start after being stopped here.
                emitter->playOnStart = false;
                emitter->stop();
            }
    }

    if (wired(loopSoundSource, "loopSoundSource")) {
        const std::string* clip = at(loopSounds, L);
        if (clip && !clip->empty()) {
            loopSoundSource->clip = *clip;
        } else {
            // A level without ambience: the loop of a level pressed before must not go on.
            loopSoundSource->stop();
            loopSoundSource->clip.clear();
        }
    }
    if (wired(musicSource, "musicSource"))
        if (const std::string* clip = at(musicClips, L)) musicSource->clip = *clip;

    if (const Rgba8* tint = at(dummyColors, L))
        for (const Ref<SpriteRenderer>& dummy : dummies)
            if (dummy) dummy->color = tint->toColor();

    // The new props' sounds play at the stored sound volume. Only the options panel's slider stores it.
    if (wired(pms, "pms")) {
        pms->soundsources.clear();
        // Rebuilt after the new props exist, so their sources are included. The old props' sources
        // can still turn up in the search, hence the test for destroyed objects.
        for (AudioSource* source : scene.findObjectsOfType<AudioSource>())
            if (!source->object().destroyed()) pms->soundsources.emplace_back(source);
        pms->applyStoredSoundVolume();
    }

    if (const std::string* sprite = at(ballSprites, L)) currentBallSprite = *sprite;
    if (const std::string* texture = at(ballGlowTextures, L)) currentBallGlowTexture = *texture;
    if (wired(bgSprite, "bgSprite"))
        if (const std::string* picture = at(bgSprites, L)) bgSprite->picture = *picture;
    // Changes the template itself, so balls made from it later carry the glow.
    if (ballTemplate)
        if (auto* glow = ballTemplate->root().getComponentInChildren<ParticleEmitter>(true)) {
            if (const auto* gradient = at(ballFlameGradients, L)) glow->colorOverLifetime = *gradient;
            if (const float* rate = at(ballGlowEmissionSpeeds, L)) glow->emissionRate = *rate;
        }
}

void HelloScript_MP::ConfirmData(bool fastRestart) {
    // A fast restart plays the level just read from the store, so there is no new choice to keep.
    if (!fastRestart) settings::set(settings::levelID, levelID);
    if (wired(HelloCanvas, "HelloCanvas")) HelloCanvas->setActive(false);
    // The ambient loop stands ready, paused, until the ball is in play.
    if (wired(loopSoundSource, "loopSoundSource")) {
        loopSoundSource->play();
        loopSoundSource->pause();
    }
    if (wired(musicSource, "musicSource")) musicSource->play();
    if (wired(pms, "pms") && pms->clickToContinueButton) pms->clickToContinueButton->setActive(true);
}

}  // namespace korvalo
