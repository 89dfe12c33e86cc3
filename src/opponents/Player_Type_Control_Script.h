#pragma once
// Level set-up on the scene object "PLAYERS": the one place where a level and a difficulty become numbers.
// OpponentSwitch refuses a locked level (its lock icon wiggles instead); for an open one it stores the level,
// tunes the opponents' kicks and movement and the player's aiming help, and dresses the scene: team sprites,
// goal, pitch, the ball's look, music and ambience, and the level's props object. It also holds the sources
// and clips that other components of the match play.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/draw/ParticleEmitter.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/ui/Widgets.h"

namespace korvalo {

class PauseMenuScript;

// A colour with 8-bit channels, as the level data gives the goal tints.
struct Rgba8 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color toColor() const { return Color::rgba8(r, g, b, a); }
};

// A level's opponents before the difficulty is applied: the values the set-up writes on the kicks' and the
// movement's class-wide state.
struct LevelTuning {
    std::int32_t opponentMaxShootPower = 0;
    float speedDecrase = 0;
    float PlType_MoveForce_multplr = 0;
    float PlType_Random_multplr = 0;
    bool impulseShootEnableBool = false;
};

class Player_Type_Control_Script : public Component {
    K_COMPONENT(Player_Type_Control_Script)
    // Whether optional particle effects may run in the single-player scene.
    inline static bool effectsAllowed = true;

    // Arrays indexed by level hold at least six entries, in level order.
    std::vector<Ref<SceneObject>> players;  // the computer figures, each with a PlayerMoveScript
    std::vector<LevelTuning> levelTunings;  // the opponents of each level
    TemplateRef ballTemplate;               // the template balls spawn from; its emitter is the glow
    std::vector<Ref<UiImage>> ticks;        // one per level button; each object's name holds its level
    std::vector<std::string> BodySprites;   // field players' bodies
    std::vector<std::string> GKBodySprites;
    std::vector<std::string> HandSprites;
    std::vector<std::string> GKHandSprites;
    std::string FootSprite;  // every figure's feet, on every level but the robots'
    Ref<SpriteRenderer> bg_sprite;
    std::vector<std::string> bgSprites;
    std::vector<std::string> ballSprites;
    std::vector<std::string> ballFlameTextures;
    std::vector<std::vector<GradientKey>> ballFlameGradients;  // glow colour over a particle's life
    std::vector<float> ballGlowEmissionSpeeds;                 // glow particles per second
    std::string currentBallSprite;       // the current level's ball, put on every spawned ball
    std::string currentBallGlowTexture;  // the current level's glow texture
    Ref<SpriteRenderer> doorSR;          // the goal at the top of the pitch
    std::vector<std::string> doorSprites;
    std::vector<Rgba8> doorColors;
    std::vector<TemplateRef> levelSpesificObjects;  // each level's props and hazards
    Ref<SceneObject> levelSpesificObjectsInstance;  // the props object made for the current level
    Ref<SceneObject> level;                         // parent of the props object
    Ref<AudioSource> musicSource;
    std::vector<std::string> musicClips;
    Ref<AudioSource> loopSoundSource;  // the level's ambient loop
    std::vector<std::string> loopSounds;
    Ref<AudioSource> shootSound;           // one source for every figure's kicks and cries
    std::vector<std::string> shootSounds;  // kick clips, at least two
    std::vector<std::string> ouchSounds;   // cries of a figure hit by a turbo ball, at least two
    std::string robotShootSound;           // the impulse shot's clip
    Ref<PauseMenuScript> pms;              // takes the scene's audio sources after each set-up
    // The lock icons of the level buttons for levels 1 to 5, in level order (level 0 has none); the
    // pre-match dialogue's, shared with it.
    std::vector<Ref<SceneObject>> locks;
    Ref<Slider> difSlider;  // the pre-match dialogue's difficulty slider (0, 1, 2)
    Ref<TextLabel> difText;
    // Every audio source active in the scene after the last set-up, handed to the pause menu.
    std::vector<Ref<AudioSource>> audioSources;

    // Sets up level `playerType` (0 to 5), or wiggles its lock if it is still locked.
    void OpponentSwitch(int playerType);
    // The lock of a locked level turns to and fro twice on real time, so it moves behind a frozen dialogue,
    // and ends at the angle it started from.
    Routine LockIconRotateAnim(Ref<SceneObject> lock);

  private:
    void dressFigure(SceneObject& figure, int L);
};

}  // namespace korvalo
