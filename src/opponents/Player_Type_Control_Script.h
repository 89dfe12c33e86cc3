#pragma once
// Level set-up on the scene object "PLAYERS". For now it holds what the match reads from it: the current
// ball's look, the music and ambient sources, and the kick sounds that every figure shares. The scene wires
// these; the per-level tables and OpponentSwitch grow here.

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

namespace korvalo {

class Player_Type_Control_Script : public Component {
    K_COMPONENT(Player_Type_Control_Script)
    // Whether optional particle effects may run in the single-player scene.
    inline static bool effectsAllowed = true;

    std::string currentBallSprite;         // picture of the current level's ball, put on every spawned ball
    std::string currentBallGlowTexture;    // picture of the current level's ball glow
    Ref<AudioSource> musicSource;          // the match music
    Ref<AudioSource> loopSoundSource;      // the level's ambient loop
    Ref<AudioSource> shootSound;           // one source for every figure's kicks and cries
    std::vector<std::string> shootSounds;  // kick clips, at least two
    std::vector<std::string> ouchSounds;   // cries of a figure hit by a turbo ball, at least two
    std::string robotShootSound;           // the impulse shot's clip
};

}  // namespace korvalo
