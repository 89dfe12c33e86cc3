#pragma once
// Where the mix goes. Two back ends share this interface: SDL's audio device (a sound card, SDL's disk
// driver for tests, or its dummy driver when the machine has no sound card) pulls buffers from the mixer on
// its own thread; the silent device (headless runs) moves the voices on with the frame clock instead, so
// is-playing and playback positions behave exactly as with sound.

#include <string>

namespace korvalo {

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    // The frame loop calls this after every frame with its real seconds (typical 1/60).
    virtual void frameEnd(double seconds) = 0;
    // True when nothing is heard (the silent device, SDL's dummy driver).
    virtual bool isSilent() const = 0;
    // The driver in use ("pulseaudio", "alsa", "disk", "dummy", "silent").
    virtual std::string driverName() const = 0;
};

}  // namespace korvalo
