#pragma once
// The audio device of headless runs: nothing is heard, and the mixer's voices move on with the frame clock.

#include <memory>

#include "platform/audio/AudioDevice.h"

namespace korvalo {

std::unique_ptr<AudioDevice> openSilentAudioDevice();

}  // namespace korvalo
