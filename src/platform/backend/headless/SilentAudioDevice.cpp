/*
 * Stands in for a sound card by advancing the shared mixer by each frame's seconds in frameEnd,
 * since no audio thread pulls buffers from it.
 */
#include "platform/backend/headless/SilentAudioDevice.h"

#include "platform/audio/Mixer.h"

namespace korvalo {
namespace {

class SilentAudioDevice final : public AudioDevice {
  public:
    void frameEnd(double seconds) override { Mixer::instance().advance(seconds); }
    bool isSilent() const override { return true; }
    std::string driverName() const override { return "silent"; }
};

}  // namespace

std::unique_ptr<AudioDevice> openSilentAudioDevice() { return std::make_unique<SilentAudioDevice>(); }

}  // namespace korvalo
