#pragma once
// The two-player pre-match dialogue. The scene starts frozen behind a row of level buttons; each press
// dresses the scene for that level at once (props and hazards, pitch, the ball's look, the dummies' tint,
// music and ambient loop). Confirming stores the level, starts the music, readies the ambient loop and shows
// the continue button. After a fast restart the dialogue never shows: it confirms itself at once with the
// stored level.
//
// Wiring: arrays by level are indexed by the level number, which is the index of the level's button in
// `levelButtons`, and hold one entry per button. `selector` and the level buttons share a parent and anchors,
// so that the selector sits on a button by taking its anchored position. Bind the confirm button to
// ConfirmData(false).

#include <array>
#include <string>
#include <vector>

#include "opponents/Player_Type_Control_Script.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/draw/ParticleEmitter.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace korvalo {

class PauseMenuScript;

class HelloScript_MP : public Component {
    K_COMPONENT(HelloScript_MP)
    // The current level's ball picture and glow texture, put on every ball the match controller spawns.
    inline static std::string currentBallSprite;
    inline static std::string currentBallGlowTexture;
    // Whether the particle emitters of the level's props may run; set when the scene starts.
    inline static bool effectsAllowed = true;

    Ref<PauseMenuScript> pms;      // its continue button; takes the scene's audio sources after each switch
    Ref<SceneObject> HelloCanvas;  // the dialogue
    Ref<UiRect> selector;          // the marker on the chosen level button
    std::vector<Ref<Button>> levelButtons;  // one per level, in level order
    std::vector<std::string> ballSprites;
    std::vector<std::string> ballGlowTextures;
    std::vector<std::string> bgSprites;  // pitch pictures
    Ref<SpriteRenderer> bgSprite;        // the pitch
    TemplateRef ballTemplate;            // the template balls spawn from; its emitter is the glow
    std::vector<std::vector<GradientKey>> ballFlameGradients;  // glow colour over a particle's life
    std::vector<float> ballGlowEmissionSpeeds;                 // glow particles per second
    std::array<Ref<SpriteRenderer>, 2> dummies;                // both tinted per level
    std::vector<Rgba8> dummyColors;
    std::vector<TemplateRef> levelSpesificObjects;  // each level's props and hazards
    Ref<SceneObject> levelSpesificObjectsInstance;  // the props object of the current level
    Ref<SceneObject> level;                         // parent of the props object
    Ref<AudioSource> loopSoundSource;               // the ambient loop
    std::vector<std::string> loopSounds;            // "" for a level without ambience
    Ref<AudioSource> musicSource;
    std::vector<std::string> musicClips;
    int levelID = 0;  // the chosen level; stored only by a confirm

    // Dresses the scene for level `levelID`.
    void SwitchLevel(int levelID);
    // The confirm button's action (false), or a fast restart's (true), which stores nothing.
    void ConfirmData(bool fastRestart);

    void onStart() override;

  private:
    // The stored "levelID" when it names one of the levels, else level 0 (a damaged or hand-edited store).
    int storedLevel() const;
    void placeSelector(int buttonIndex);
};

}  // namespace korvalo
