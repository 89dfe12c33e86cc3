#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace korvalo {

namespace {

constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2.0f * kPi;
// Sweeps, vibrato and filter cut-offs move once per block of this many frames (0.67 ms): smooth to the ear and
// cheap, because the costly functions (pow, cos) run per block instead of per sample.
constexpr int kControlBlock = 32;

// xorshift32: small, fast and the same on every machine, so a recipe always renders the same clip.
struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    float bipolar() { return uniform() * 2.0f - 1.0f; }
};

// One note or hit of a layer: where it starts, how long its gate is, and how it differs from the layer.
struct VoiceParams {
    float start = 0.0f;
    float length = 0.1f;
    float freqScale = 1.0f;
    float gain = 1.0f;
    float pan = 0.0f;
};

struct Bus {
    int channels = 1;
    float effectTail = 0.0f;  // seconds the master echo and reverb will add past the end
    std::vector<float> data;
    size_t frames() const { return data.size() / static_cast<size_t>(channels); }
    // Grows by at least a quarter at a time: a music bus grows voice by voice, and a doubling vector would hold
    // twice the song at the moment it reallocates.
    void ensureFrames(size_t frames) {
        if (frames <= this->frames()) return;
        const size_t values = frames * static_cast<size_t>(channels);
        if (values > data.capacity()) data.reserve(std::max(values, data.capacity() + data.capacity() / 4));
        data.resize(values, 0.0f);
    }
    // Room for frames in all, allocated once, for a bus whose final length is known.
    void reserveFrames(size_t frames) { data.reserve(std::max(data.capacity(), frames * static_cast<size_t>(channels))); }
};

// sin(2 pi phase) for a phase in cycles, 0..1; within 0.1% of the true sine, a few multiplications.
inline float fastSin(float phase) {
    const float x = phase < 0.5f ? phase : phase - 1.0f;
    const float y = 8.0f * x - 16.0f * x * std::fabs(x);
    return 0.225f * (y * std::fabs(y) - y) + y;
}

