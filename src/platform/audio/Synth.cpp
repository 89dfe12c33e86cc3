#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <iterator>
#include <sstream>
#include <vector>

namespace korvalo {

namespace {

using json = nlohmann::json;

constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2.0f * kPi;
// Sweeps, vibrato and filter cut-offs move once per block of this many frames (0.67 ms): smooth to the ear and
// cheap, because the costly functions (pow, cos) run per block instead of per sample.
constexpr int kControlBlock = 32;
// No recipe makes a clip longer than this; a larger value is a typing error, not a sound.
constexpr float kMaxSeconds = 120.0f;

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

enum class Wave { Sine, Square, Saw, Triangle, Noise, Pink, Brown };
enum class FilterType { LowPass, HighPass, BandPass };

struct FilterDef {
    FilterType type = FilterType::LowPass;
    bool onePole = false;
    float cutoff = 1000.0f;
    float cutoffEnd = -1.0f;  // negative: no sweep
    float q = 0.7071f;
};

struct Envelope {
    float attack = 0.002f, decay = 0.0f, sustain = 1.0f, release = 0.01f;
};

struct Formant {
    float freq, q, gain;
};

struct Modulation {
    float rate = 0.0f, depth = 0.0f;
};

struct Repeat {
    int count = 1;
    float every = 0.0f, spread = 0.0f;
    float freqJitter = 0.0f, gainJitter = 0.0f, lengthJitter = 0.0f, panJitter = 0.0f;
};

struct LayerDef {
    Wave wave = Wave::Sine;
    float freq = 440.0f;
    float freqEnd = -1.0f;  // negative: no sweep
    bool expSweep = true;
    float sweepTime = -1.0f;  // negative: over the whole layer
    bool noiseHeld = false;   // noise with a "freq": random values held and joined at that rate
    float duty = 0.5f;
    Modulation vibrato;
    int unison = 1;
    float detuneCents = 0.0f;
    float start = 0.0f;
    float length = 0.1f;
    bool hasLength = false;
    float gain = 1.0f;
    float pan = 0.0f;
    Envelope env;
    std::vector<FilterDef> filters;
    std::vector<Formant> formants, formantsEnd;
    float drive = 0.0f;
    Modulation tremolo, wobble;
    Repeat repeat;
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

float number(const json& j, const char* key, float fallback, float low, float high) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) throw RecipeError(std::string("'") + key + "' must be a number");
    const float value = it->get<float>();
    if (!std::isfinite(value) || value < low || value > high) {
        std::ostringstream message;
        message << "'" << key << "' is " << value << ", expected " << low << " to " << high;
        throw RecipeError(message.str());
    }
    return value;
}

float frequencyValue(const json& value, const char* key) {
    float f = value.is_string() ? noteFrequency(value.get<std::string>()) : value.is_number() ? value.get<float>() : -1.0f;
    if (!(f > 0.0f && f <= 24000.0f))
        throw RecipeError(std::string("'") + key + "' must be a frequency in Hz (0 to 24000) or a note name");
    return f;
}

float frequency(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return it == j.end() ? fallback : frequencyValue(*it, key);
}

const json& objectAt(const json& j, const char* key) {
    // Never destroyed: workers may still be rendering while the program's statics go.
    static const json& empty = *new json(json::object());
    auto it = j.find(key);
    if (it == j.end()) return empty;
    if (!it->is_object()) throw RecipeError(std::string("'") + key + "' must be an object");
    return *it;
}

Wave parseWave(const std::string& name) {
    if (name == "sine") return Wave::Sine;
    if (name == "square") return Wave::Square;
    if (name == "saw") return Wave::Saw;
    if (name == "triangle") return Wave::Triangle;
    if (name == "noise") return Wave::Noise;
    if (name == "pink") return Wave::Pink;
    if (name == "brown") return Wave::Brown;
    throw RecipeError("unknown wave '" + name + "' (sine, square, saw, triangle, noise, pink, brown)");
}

FilterDef parseFilter(const json& j) {
    if (!j.is_object()) throw RecipeError("a filter must be an object");
    FilterDef filter;
    const std::string type = j.value("type", std::string("lowpass"));
    if (type == "lowpass") filter.type = FilterType::LowPass;
    else if (type == "highpass") filter.type = FilterType::HighPass;
    else if (type == "bandpass") filter.type = FilterType::BandPass;
    else throw RecipeError("unknown filter type '" + type + "' (lowpass, highpass, bandpass)");
    filter.onePole = j.value("poles", 2) == 1;
    if (filter.onePole && filter.type == FilterType::BandPass) throw RecipeError("a band-pass filter needs 2 poles");
    filter.cutoff = frequency(j, "cutoff", 1000.0f);
    filter.cutoffEnd = frequency(j, "cutoffEnd", -1.0f);
    filter.q = number(j, "q", 0.7071f, 0.1f, 40.0f);
    return filter;
}

std::vector<FilterDef> parseFilters(const json& j) {
    std::vector<FilterDef> filters;
    auto it = j.find("filter");
    if (it == j.end()) return filters;
    if (it->is_array()) {
        for (const json& f : *it) filters.push_back(parseFilter(f));
    } else {
        filters.push_back(parseFilter(*it));
    }
    return filters;
}

std::vector<Formant> parseFormants(const json& j, const char* key) {
    std::vector<Formant> formants;
    auto it = j.find(key);
    if (it == j.end()) return formants;
    if (!it->is_array()) throw RecipeError(std::string("'") + key + "' must be a list of [freq, q, gain]");
    for (const json& f : *it) {
        if (!f.is_array() || f.size() != 3 || !f[1].is_number() || !f[2].is_number())
            throw RecipeError(std::string("each entry of '") + key + "' must be [freq, q, gain]");
        formants.push_back({frequencyValue(f[0], key), std::clamp(f[1].get<float>(), 0.5f, 40.0f), f[2].get<float>()});
    }
    return formants;
}

Modulation parseModulation(const json& j, const char* key, float maxRate) {
    const json& m = objectAt(j, key);
    return {number(m, "rate", 0.0f, 0.0f, maxRate), number(m, "depth", 0.0f, 0.0f, 1.0f)};
}

LayerDef parseLayer(const json& j) {
    if (!j.is_object()) throw RecipeError("a layer must be an object");
    LayerDef layer;
    layer.wave = parseWave(j.value("wave", std::string("sine")));
    layer.noiseHeld = j.contains("freq");
    layer.freq = frequency(j, "freq", 440.0f);
    layer.freqEnd = frequency(j, "freqEnd", -1.0f);
    const std::string sweep = j.value("sweep", std::string("exp"));
    if (sweep != "exp" && sweep != "linear") throw RecipeError("unknown sweep '" + sweep + "' (exp, linear)");
    layer.expSweep = sweep == "exp";
    layer.sweepTime = number(j, "sweepTime", -1.0f, 0.0f, kMaxSeconds);
    layer.duty = number(j, "duty", 0.5f, 0.01f, 0.99f);
    layer.vibrato = parseModulation(j, "vibrato", 40.0f);
    layer.unison = static_cast<int>(number(j, "unison", 1.0f, 1.0f, 8.0f));
    layer.detuneCents = number(j, "detune", 0.0f, 0.0f, 100.0f);
    layer.start = number(j, "start", 0.0f, 0.0f, kMaxSeconds);
    layer.hasLength = j.contains("length");
    layer.length = number(j, "length", 0.1f, 0.0f, kMaxSeconds);
    layer.gain = number(j, "gain", 1.0f, 0.0f, 16.0f);
    layer.pan = number(j, "pan", 0.0f, -1.0f, 1.0f);
    const json& env = objectAt(j, "env");
    layer.env.attack = number(env, "attack", 0.002f, 0.0f, kMaxSeconds);
    layer.env.decay = number(env, "decay", 0.0f, 0.0f, kMaxSeconds);
    layer.env.sustain = number(env, "sustain", 1.0f, 0.0f, 1.0f);
    layer.env.release = number(env, "release", 0.01f, 0.0f, kMaxSeconds);
    layer.filters = parseFilters(j);
    layer.formants = parseFormants(j, "formants");
    layer.formantsEnd = parseFormants(j, "formantsEnd");
    if (!layer.formantsEnd.empty() && layer.formantsEnd.size() != layer.formants.size())
        throw RecipeError("'formantsEnd' must have as many entries as 'formants'");
    layer.drive = number(j, "drive", 0.0f, 0.0f, 20.0f);
    layer.tremolo = parseModulation(j, "tremolo", 100.0f);
    layer.wobble = parseModulation(j, "wobble", 100.0f);
    const json& repeat = objectAt(j, "repeat");
    layer.repeat.count = static_cast<int>(number(repeat, "count", 1.0f, 1.0f, 2000.0f));
    layer.repeat.every = number(repeat, "every", 0.0f, 0.0f, kMaxSeconds);
    layer.repeat.spread = number(repeat, "spread", 0.0f, 0.0f, kMaxSeconds);
    layer.repeat.freqJitter = number(repeat, "freqJitter", 0.0f, 0.0f, 0.95f);
    layer.repeat.gainJitter = number(repeat, "gainJitter", 0.0f, 0.0f, 1.0f);
    layer.repeat.lengthJitter = number(repeat, "lengthJitter", 0.0f, 0.0f, 0.95f);
    layer.repeat.panJitter = number(repeat, "panJitter", 0.0f, 0.0f, 2.0f);
    return layer;
}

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

struct Step {
    enum Kind { Rest, Hold, Notes } kind = Rest;
    std::vector<float> freqs;  // empty with Notes: a hit at the instrument's own pitch
    float velocity = 0.8f;
};

std::vector<Step> parsePattern(const std::string& text, const std::string& name) {
    std::vector<Step> steps;
    std::istringstream words(text);
    std::string token;
    while (words >> token) {
        Step step;
        if (token == "." ) {
            steps.push_back(step);
            continue;
        }
        if (token == "-") {
            step.kind = Step::Hold;
            steps.push_back(step);
            continue;
        }
        step.kind = Step::Notes;
        if (token.back() == '!') {
            step.velocity = 1.0f;
            token.pop_back();
        } else if (token.back() == '?') {
            step.velocity = 0.45f;
            token.pop_back();
        }
        if (token != "x") {
            size_t begin = 0;
            while (begin <= token.size()) {
                size_t plus = token.find('+', begin);
                if (plus == std::string::npos) plus = token.size();
                try {
                    step.freqs.push_back(noteFrequency(token.substr(begin, plus - begin)));
                } catch (const RecipeError& error) {
                    throw RecipeError("pattern '" + name + "': " + error.what());
                }
                begin = plus + 1;
            }
        }
        steps.push_back(step);
    }
    return steps;
}

struct Track {
    std::string instrument;
    std::vector<Step> steps;
    float gain = 1.0f, pan = 0.0f, transpose = 1.0f;
};

void renderMusic(const json& music, Bus& bus, Rng& rng, Scratch& scratch, float& songSeconds) {
    if (!music.is_object()) throw RecipeError("'music' must be an object");
    const float tempo = number(music, "tempo", 120.0f, 30.0f, 300.0f);
    const int stepsPerBeat = static_cast<int>(number(music, "stepsPerBeat", 4.0f, 1.0f, 16.0f));
    const int beatsPerBar = static_cast<int>(number(music, "beatsPerBar", 4.0f, 1.0f, 16.0f));
    const int bars = static_cast<int>(number(music, "bars", 8.0f, 1.0f, 512.0f));
    const float swing = number(music, "swing", 0.0f, 0.0f, 0.5f);
    const float gate = number(music, "gate", 0.85f, 0.05f, 1.0f);
    const float stepSeconds = 60.0f / tempo / static_cast<float>(stepsPerBeat);
    const int songSteps = bars * beatsPerBar * stepsPerBeat;
    songSeconds = stepSeconds * static_cast<float>(songSteps);
    if (songSeconds > kMaxSeconds) throw RecipeError("the music is longer than 120 s");
    // The song and the master effects' tails in one allocation; notes ringing past the end add short releases.
    bus.reserveFrames(static_cast<size_t>((songSeconds + 0.5f + bus.effectTail) * kRate));

    const json& instrumentsJson = objectAt(music, "instruments");
    std::map<std::string, LayerDef> instruments;
    for (auto it = instrumentsJson.begin(); it != instrumentsJson.end(); ++it) {
        try {
            instruments.emplace(it.key(), parseLayer(it.value()));
        } catch (const RecipeError& error) {
            throw RecipeError("instrument '" + it.key() + "': " + error.what());
        }
    }
    const json& patternsJson = objectAt(music, "patterns");
    std::map<std::string, std::vector<Step>> patterns;
    for (auto it = patternsJson.begin(); it != patternsJson.end(); ++it) {
        if (!it.value().is_string()) throw RecipeError("pattern '" + it.key() + "' must be a string of steps");
        patterns.emplace(it.key(), parsePattern(it.value().get<std::string>(), it.key()));
    }

    auto tracksIt = music.find("tracks");
    if (tracksIt == music.end() || !tracksIt->is_array()) throw RecipeError("'music' needs a list of 'tracks'");
    for (const json& trackJson : *tracksIt) {
        if (!trackJson.is_object()) throw RecipeError("a track must be an object");
        const std::string instrumentName = trackJson.value("instrument", std::string());
        auto instrument = instruments.find(instrumentName);
        if (instrument == instruments.end()) throw RecipeError("track plays unknown instrument '" + instrumentName + "'");
        Track track;
        track.gain = number(trackJson, "gain", 1.0f, 0.0f, 16.0f);
        track.pan = number(trackJson, "pan", instrument->second.pan, -1.0f, 1.0f);
        track.transpose = std::pow(2.0f, number(trackJson, "transpose", 0.0f, -48.0f, 48.0f) / 12.0f);
        auto play = trackJson.find("play");
        if (play == trackJson.end() || !play->is_array() || play->empty())
            throw RecipeError("track of '" + instrumentName + "' needs a 'play' list of pattern names");
        for (const json& entry : *play) {
            if (!entry.is_string()) throw RecipeError("'play' lists pattern names");
            std::string patternName = entry.get<std::string>();
            int times = 1;
            if (auto star = patternName.find('*'); star != std::string::npos) {
                times = std::clamp(std::atoi(patternName.c_str() + star + 1), 1, 512);
                patternName.resize(star);
            }
            auto pattern = patterns.find(patternName);
            if (pattern == patterns.end()) throw RecipeError("track plays unknown pattern '" + patternName + "'");
            for (int i = 0; i < times; ++i) track.steps.insert(track.steps.end(), pattern->second.begin(), pattern->second.end());
        }
        if (track.steps.empty()) continue;

        const LayerDef& layer = instrument->second;
        // The play list repeats until the song is full; a note may be held across the end of a pattern.
        for (int s = 0; s < songSteps; ++s) {
            const Step& step = track.steps[static_cast<size_t>(s) % track.steps.size()];
            if (step.kind != Step::Notes) continue;
            int held = 1;
            while (s + held < songSteps &&
                   track.steps[static_cast<size_t>(s + held) % track.steps.size()].kind == Step::Hold)
                ++held;
            VoiceParams voice;
            voice.start = stepSeconds * (static_cast<float>(s) + (s % 2 == 1 ? swing : 0.0f));
            voice.length = layer.hasLength ? layer.length : stepSeconds * (static_cast<float>(held) - 1.0f + gate);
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
float echoTail(const json& echo) {
    const float delay = number(echo, "delay", 0.25f, 0.005f, 4.0f);
    const float feedback = number(echo, "feedback", 0.3f, 0.0f, 0.95f);
    const float repeats = feedback > 0.0f ? std::ceil(std::log(0.001f) / std::log(feedback)) : 1.0f;
    return std::min(repeats * delay, 4.0f);
}

float reverbTail(const json& reverb) { return 0.3f + 2.5f * number(reverb, "size", 0.7f, 0.0f, 0.97f); }

void applyEcho(const json& echo, Bus& bus) {
    const float delay = number(echo, "delay", 0.25f, 0.005f, 4.0f);
    const float feedback = number(echo, "feedback", 0.3f, 0.0f, 0.95f);
    const float mix = number(echo, "mix", 0.3f, 0.0f, 1.0f);
    const float damp = number(echo, "damp", 0.3f, 0.0f, 0.99f);
    const bool pingPong = echo.value("pingPong", false) && bus.channels == 2;
    const auto delayFrames = static_cast<size_t>(delay * kRate);
    const size_t frames = bus.frames();
    bus.ensureFrames(frames + static_cast<size_t>(echoTail(echo) * kRate));
    const int channels = bus.channels;
    std::vector<float> line(delayFrames * static_cast<size_t>(channels), 0.0f);
    std::vector<float> lowpass(static_cast<size_t>(channels), 0.0f);
    size_t cursor = 0;
    for (size_t i = 0; i < bus.frames(); ++i) {
        float delayed[2] = {0, 0};
        for (int c = 0; c < channels; ++c) {
            float& state = lowpass[static_cast<size_t>(c)];
            state += (1.0f - damp) * (line[cursor * channels + c] - state);
            delayed[c] = state;
        }
        for (int c = 0; c < channels; ++c) {
            float& sample = bus.data[i * channels + c];
            const float fed = delayed[pingPong ? 1 - c : c];
            line[cursor * channels + c] = sample + feedback * fed;
            sample += mix * delayed[c];
        }
        cursor = cursor + 1 == delayFrames ? 0 : cursor + 1;
    }
}

// A small Schroeder reverb (four damped combs into two all-passes per channel, the right channel slightly longer
// for width): a room around the sound for a few operations a sample.
void applyReverb(const json& reverb, Bus& bus) {
    const float mix = number(reverb, "mix", 0.2f, 0.0f, 1.0f);
    const float size = number(reverb, "size", 0.7f, 0.0f, 0.97f);
    const float damp = number(reverb, "damp", 0.4f, 0.0f, 0.99f);
    bus.ensureFrames(bus.frames() + static_cast<size_t>(reverbTail(reverb) * kRate));
    const size_t frames = bus.frames();
    const auto channels = static_cast<size_t>(bus.channels);
    constexpr size_t kCombs[4] = {1214, 1293, 1390, 1476};
    constexpr size_t kAllPasses[2] = {605, 480};
    // The dry channel is read straight from the bus, which changes only after its wet signal is complete.
    std::vector<float> wet(frames), line;
    for (size_t c = 0; c < channels; ++c) {
        const size_t spread = c * 25;
        std::fill(wet.begin(), wet.end(), 0.0f);
        // One pass per comb and per all-pass keeps each filter's state in registers.
        for (size_t length : kCombs) {
            line.assign(length + spread, 0.0f);
            float state = 0.0f;
            size_t cursor = 0;
            for (size_t i = 0; i < frames; ++i) {
                const float delayed = line[cursor];
                state = delayed * (1.0f - damp) + state * damp;
                wet[i] += delayed;
                line[cursor] = 0.25f * bus.data[i * channels + c] + state * size;
                if (++cursor == line.size()) cursor = 0;
            }
        }
        for (size_t length : kAllPasses) {
            line.assign(length + spread, 0.0f);
            size_t cursor = 0;
            for (size_t i = 0; i < frames; ++i) {
                const float delayed = line[cursor];
                line[cursor] = wet[i] + delayed * 0.5f;
                wet[i] = delayed - wet[i];
                if (++cursor == line.size()) cursor = 0;
            }
        }
        for (size_t i = 0; i < frames; ++i) bus.data[i * channels + c] += mix * wet[i];
    }
}

// Everything that rang on past the end of a loop is added back at its start, so the last bar runs into the first
// without a seam.
void foldLoop(Bus& bus, size_t loopFrames) {
    const size_t channels = static_cast<size_t>(bus.channels);
    for (size_t i = loopFrames; i < bus.frames(); ++i)
        for (size_t c = 0; c < channels; ++c) bus.data[(i % loopFrames) * channels + c] += bus.data[i * channels + c];
    bus.data.resize(loopFrames * channels);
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

float noteFrequency(const std::string& note) {
    static constexpr int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (note.size() < 2) throw RecipeError("bad note '" + note + "'");
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    if (letter < 'A' || letter > 'G') throw RecipeError("bad note '" + note + "'");
    int semitone = kSemitones[letter - 'A'];
    size_t i = 1;
    if (note[i] == '#') {
        ++semitone;
        ++i;
    } else if (note[i] == 'b') {
        --semitone;
        ++i;
    }
    if (i >= note.size()) throw RecipeError("bad note '" + note + "' (no octave)");
    char* end = nullptr;
    const long octave = std::strtol(note.c_str() + i, &end, 10);
    if (*end != '\0' || octave < -1 || octave > 9) throw RecipeError("bad note '" + note + "'");
    const int midi = 12 * (static_cast<int>(octave) + 1) + semitone;
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

ClipPtr renderRecipe(const json& recipe, const std::string& name) {
    if (!recipe.is_object()) throw RecipeError("a recipe must be a JSON object");
    Bus bus;
    bus.channels = static_cast<int>(number(recipe, "channels", recipe.contains("music") ? 2.0f : 1.0f, 1.0f, 2.0f));
    Rng rng(static_cast<uint32_t>(number(recipe, "seed", 1.0f, 0.0f, 4.0e9f)));
    Scratch scratch;
    if (recipe.contains("echo")) bus.effectTail += echoTail(objectAt(recipe, "echo"));
    if (recipe.contains("reverb")) bus.effectTail += reverbTail(objectAt(recipe, "reverb"));

    float songSeconds = 0.0f;
    if (auto music = recipe.find("music"); music != recipe.end()) renderMusic(*music, bus, rng, scratch, songSeconds);

    auto layers = recipe.find("layers");
    if (layers != recipe.end()) {
        if (!layers->is_array()) throw RecipeError("'layers' must be a list");
        int index = 0;
        for (const json& layerJson : *layers) {
            LayerDef layer;
            try {
                layer = parseLayer(layerJson);
            } catch (const RecipeError& error) {
                throw RecipeError("layer " + std::to_string(index) + ": " + error.what());
            }
            VoiceParams voice;
            voice.start = layer.start;
            voice.length = layer.length;
            voice.gain = layer.gain;
            voice.pan = layer.pan;
            renderLayer(layer, voice, bus, rng, scratch);
            ++index;
        }
    }
    if (songSeconds <= 0.0f && (layers == recipe.end() || layers->empty()))
        throw RecipeError("the recipe has neither 'layers' nor 'music'");
    if (bus.frames() > static_cast<size_t>(kMaxSeconds * kRate)) throw RecipeError("the sound is longer than 120 s");

    const bool loop = recipe.value("loop", songSeconds > 0.0f);
    const float length = number(recipe, "length", songSeconds, 0.0f, kMaxSeconds);
    if (loop && length <= 0.0f) throw RecipeError("a loop needs a 'length' in seconds");

    for (const FilterDef& filter : parseFilters(recipe)) {
        for (int c = 0; c < bus.channels; ++c)
            applyFilter(filter, bus.data.data() + c, bus.frames(), static_cast<float>(bus.frames()) / kRate,
                        static_cast<size_t>(bus.channels));
    }
    // The voices' scratch buffers are done with; the effects' tails get their room in one allocation.
    scratch = Scratch{};
    if (bus.effectTail > 0.0f) bus.reserveFrames(bus.frames() + static_cast<size_t>(bus.effectTail * kRate) + 2);
    if (recipe.contains("echo")) applyEcho(objectAt(recipe, "echo"), bus);
    if (recipe.contains("reverb")) applyReverb(objectAt(recipe, "reverb"), bus);

    const auto lengthFrames = static_cast<size_t>(length * kRate);
    if (loop) {
        bus.ensureFrames(lengthFrames);
        foldLoop(bus, lengthFrames);
    } else if (lengthFrames > 0) {
        // A sound cut short by its length fades over its last 5 ms instead of ending with a click.
        const size_t fade = std::min(lengthFrames, static_cast<size_t>(0.005f * kRate));
        const bool cut = bus.frames() > lengthFrames;
        bus.data.resize(lengthFrames * bus.channels, 0.0f);
        for (size_t i = 0; cut && i < fade; ++i)
            for (int c = 0; c < bus.channels; ++c)
                bus.data[(lengthFrames - 1 - i) * bus.channels + c] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    removeDc(bus, loop);

    float peak = 0.0f;
    for (float s : bus.data) peak = std::max(peak, std::fabs(s));
    const float target = std::pow(10.0f, number(recipe, "peakDb", -1.0f, -40.0f, 0.0f) / 20.0f);
    if (peak > 1e-9f)
        for (float& s : bus.data) s *= target / peak;

    if (!loop && lengthFrames == 0) {
        // Effects leave long, inaudible tails: end the clip where it falls below -80 dBFS.
        size_t last = bus.data.size();
        while (last > 0 && std::fabs(bus.data[last - 1]) < 1e-4f) --last;
        size_t framesKept = std::max<size_t>(1, (last + bus.channels - 1) / bus.channels);
        bus.data.resize(framesKept * bus.channels);
    }
    auto clip = std::make_shared<AudioClip>(name, bus.channels, bus.data);
    clip->setGain(number(recipe, "gain", 1.0f, 0.0f, 1.0f));
    return clip;
}

std::string readRecipeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw RecipeError(path + ": cannot open the recipe");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) throw RecipeError(path + ": cannot read the recipe");
    return text;
}

ClipPtr renderRecipeText(const std::string& text, const std::string& path, const std::string& name) {
    json recipe;
    try {
        recipe = json::parse(text, nullptr, true, true);
    } catch (const json::exception& error) {
        throw RecipeError(path + ": " + error.what());
    }
    try {
        return renderRecipe(recipe, name);
    } catch (const RecipeError& error) {
        throw RecipeError(path + ": " + error.what());
    } catch (const json::exception& error) {
        throw RecipeError(path + ": " + error.what());
    }
}

ClipPtr renderRecipeFile(const std::string& path, const std::string& name) {
    return renderRecipeText(readRecipeFile(path), path, name);
}

}  // namespace korvalo
