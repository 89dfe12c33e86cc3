#include "platform/audio/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioVoice.h"
#include "platform/core/Log.h"

namespace korvalo {

namespace {

// Above this level the mix bends smoothly towards full scale instead of being cut off.
constexpr float kLimitKnee = 0.75f;

float softLimit(float x) {
    const float magnitude = std::fabs(x);
    if (magnitude <= kLimitKnee) return x;
    const float headroom = 1.0f - kLimitKnee;
    const float bent = kLimitKnee + headroom * std::tanh((magnitude - kLimitKnee) / headroom);
    return x < 0 ? -bent : bent;
}

void audioCallback(void* userdata, Uint8* stream, int bytes) {
    static_cast<Mixer*>(userdata)->mix(reinterpret_cast<float*>(stream),
                                       bytes / static_cast<int>(sizeof(float) * Mixer::kChannels));
}

}  // namespace

Mixer& Mixer::instance() {
    static Mixer* mixer = new Mixer();
    return *mixer;
}

bool Mixer::open(bool headless) {
    close();
    headless_ = headless;
    if (headless) return false;

    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kChannels;
    wanted.samples = kBufferFrames;
    wanted.callback = audioCallback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};

    std::string reason;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        subsystemStarted_ = true;
        // No changes allowed: SDL converts to the device's own format, so the mix is always 48 kHz float stereo.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device_ == 0) reason = SDL_GetError();
    } else {
        reason = SDL_GetError();
    }
    if (device_ == 0) {
        // With no sound card SDL settles on ALSA, which then opens no device. The dummy driver keeps the audio
        // thread (and so the voices) running in real time without sound.
        if (subsystemStarted_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            subsystemStarted_ = false;
        }
        if (SDL_AudioInit("dummy") == 0) {
            audioInitDirect_ = true;
            device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        }
        dummy_ = true;
        logInfo("Audio: no sound device (" + (reason.empty() ? std::string("unknown reason") : reason) +
                "); the game runs silent");
        if (device_ == 0 && audioInitDirect_) {
            SDL_AudioQuit();
            audioInitDirect_ = false;
        }
    }
    if (device_ == 0) return false;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Mixer::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (audioInitDirect_) SDL_AudioQuit();
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioInitDirect_ = false;
    subsystemStarted_ = false;
    dummy_ = false;
    headless_ = true;
}

bool Mixer::hasDevice() const { return device_ != 0; }

bool Mixer::isSilent() const { return device_ == 0 || dummy_; }

std::string Mixer::driverName() const {
    if (device_ == 0) return {};
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

void Mixer::advance(double seconds) {
    if (device_ != 0 || !(seconds > 0)) return;
    std::lock_guard guard(mutex_);
    pendingFrames_ += seconds * kSampleRate;
    // A frame of 1/60 s is 800 frames; the small allowance keeps float rounding from taking 799 of them.
    const auto whole = static_cast<int64_t>(std::floor(pendingFrames_ + 1e-6));
    if (whole <= 0) return;
    pendingFrames_ = std::max(0.0, pendingFrames_ - static_cast<double>(whole));
    for (AudioVoice* voice : voices_) voice->skip(whole);
}

void Mixer::setMasterVolume(float volume) {
    std::lock_guard guard(mutex_);
    masterVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

float Mixer::masterVolume() const {
    std::lock_guard guard(mutex_);
    return masterVolume_;
}

int Mixer::voiceCount() const {
    std::lock_guard guard(mutex_);
    return static_cast<int>(voices_.size());
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.0f);
    {
        std::lock_guard guard(mutex_);
        for (AudioVoice* voice : voices_) voice->mixInto(out, frames, voice->volume_ * masterVolume_);
    }
    for (int i = 0; i < frames * kChannels; ++i) out[i] = softLimit(out[i]);
}

void Mixer::add(AudioVoice* voice) {
    std::lock_guard guard(mutex_);
    voices_.push_back(voice);
}

void Mixer::remove(AudioVoice* voice) {
    std::lock_guard guard(mutex_);
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

}  // namespace korvalo