// Smooths the jump of a saw or square wave over one sample on each side, which removes most of the aliasing
// that makes naive digital waves sound harsh.
inline float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float z1 = 0, z2 = 0;

    void set(FilterType type, float cutoff, float q) {
        cutoff = std::clamp(cutoff, 10.0f, 0.45f * kRate);
        const float w = kTwoPi * cutoff / kRate;
        const float cosw = std::cos(w), alpha = std::sin(w) / (2.0f * q);
        const float a0 = 1.0f + alpha;
        switch (type) {
            case FilterType::LowPass:
                b0 = b2 = (1.0f - cosw) * 0.5f / a0;
                b1 = (1.0f - cosw) / a0;
                break;
            case FilterType::HighPass:
                b0 = b2 = (1.0f + cosw) * 0.5f / a0;
                b1 = -(1.0f + cosw) / a0;
                break;
            case FilterType::BandPass:
                b0 = alpha / a0;
                b1 = 0.0f;
                b2 = -alpha / a0;
                break;
        }
        a1 = -2.0f * cosw / a0;
        a2 = (1.0f - alpha) / a0;
    }
    float process(float x) {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

float sweepAt(float from, float to, bool exponential, float u) {
    if (to < 0.0f) return from;
    u = std::clamp(u, 0.0f, 1.0f);
    return exponential ? from * std::pow(to / from, u) : from + (to - from) * u;
}

// Multiplies a voice by its envelope, segment by segment (attack, decay, sustain, release) so that each inner
// loop is a plain multiply the compiler can vectorise. gate: seconds until the release starts.
void applyEnvelope(const Envelope& env, float gate, float gain, float* data, size_t frames) {
    auto toFrames = [frames](float seconds) { return std::min(frames, static_cast<size_t>(std::max(0.0f, seconds) * kRate)); };
    const size_t attackEnd = toFrames(std::min(env.attack, gate));
    const size_t decayEnd = toFrames(std::min(env.attack + env.decay, gate));
    const size_t gateEnd = toFrames(gate);
    const size_t releaseEnd = toFrames(gate + env.release);
    const float attackStep = env.attack > 0.0f ? 1.0f / (env.attack * kRate) : 0.0f;
    const float decayStep = env.decay > 0.0f ? 1.0f / (env.decay * kRate) : 0.0f;
    size_t i = 0;
    for (; i < attackEnd; ++i) data[i] *= gain * static_cast<float>(i) * attackStep;
    const size_t decayStart = i;
    for (; i < decayEnd; ++i) {
        const float rest = 1.0f - static_cast<float>(i - decayStart) * decayStep;
        data[i] *= gain * (env.sustain + (1.0f - env.sustain) * rest * rest);
    }
    // The level the gate ends at: the sustain, or wherever attack or decay had got to when the gate closed.
    float held = env.sustain;
    if (gateEnd <= attackEnd && env.attack > 0.0f) held = static_cast<float>(gateEnd) * attackStep;
    else if (gateEnd <= decayEnd && env.decay > 0.0f) {
        const float rest = 1.0f - static_cast<float>(gateEnd - decayStart) * decayStep;
        held = env.sustain + (1.0f - env.sustain) * rest * rest;
    }
    for (; i < gateEnd; ++i) data[i] *= gain * held;
    const size_t releaseStart = i;
    const float releaseStep = env.release > 0.0f ? 1.0f / (env.release * kRate) : 0.0f;
    for (; i < releaseEnd; ++i) {
        const float rest = 1.0f - static_cast<float>(i - releaseStart) * releaseStep;
        data[i] *= gain * held * rest * rest;
    }
    for (; i < frames; ++i) data[i] = 0.0f;
}

struct Scratch {
    std::vector<float> wave, filtered, formant;
};

// Writes the raw oscillator of one voice into out (frames values).
void oscillate(const LayerDef& layer, const VoiceParams& voice, std::vector<float>& out, size_t frames, Rng& rng) {
    out.assign(frames, 0.0f);
    const float sweepTime = layer.sweepTime > 0.0f ? layer.sweepTime : voice.length + layer.env.release;
    const int unison = layer.unison;
    const float unisonGain = 1.0f / std::sqrt(static_cast<float>(unison));
    for (int u = 0; u < unison; ++u) {
        const float cents = unison == 1 ? 0.0f : layer.detuneCents * (2.0f * u / (unison - 1) - 1.0f);
        const float detune = std::pow(2.0f, cents / 1200.0f);
        float phase = unison == 1 ? 0.0f : rng.uniform();
        float held = rng.bipolar(), target = rng.bipolar();
        float pink[3] = {0, 0, 0};
        float brown = 0.0f;
        for (size_t block = 0; block < frames; block += kControlBlock) {
            const float t = static_cast<float>(block) / kRate;
            float f = sweepAt(layer.freq, layer.freqEnd, layer.expSweep, t / sweepTime) * voice.freqScale * detune;
            if (layer.vibrato.depth > 0.0f) f *= 1.0f + layer.vibrato.depth * fastSin(std::fmod(layer.vibrato.rate * t, 1.0f));
            const float dt = std::min(f / kRate, 0.5f);
            const size_t end = std::min(frames, block + kControlBlock);
            float* o = out.data();
            switch (layer.wave) {
                case Wave::Sine:
                    for (size_t i = block; i < end; ++i, phase += dt) {
                        if (phase >= 1.0f) phase -= 1.0f;
                        o[i] += unisonGain * fastSin(phase);
                    }
                    break;
                case Wave::Square:
                    for (size_t i = block; i < end; ++i, phase += dt) {
                        if (phase >= 1.0f) phase -= 1.0f;
                        float shifted = phase + 1.0f - layer.duty;
                        if (shifted >= 1.0f) shifted -= 1.0f;
                        const float s = (phase < layer.duty ? 1.0f : -1.0f) + polyBlep(phase, dt) - polyBlep(shifted, dt);
                        o[i] += unisonGain * s;
                    }
                    break;
                case Wave::Saw:
                    for (size_t i = block; i < end; ++i, phase += dt) {
                        if (phase >= 1.0f) phase -= 1.0f;
                        o[i] += unisonGain * (2.0f * phase - 1.0f - polyBlep(phase, dt));
                    }
                    break;
                case Wave::Triangle:
                    for (size_t i = block; i < end; ++i, phase += dt) {
                        if (phase >= 1.0f) phase -= 1.0f;
                        o[i] += unisonGain * (4.0f * std::fabs(phase - 0.5f) - 1.0f);
                    }
                    break;
                case Wave::Noise:
                    if (layer.noiseHeld) {
                        // Random values at the layer's frequency, joined by straight lines: rumble when low, hiss when high.
                        for (size_t i = block; i < end; ++i, phase += dt) {
                            if (phase >= 1.0f) {
                                phase -= 1.0f;
                                held = target;
                                target = rng.bipolar();
                            }
                            o[i] += unisonGain * (held + (target - held) * phase);
                        }
                    } else {
                        for (size_t i = block; i < end; ++i) o[i] += unisonGain * rng.bipolar();
                    }
                    break;
                case Wave::Pink:
                    // Paul Kellet's economy pink filter: -3 dB per octave, softer than white noise.
                    for (size_t i = block; i < end; ++i) {
                        const float white = rng.bipolar();
                        pink[0] = 0.99765f * pink[0] + white * 0.0990460f;
                        pink[1] = 0.96300f * pink[1] + white * 0.2965164f;
                        pink[2] = 0.57000f * pink[2] + white * 1.0526913f;
                        o[i] += unisonGain * 0.25f * (pink[0] + pink[1] + pink[2] + white * 0.1848f);
                    }
                    break;
                case Wave::Brown:
                    for (size_t i = block; i < end; ++i) {
                        brown = (brown + 0.02f * rng.bipolar()) / 1.02f;
                        o[i] += unisonGain * 3.5f * brown;
                    }
                    break;
            }
        }
    }
}

// Filters frames values of data in place; stride: distance between them (the channel count, to filter one
// channel of an interleaved bus without copying it out).
void applyFilter(const FilterDef& filter, float* data, size_t frames, float duration, size_t stride = 1) {
    if (filter.onePole) {
        float state = 0.0f;
        for (size_t block = 0; block < frames; block += kControlBlock) {
            const float t = static_cast<float>(block) / kRate;
            const float cutoff = std::clamp(sweepAt(filter.cutoff, filter.cutoffEnd, true, t / duration), 10.0f, 0.45f * kRate);
            const float a = 1.0f - std::exp(-kTwoPi * cutoff / kRate);
            const size_t end = std::min(frames, block + kControlBlock);
            for (size_t i = block; i < end; ++i) {
                float& x = data[i * stride];
                state += a * (x - state);
                x = filter.type == FilterType::LowPass ? state : x - state;
            }
        }
        return;
    }
    Biquad biquad;
    for (size_t block = 0; block < frames; block += kControlBlock) {
        const float t = static_cast<float>(block) / kRate;
        if (block == 0 || filter.cutoffEnd > 0.0f)
            biquad.set(filter.type, sweepAt(filter.cutoff, filter.cutoffEnd, true, t / duration), filter.q);
        const size_t end = std::min(frames, block + kControlBlock);
        for (size_t i = block; i < end; ++i) data[i * stride] = biquad.process(data[i * stride]);
    }
}

// Parallel band-passes at vowel formants, morphing towards formantsEnd over the voice: a buzzing saw through them
// sounds like a voice saying "a", "o" or "ee".
void applyFormants(const LayerDef& layer, std::vector<float>& data, size_t frames, float duration, Scratch& scratch) {
    scratch.formant.assign(frames, 0.0f);
    for (size_t k = 0; k < layer.formants.size(); ++k) {
        const Formant& from = layer.formants[k];
        const Formant& to = layer.formantsEnd.empty() ? from : layer.formantsEnd[k];
        Biquad biquad;
        for (size_t block = 0; block < frames; block += kControlBlock) {
            const float u = std::clamp(static_cast<float>(block) / kRate / duration, 0.0f, 1.0f);
            biquad.set(FilterType::BandPass, from.freq + (to.freq - from.freq) * u, from.q + (to.q - from.q) * u);
            const float gain = from.gain + (to.gain - from.gain) * u;
            const size_t end = std::min(frames, block + kControlBlock);
            for (size_t i = block; i < end; ++i) scratch.formant[i] += gain * biquad.process(data[i]);
        }
    }
    data.swap(scratch.formant);
}

// A smooth random curve 0..1 with a new target rate times a second: a crowd swelling and ebbing.
void applyWobble(const Modulation& wobble, float* data, size_t frames, Rng& rng) {
    const size_t segment = std::max<size_t>(1, static_cast<size_t>(kRate / wobble.rate));
    float from = rng.uniform(), to = rng.uniform();
    for (size_t i = 0; i < frames; ++i) {
        const size_t inSegment = i % segment;
        if (inSegment == 0 && i > 0) {
            from = to;
            to = rng.uniform();
        }
        const float u = static_cast<float>(inSegment) / static_cast<float>(segment);
        const float smooth = u * u * (3.0f - 2.0f * u);
        data[i] *= 1.0f - wobble.depth * (from + (to - from) * smooth);
    }
}

void renderVoice(const LayerDef& layer, const VoiceParams& voice, Bus& bus, Rng& rng, Scratch& scratch) {
    const float duration = voice.length + layer.env.release;
    const auto frames = static_cast<size_t>(duration * kRate);
    if (frames == 0) return;
    oscillate(layer, voice, scratch.wave, frames, rng);
    if (!layer.formants.empty()) applyFormants(layer, scratch.wave, frames, duration, scratch);
    float* data = scratch.wave.data();
    for (const FilterDef& filter : layer.filters) applyFilter(filter, data, frames, duration);

    applyEnvelope(layer.env, voice.length, voice.gain, data, frames);
    if (layer.tremolo.depth > 0.0f) {
        // Starts at the quiet point of the swell so that the voice fades in with it.
        float phase = 0.75f;
        const float step = layer.tremolo.rate / kRate;
        for (size_t i = 0; i < frames; ++i, phase += step) {
            if (phase >= 1.0f) phase -= 1.0f;
            data[i] *= 1.0f - layer.tremolo.depth * (0.5f + 0.5f * fastSin(phase));
        }
    }
    if (layer.wobble.depth > 0.0f && layer.wobble.rate > 0.0f) applyWobble(layer.wobble, data, frames, rng);
    if (layer.drive > 0.0f) {
        const float norm = 1.0f / std::tanh(layer.drive);
        for (size_t i = 0; i < frames; ++i) data[i] = std::tanh(layer.drive * data[i]) * norm;
    }

    const auto offset = static_cast<size_t>(voice.start * kRate);
    bus.ensureFrames(offset + frames);
    float* out = bus.data.data();
    if (bus.channels == 1) {
        for (size_t i = 0; i < frames; ++i) out[offset + i] += data[i];
    } else {
        const float angle = (std::clamp(voice.pan, -1.0f, 1.0f) + 1.0f) * kPi * 0.25f;
        const float left = std::cos(angle) * 1.41421356f, right = std::sin(angle) * 1.41421356f;
        for (size_t i = 0; i < frames; ++i) {
            out[2 * (offset + i)] += left * data[i];
            out[2 * (offset + i) + 1] += right * data[i];
        }
    }
}

void renderLayer(const LayerDef& layer, const VoiceParams& base, Bus& bus, Rng& rng, Scratch& scratch) {
    const Repeat& repeat = layer.repeat;
    for (int k = 0; k < repeat.count; ++k) {
        VoiceParams voice = base;
        if (repeat.count > 1 || repeat.spread > 0.0f) {
            voice.start += repeat.every * k + repeat.spread * rng.uniform();
            voice.freqScale *= 1.0f + repeat.freqJitter * rng.bipolar();
            voice.gain *= 1.0f - repeat.gainJitter * rng.uniform();
            voice.length *= 1.0f + repeat.lengthJitter * rng.bipolar();
            voice.pan += repeat.panJitter * rng.bipolar();
        }
        renderVoice(layer, voice, bus, rng, scratch);
    }
}

void renderMusic(const Music& music, Bus& bus, Rng& rng, Scratch& scratch) {
    const int songSteps = music.songSteps;
    const float stepSeconds = music.stepSeconds;
    // The song and the master effects' tails in one allocation; notes ringing past the end add short releases.
    bus.reserveFrames(static_cast<size_t>((music.seconds() + 0.5f + bus.effectTail) * kRate));
    for (const Track& track : music.tracks) {
        if (track.steps.empty()) continue;
        const LayerDef& layer = music.instruments.at(track.instrument);
        // The play list repeats until the song is full; a note may be held across the end of a pattern.
        for (int s = 0; s < songSteps; ++s) {
            const Step& step = track.steps[static_cast<size_t>(s) % track.steps.size()];
            if (step.kind != Step::Notes) continue;
            int held = 1;
            while (s + held < songSteps &&
                   track.steps[static_cast<size_t>(s + held) % track.steps.size()].kind == Step::Hold)
                ++held;
            VoiceParams voice;
            voice.start = stepSeconds * (static_cast<float>(s) + (s % 2 == 1 ? music.swing : 0.0f));
            voice.length = layer.hasLength ? layer.length : stepSeconds * (static_cast<float>(held) - 1.0f + music.gate);
            voice.gain = layer.gain * track.gain * step.velocity;
            voice.pan = track.pan;
            if (step.freqs.empty()) {
                voice.freqScale = track.transpose;
                renderLayer(layer, voice, bus, rng, scratch);
            }
            for (float f : step.freqs) {
                voice.freqScale = f * track.transpose / layer.freq;
                renderLayer(layer, voice, bus, rng, scratch);
            }
        }
    }
}

// Seconds the echo rings on past the end: until its repeats have fallen by 60 dB, at most 4 s.
float echoTail(const Echo& echo) {
    const float repeats = echo.feedback > 0.0f ? std::ceil(std::log(0.001f) / std::log(echo.feedback)) : 1.0f;
    return std::min(repeats * echo.delay, 4.0f);
}

float reverbTail(const Reverb& reverb) { return 0.3f + 2.5f * reverb.size; }

// The master echo: a damped delay line, kept from one block of frames to the next so that a sound can pass
// through it a block at a time.
class EchoLine {
public:
    EchoLine(const Echo& echo, int channels)
        : echo_(echo),
          channels_(static_cast<size_t>(channels)),
          pingPong_(echo.pingPong && channels == 2),
          delayFrames_(static_cast<size_t>(echo.delay * kRate)),
          line_(delayFrames_ * channels_, 0.0f),
          lowpass_(channels_, 0.0f) {}

    // Passes count interleaved frames through the echo, in place.
    void process(float* frames, size_t count) {
        const float feedback = echo_.feedback, mix = echo_.mix, damp = echo_.damp;
        const size_t channels = channels_;
        for (size_t i = 0; i < count; ++i) {
            float delayed[2] = {0, 0};
            for (size_t c = 0; c < channels; ++c) {
                float& state = lowpass_[c];
                state += (1.0f - damp) * (line_[cursor_ * channels + c] - state);
                delayed[c] = state;
            }
            for (size_t c = 0; c < channels; ++c) {
                float& sample = frames[i * channels + c];
                const float fed = delayed[pingPong_ ? 1 - c : c];
                line_[cursor_ * channels + c] = sample + feedback * fed;
                sample += mix * delayed[c];
            }
            cursor_ = cursor_ + 1 == delayFrames_ ? 0 : cursor_ + 1;
        }
    }

private:
    Echo echo_;
    size_t channels_;
    bool pingPong_;
    size_t delayFrames_;
    std::vector<float> line_;
    std::vector<float> lowpass_;
    size_t cursor_ = 0;
};

// A small Schroeder reverb (four damped combs into two all-passes per channel, the right channel slightly longer
// for width): a room around the sound for a few operations a sample. Its filters keep their state from one block
// of frames to the next.
class ReverbRoom {
public:
    ReverbRoom(const Reverb& reverb, int channels) : reverb_(reverb), channels_(static_cast<size_t>(channels)) {
        constexpr size_t kCombs[4] = {1214, 1293, 1390, 1476};
        constexpr size_t kAllPasses[2] = {605, 480};
        for (size_t c = 0; c < channels_; ++c) {
            const size_t spread = c * 25;
            Channel& channel = perChannel_[c];
            for (size_t k = 0; k < 4; ++k) channel.combs[k].values.assign(kCombs[k] + spread, 0.0f);
            for (size_t k = 0; k < 2; ++k) channel.allPasses[k].values.assign(kAllPasses[k] + spread, 0.0f);
        }
    }

    // Passes count interleaved frames through the room, in place.
    void process(float* frames, size_t count) {
        // The wet signal is made a piece of frames at a time. The dry channel is read straight from the frames,
        // where a piece changes only after its wet signal is complete.
        constexpr size_t kPiece = 16384;
        wet_.resize(std::min(count, kPiece));
        const float mix = reverb_.mix, size = reverb_.size, damp = reverb_.damp;
        const size_t channels = channels_;
        for (size_t c = 0; c < channels; ++c) {
            Channel& channel = perChannel_[c];
            for (size_t begin = 0; begin < count; begin += kPiece) {
                const size_t n = std::min(kPiece, count - begin);
                float* wet = wet_.data();
                std::fill(wet, wet + n, 0.0f);
                // One pass per comb and per all-pass keeps each filter's state in registers.
                for (Line& comb : channel.combs) {
                    std::vector<float>& line = comb.values;
                    float state = comb.state;
                    size_t cursor = comb.cursor;
                    for (size_t j = 0; j < n; ++j) {
                        const float delayed = line[cursor];
                        state = delayed * (1.0f - damp) + state * damp;
                        wet[j] += delayed;
                        line[cursor] = 0.25f * frames[(begin + j) * channels + c] + state * size;
                        if (++cursor == line.size()) cursor = 0;
                    }
                    comb.state = state;
                    comb.cursor = cursor;
                }
                for (Line& allPass : channel.allPasses) {
                    std::vector<float>& line = allPass.values;
                    size_t cursor = allPass.cursor;
                    for (size_t j = 0; j < n; ++j) {
                        const float delayed = line[cursor];
                        line[cursor] = wet[j] + delayed * 0.5f;
                        wet[j] = delayed - wet[j];
                        if (++cursor == line.size()) cursor = 0;
                    }
                    allPass.cursor = cursor;
                }
                for (size_t j = 0; j < n; ++j) frames[(begin + j) * channels + c] += mix * wet[j];
            }
        }
    }

private:
    // A filter's delay line with where it stands.
    struct Line {
        std::vector<float> values;
        size_t cursor = 0;
        float state = 0.0f;  // the comb's damping
    };
    struct Channel {
        Line combs[4], allPasses[2];
    };
    Reverb reverb_;
    size_t channels_;
    Channel perChannel_[2];
    std::vector<float> wet_;
};

// Runs the master echo and reverb over the bus a block of frames at a time, and for a loop (loopFrames > 0) adds
// everything that rings on past its end back onto its start, so that the last bar runs into the first without a
// seam. A loop's tail is added on as each block of it comes out of the effects: the bus never holds it, only the
// loop and the voices ringing past it. The size of the blocks changes nothing in the sound.
void finishBus(const Recipe& recipe, Bus& bus, size_t loopFrames, size_t blockFrames) {
    const auto channels = static_cast<size_t>(bus.channels);
    const size_t mixed = bus.frames();
    size_t total = mixed;
    std::optional<EchoLine> echo;
    size_t echoed = 0;  // the echo rings on to here; the reverb's own tail comes after it
    std::optional<ReverbRoom> reverb;
    if (recipe.echo) {
        echo.emplace(*recipe.echo, bus.channels);
        total += static_cast<size_t>(echoTail(*recipe.echo) * kRate);
        echoed = total;
    }
    if (recipe.reverb) {
        reverb.emplace(*recipe.reverb, bus.channels);
        total += static_cast<size_t>(reverbTail(*recipe.reverb) * kRate);
    }
    const size_t kept = loopFrames > 0 ? std::max(mixed, std::min(loopFrames, total)) : total;
    bus.ensureFrames(kept);
    blockFrames = std::max<size_t>(1, blockFrames);
    std::vector<float> tail;  // a block of the frames past what the bus keeps, silent until the effects fill it
    for (size_t begin = 0; begin < total;) {
        const size_t count = std::min(blockFrames, (begin < kept ? kept : total) - begin);
        float* frames = bus.data.data() + begin * channels;
        if (begin >= kept) {
            tail.assign(count * channels, 0.0f);
            frames = tail.data();
        }
        if (echo && begin < echoed) echo->process(frames, std::min(count, echoed - begin));
        if (reverb) reverb->process(frames, count);
        for (size_t i = loopFrames > 0 ? std::max(begin, loopFrames) : total; i < begin + count; ++i)
            for (size_t c = 0; c < channels; ++c) bus.data[(i % loopFrames) * channels + c] += frames[(i - begin) * channels + c];
        begin += count;
    }
    if (loopFrames > 0) {
        bus.ensureFrames(loopFrames);
        bus.data.resize(loopFrames * channels);
    }
}

void removeDc(Bus& bus, bool loop) {
    const int channels = bus.channels;
    for (int c = 0; c < channels; ++c) {
        if (loop) {
            // A loop has no beginning to settle from: take out the mean of the whole cycle.
            double sum = 0.0;
            for (size_t i = 0; i < bus.frames(); ++i) sum += bus.data[i * channels + c];
            const auto mean = static_cast<float>(sum / static_cast<double>(std::max<size_t>(1, bus.frames())));
            for (size_t i = 0; i < bus.frames(); ++i) bus.data[i * channels + c] -= mean;
        } else {
            // One-pole high-pass at about 8 Hz.
            float previousIn = 0.0f, previousOut = 0.0f;
            for (size_t i = 0; i < bus.frames(); ++i) {
                float& sample = bus.data[i * channels + c];
                const float out = sample - previousIn + 0.999f * previousOut;
                previousIn = sample;
                previousOut = out;
                sample = out;
            }
        }
    }
}

}  // namespace

