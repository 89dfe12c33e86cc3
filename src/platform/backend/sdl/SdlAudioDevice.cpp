#include "platform/backend/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <dlfcn.h>

#include <string>

#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"

namespace korvalo {
namespace {

void audioCallback(void* userdata, Uint8* stream, int bytes) {
    static_cast<Mixer*>(userdata)->mix(reinterpret_cast<float*>(stream),
                                       bytes / static_cast<int>(sizeof(float) * Mixer::kChannels));
}

extern "C" void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its own complaints to standard error when a machine has no sound card ("cannot find card 0",
// a dozen lines). The game says so once in its own words, so ALSA's handler is replaced by a quiet one
// before SDL loads the library. The library stays loaded: SDL gets the same instance.
void silenceAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(ErrorHandler);
    auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(quietAlsaError);
}

class SdlAudioDevice final : public AudioDevice {
  public:
    ~SdlAudioDevice() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        if (audioInitDirect_) SDL_AudioQuit();
        if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open() {
        silenceAlsa();
        SDL_AudioSpec wanted{};
        wanted.freq = Mixer::kSampleRate;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = Mixer::kChannels;
        wanted.samples = Mixer::kBufferFrames;
        wanted.callback = audioCallback;
        wanted.userdata = &Mixer::instance();
        SDL_AudioSpec obtained{};

        std::string reason;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            subsystemStarted_ = true;
            // No changes allowed: SDL converts to the device's own format, so the mix is always 48 kHz float
            // stereo.
            device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
            if (device_ == 0) reason = SDL_GetError();
        } else {
            reason = SDL_GetError();
        }
        if (device_ == 0) {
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
        }
        if (device_ == 0) return false;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void frameEnd(double) override {}
    bool isSilent() const override { return dummy_; }
    std::string driverName() const override {
        const char* name = SDL_GetCurrentAudioDriver();
        return name ? name : "";
    }

  private:
    SDL_AudioDeviceID device_ = 0;
    bool dummy_ = false;
    // Whether this device started SDL's audio itself (SDL_AudioInit, quit with SDL_AudioQuit) or went through
    // SDL_InitSubSystem.
    bool audioInitDirect_ = false;
    bool subsystemStarted_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> openSdlAudioDevice() {
    auto device = std::make_unique<SdlAudioDevice>();
    if (!device->open()) {
        logError("Audio: not even SDL's dummy driver started; the game runs silent");
        return nullptr;
    }
    return device;
}

}  // namespace korvalo
