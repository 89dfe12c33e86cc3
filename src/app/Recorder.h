#pragma once
// Writes what the player does as a script that replays the same game: every touch, click, pointer move, key,
// typed text and application pause, at the frame it reached the game, with `wait` lines between. The bot
// presses the screen like a player, so a bot match records too. Replaying the file with the same seed on the
// simulated or fixed-step clock gives the same match frame by frame.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/Script.h"
#include "platform/app/Input.h"

namespace korvalo {

class Recorder {
  public:
    // Opens (truncates) the file; false with a message when it cannot be written.
    bool open(const std::string& path, std::uint64_t seed, std::string& error);
    bool isOpen() const { return out_.is_open(); }

    // The input of the frame about to run (after Input::beginFrame); framesBefore: frames run before it.
    void frame(const Input& input, std::int64_t framesBefore);
    // The application-paused notification, during the frame about to run.
    void appPaused(bool paused, std::int64_t framesBefore);
    // A scene loaded by the script that drives the run, between frames: the replay loads it at the same point.
    void scene(int buildIndex, std::int64_t framesBefore);
    // Writes the frames run since the last event and closes the file; false when a write failed.
    bool finish(std::int64_t framesRun);

  private:
    void catchUp(std::int64_t framesBefore);
    void write(ScriptCommand command, const std::vector<std::string>& args = {});
    std::ofstream out_;
    std::string path_;
    std::int64_t written_ = 0;  // frames the script has waited so far
};

}  // namespace korvalo