Loaded<ClipPtr> renderRecipe(const Recipe& recipe, const std::string& name, size_t blockFrames) {
    Bus bus;
    bus.channels = recipe.channels;
    Rng rng(recipe.seed);
    Scratch scratch;
    // A loop's effect tail is added onto its start as it comes out: the bus needs no room for it.
    if (!recipe.loop) {
        if (recipe.echo) bus.effectTail += echoTail(*recipe.echo);
        if (recipe.reverb) bus.effectTail += reverbTail(*recipe.reverb);
    }

    if (recipe.music) renderMusic(*recipe.music, bus, rng, scratch);
    for (const LayerDef& layer : recipe.layers) {
        VoiceParams voice;
        voice.start = layer.start;
        voice.length = layer.length;
        voice.gain = layer.gain;
        voice.pan = layer.pan;
        renderLayer(layer, voice, bus, rng, scratch);
    }
    if (bus.frames() > static_cast<size_t>(kMaxRecipeSeconds * kRate)) return LoadFailure{"the sound is longer than 120 s"};

    const bool loop = recipe.loop;
    const float length = recipe.length;
    for (const FilterDef& filter : recipe.filters) {
        for (int c = 0; c < bus.channels; ++c)
            applyFilter(filter, bus.data.data() + c, bus.frames(), static_cast<float>(bus.frames()) / kRate,
                        static_cast<size_t>(bus.channels));
    }
    // The voices' scratch buffers are done with; the effects' tails get their room in one allocation.
    scratch = Scratch{};
    if (bus.effectTail > 0.0f) bus.reserveFrames(bus.frames() + static_cast<size_t>(bus.effectTail * kRate) + 2);

    const auto lengthFrames = static_cast<size_t>(length * kRate);
    if (loop) {
        // A loop shorter than one frame still has one.
        finishBus(recipe, bus, std::max<size_t>(1, lengthFrames), blockFrames);
    } else {
        if (recipe.echo || recipe.reverb) finishBus(recipe, bus, 0, blockFrames);
        if (lengthFrames > 0) {
            // A sound cut short by its length fades over its last 5 ms instead of ending with a click.
            const size_t fade = std::min(lengthFrames, static_cast<size_t>(0.005f * kRate));
            const bool cut = bus.frames() > lengthFrames;
            bus.data.resize(lengthFrames * bus.channels, 0.0f);
            for (size_t i = 0; cut && i < fade; ++i)
                for (int c = 0; c < bus.channels; ++c)
                    bus.data[(lengthFrames - 1 - i) * bus.channels + c] *= static_cast<float>(i) / static_cast<float>(fade);
        }
    }
    removeDc(bus, loop);

    float peak = 0.0f;
    for (float s : bus.data) peak = std::max(peak, std::fabs(s));
    const float target = std::pow(10.0f, recipe.peakDb / 20.0f);
    if (peak > 1e-9f)
        for (float& s : bus.data) s *= target / peak;

    if (!loop && lengthFrames == 0) {
        // Effects leave long, inaudible tails: end the clip where it falls below -80 dBFS.
        size_t last = bus.data.size();
        while (last > 0 && std::fabs(bus.data[last - 1]) < 1e-4f) --last;
        size_t framesKept = std::max<size_t>(1, (last + bus.channels - 1) / bus.channels);
        bus.data.resize(framesKept * bus.channels);
    }
    auto clip = std::make_shared<AudioClip>(name, bus.channels, std::move(bus.data));
    clip->setGain(recipe.gain);
    return ClipPtr(std::move(clip));
}

Loaded<std::string> readRecipeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return LoadFailure{path + ": cannot open the recipe"};
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return LoadFailure{path + ": cannot read the recipe"};
    return text;
}

Loaded<ClipPtr> renderRecipeFile(const std::string& path, const std::string& name) {
    Loaded<std::string> text = readRecipeFile(path);
    if (!text) return LoadFailure{text.error};
    Loaded<Recipe> recipe = parseRecipe(*text, path);
    if (!recipe) return LoadFailure{recipe.error};
    Loaded<ClipPtr> clip = renderRecipe(*recipe, name);
    if (!clip) return LoadFailure{path + ": " + clip.error};
    return clip;
}

}  // namespace korvalo
