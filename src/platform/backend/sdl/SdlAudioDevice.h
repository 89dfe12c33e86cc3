#pragma once
// The SDL audio device: SDL's audio thread pulls each buffer from the mixer. With no sound card SDL settles
// on ALSA, which then opens nothing: the device falls back to SDL's dummy driver, which keeps the voices moving
// in real time without sound, and one info line says so. SDL_AUDIODRIVER=disk with SDL_DISKAUDIOFILE writes
// the mix as raw float32 stereo.

#include <memory>

#include "platform/audio/AudioDevice.h"

namespace korvalo {

// Opens the default device (or the dummy driver); null only when not even the dummy driver starts, after one
// logged line.
std::unique_ptr<AudioDevice> openSdlAudioDevice();

}  // namespace korvalo
