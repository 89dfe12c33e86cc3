/*
 * Turns a source's public fields and calls into work on mixer voices: one main voice, made at the
 * first play(), and a few for one-shots. A clip is requested by name and may arrive later through
 * a future, which the queries and the frame update collect. Settings reach the voices by comparing
 * the fields with what was last sent, so game code can write them freely.
 */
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
    for (auto& shot : oneShots_) shot.voice->stop();
}

void AudioSource::syncVoice() const {
    // Muting is sent as gain 0, so the volume field survives and unmuting brings it back.
    const Sent now{mute ? 0.0f : volume, pitch, loop};
    if (now == sent_) return;
    sent_ = now;
    if (voice_) {
        voice_->setVolume(now.gain);
        voice_->setPitch(now.pitch);
        voice_->setLoop(now.loop);
    }
    for (const OneShot& shot : oneShots_) {
        // An idle one-shot can be skipped because playOneShot() sets its volume and pitch again
        // before reuse.
        if (!shot.voice->isPlaying()) continue;
        shot.voice->setVolume(now.gain * shot.volumeScale);
        shot.voice->setPitch(now.pitch);
    }
}

// Callers must have a voice: it is dereferenced as soon as a request is pending. Emptying the
// future marks the clip as delivered.
void AudioSource::takePendingClip(bool wait) const {
    if (!pending_.valid()) return;
    if (!wait && pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    voice_->setClip(pending_.get());
    pending_ = {};
}

void AudioSource::play() {
    if (clip.empty()) return;
    if (!voice_) {
        voice_ = AudioVoice::create();
        // onFrame() records settings even while no voice exists, so without this reset syncVoice()
        // could find nothing changed and leave the new voice at its defaults.
        sent_.reset();
    }
    if (loadedClip_ != clip) {
        pending_ = AudioLibrary::instance().request(clip);
        // Names the clip requested, not yet delivered, so a second play() during the wait keeps
        // the same request.
        loadedClip_ = clip;
        takePendingClip(false);
    }
    syncVoice();
    if (pending_.valid()) voice_->playPending();
    else voice_->play();
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (clipName.empty()) return;
    OneShot* shot = nullptr;
    for (auto& s : oneShots_)
        if (!s.voice->isPlaying()) shot = &s;
    if (!shot && oneShots_.size() < kOneShotVoices) shot = &oneShots_.emplace_back(OneShot{AudioVoice::create(), 1});
    // All busy: the oldest one gives way.
    if (!shot) {
        // Voices A B C D become B C D A: A is reused, and the next steal takes B.
        std::rotate(oneShots_.begin(), oneShots_.begin() + 1, oneShots_.end());
        shot = &oneShots_.back();
    }
    shot->volumeScale = volumeScale;
    shot->voice->setClip(AudioLibrary::instance().get(clipName));
    // Set directly, since syncVoice() sends nothing while the source's own fields are unchanged.
    // Volume 0.5 with scale 0.6 gives 0.3.
    shot->voice->setVolume(mute ? 0.0f : volume * volumeScale);
    shot->voice->setPitch(pitch);
    shot->voice->setLoop(false);
    shot->voice->play();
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

bool AudioSource::isPlaying() const {
    if (!voice_) return false;
    takePendingClip(false);
    // A pending loop plays for ever; whether a pending one-shot sound has ended depends on its length.
    if (pending_.valid() && !voice_->loop() && voice_->isPlaying()) takePendingClip(true);
    return voice_->isPlaying();
}

int AudioSource::timeSamples() const {
    if (!voice_) return 0;
    takePendingClip(true);
    return voice_->timeSamples();
}

void AudioSource::setTimeSamples(int frame) {
    if (!voice_) return;
    // The voice ignores a seek while it has no clip, so the wait must come first.
    takePendingClip(true);
    voice_->setTimeSamples(frame);
}

std::shared_ptr<const AudioClip> AudioSource::clipData() const {
    if (voice_ && loadedClip_ == clip) {
        takePendingClip(true);
        return voice_->clip();
    }
    return clip.empty() ? nullptr : AudioLibrary::instance().get(clip);
}

std::shared_ptr<const AudioClip> AudioSource::playingClip() const {
    if (!voice_) return nullptr;
    takePendingClip(true);
    return voice_->clip();
}

void AudioSource::onStart() {
    if (playOnStart) play();
}

// Volume, mute, pitch and loop written by game code reach the playing voices within the frame.
void AudioSource::onFrame() {
    if (voice_) takePendingClip(false);
    syncVoice();
}

// One-shots are left to ring out here; onDestroy() stops them too.
void AudioSource::onDisable() {
    if (voice_) voice_->stop();
}

void AudioSource::onDestroy() {
    if (voice_) voice_->stop();
    for (auto& shot : oneShots_) shot.voice->stop();
}

}  // namespace korvalo
