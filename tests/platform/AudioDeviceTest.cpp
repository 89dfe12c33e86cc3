// The mixer on real SDL drivers: the disk driver records what a player would hear, and a driver that cannot
// start falls back to silence with one line in the log.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/audio/AudioVoice.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Synth.h"
#include "platform/backend/headless/SilentAudioDevice.h"
#include "platform/backend/sdl/SdlAudioDevice.h"
#include "platform/core/Log.h"

using namespace korvalo;

namespace {

// Waits (in real time, a few seconds at most) until the voice has finished on the audio thread.
bool waitUntilStopped(const AudioVoice& voice) {
    // A thousand polls of 10 ms bound the wait at roughly ten seconds, so a stuck voice fails the
    // test instead of hanging it.
    for (int i = 0; i < 1000 && voice.isPlaying(); ++i) SDL_Delay(10);
    return !voice.isPlaying();
}

std::vector<float> readFloats(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The division drops an incomplete value at the end: 10 bytes give 2 floats, and the copy
    // below takes only those 8 bytes.
    std::vector<float> values(bytes.size() / sizeof(float));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

TEST(AudioDevice, DiskDriverWritesTheMixAsFloatStereo) {
    // The process id keeps test runs going on at the same time from writing to one file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("korvalo-audio-" + std::to_string(getpid()) + ".raw")).string();
    // SDL reads both variables while it opens the device, so they must be set before
    // openSdlAudioDevice().
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);

    const Loaded<Recipe> recipe = parseRecipe(R"({
        "layers": [ { "wave": "triangle", "freq": "A4", "length": 0.25,
                      "env": { "attack": 0.01, "decay": 0.05, "sustain": 0.7, "release": 0.05 } } ] })", "tone.json");
    ASSERT_TRUE(recipe) << recipe.error;
    const ClipPtr clip = *renderRecipe(*recipe, "tone");
    std::unique_ptr<AudioDevice> device = openSdlAudioDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->driverName(), "disk");
    EXPECT_FALSE(device->isSilent());
    {
        AudioVoice voice;
        voice.setClip(clip);
        // This sets the peak expected in the recording: 0.5 x 10^(-1/20), about 0.446.
        voice.setVolume(0.5f);
        voice.play();
        EXPECT_TRUE(waitUntilStopped(voice)) << "the audio thread moves the voice to its end";
    }
    // Closing the device stops the audio thread and closes the file, so the recording is complete
    // before it is read.
    device.reset();

    const std::vector<float> written = readFloats(path);
    std::filesystem::remove(path);
    // The clip is mono but the device writes stereo, hence two values a frame. The file may be
    // longer, since the device also writes silence around the tone.
    ASSERT_GE(written.size(), static_cast<size_t>(clip->frames() * 2));
    double sumSquares = 0.0, peak = 0.0, channelDifference = 0.0;
    for (size_t i = 0; i + 1 < written.size(); i += 2) {
        sumSquares += written[i] * written[i];
        peak = std::max(peak, static_cast<double>(std::fabs(written[i])));
        channelDifference = std::max(channelDifference, static_cast<double>(std::fabs(written[i] - written[i + 1])));
    }
    // Only left values were summed, one for each stereo frame, so the divisor is half the number
    // of values.
    const double rms = std::sqrt(sumSquares / (written.size() / 2.0));
    EXPECT_GT(rms, 0.01) << "the tone is audible in the recording";
    // Half volume of a clip normalised to -1 dBFS.
    EXPECT_NEAR(peak, 0.5 * std::pow(10.0, -1.0 / 20.0), 0.02);
    EXPECT_LT(channelDifference, 1e-6) << "a mono clip plays on both channels";
    // Later tests in this process would otherwise open the disk driver as well.
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

TEST(AudioDevice, UnusableDriverFallsBackToSilentDummyWithOneInfoLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    clearLogRing();
    std::unique_ptr<AudioDevice> device = openSdlAudioDevice();
    ASSERT_TRUE(device) << "the dummy driver runs the mix";
    EXPECT_TRUE(device->isSilent());
    EXPECT_EQ(device->driverName(), "dummy");
    const std::vector<std::string> lines = recentLogLines();
    // Stops the test here if the log is empty, because the next check reads lines[0].
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("info: Audio: no sound device", 0), 0u) << lines[0];
    // A machine without sound is a normal condition, so the fallback is logged as information and
    // must not count as an error.
    EXPECT_EQ(loggedErrorCount(), 0);

    // Silent, yet voices play out in real time as they would with sound.
    AudioVoice voice;
    voice.setClip(AudioClip::silent("quiet", 0.1f));
    voice.play();
    // Nothing here calls frameEnd(): the dummy driver's own audio thread has to carry the voice to
    // its end.
    EXPECT_TRUE(waitUntilStopped(voice));
    device.reset();
    unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioDevice, TheSilentDeviceMovesVoicesWithTheFrameClockAndLogsNothing) {
    clearLogRing();
    std::unique_ptr<AudioDevice> device = openSilentAudioDevice();
    EXPECT_TRUE(device->isSilent());
    AudioVoice voice;
    voice.setClip(AudioClip::silent("quiet", 0.1f));
    voice.play();
    // This device has no thread of its own, so the voice moves only in these calls. At 800 audio
    // frames a call, five reach 4000 of the clip's 4800.
    for (int frame = 0; frame < 5; ++frame) device->frameEnd(1.0 / 60);
    EXPECT_TRUE(voice.isPlaying()) << "five frames are less than the clip's 0.1 s";
    // The sixth call lands exactly on 4800, so a voice must stop on reaching the end, not only
    // after passing it.
    device->frameEnd(1.0 / 60);
    EXPECT_FALSE(voice.isPlaying()) << "the sixth frame reaches its end";
    EXPECT_TRUE(recentLogLines().empty());
}

}  // namespace
