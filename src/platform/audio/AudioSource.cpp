#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioVoice.h"

namespace korvalo {
namespace {
// One-shot effects share a small pool of voices per source, so overlapping kicks do not cut each other off.
constexpr std::size_t kOneShotVoices = 4;
}  // namespace

AudioSource::AudioSource() = default;

// A copy (from a template) gets voices of its own when it first plays.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      playOnStart(other.playOnStart),
      mute(other.mute) {}

AudioSource::~AudioSource() {
    if (voice_) voice_->stop();
    for (auto& v : oneShots_) v->stop();
}

void AudioSource::syncVoice() const {
    if (!voice_) return;
    voice_->setVolume(mute ? 0.0f : volume);
    voice_->setPitch(pitch);
    voice_->setLoop(loop);
}

void AudioSource::play() {
    if (clip.empty()) return;
    if (!voice_) voice_ = AudioVoice::create();
    if (loadedClip_ != clip) {
        voice_->setClip(AudioLibrary::instance().get(clip));
        loadedClip_ = clip;
    }
    syncVoice();
    voice_->play();
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (clipName.empty()) return;
    std::shared_ptr<AudioVoice> voice;
    for (auto& v : oneShots_)
        if (!v->isPlaying()) voice = v;
    if (!voice && oneShots_.size() < kOneShotVoices) voice = oneShots_.emplace_back(AudioVoice::create());
    // All busy: the oldest one gives way.
    if (!voice) {
        std::rotate(oneShots_.begin(), oneShots_.begin() + 1, oneShots_.end());
        voice = oneShots_.back();
    }
    voice->setClip(AudioLibrary::instance().get(clipName));
    voice->setVolume(mute ? 0.0f : volume * volumeScale);
    voice->setPitch(pitch);
    voice->setLoop(false);
    voice->play();
}

void AudioSource::pause() {
    if (voice_) voice_->pause();
}
void AudioSource::resume() {
    if (voice_) {
        syncVoice();
        voice_->resume();
    }
}
void AudioSource::stop() {
    if (voice_) voice_->stop();
}
bool AudioSource::isPlaying() const { return voice_ && voice_->isPlaying(); }
int AudioSource::timeSamples() const { return voice_ ? voice_->timeSamples() : 0; }
void AudioSource::setTimeSamples(int frame) {
    if (voice_) voice_->setTimeSamples(frame);
}

std::shared_ptr<const AudioClip> AudioSource::clipData() const {
    if (voice_ && loadedClip_ == clip) return voice_->clip();
    return clip.empty() ? nullptr : AudioLibrary::instance().get(clip);
}

void AudioSource::onStart() {
    if (playOnStart) play();
}

// Volume, pitch and loop written by game code reach the playing voice within the frame.
void AudioSource::onFrame() { syncVoice(); }

void AudioSource::onDisable() {
    if (voice_) voice_->stop();
}

void AudioSource::onDestroy() {
    if (voice_) voice_->stop();
    for (auto& v : oneShots_) v->stop();
}

}  // namespace korvalo
