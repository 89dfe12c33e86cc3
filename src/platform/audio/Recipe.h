#pragma once
// A sound recipe read into plain values: what assets/audio/<name>.json says, checked and with every default
// filled in, before anything is rendered. The synthesiser (Synth.h) takes only this description.
// assets/audio/README.md describes the format.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Loaded.h"

namespace korvalo {

// No recipe makes a clip longer than this; a larger value is a typing error, not a sound.
constexpr float kMaxRecipeSeconds = 120.0f;

enum class Wave { Sine, Square, Saw, Triangle, Noise, Pink, Brown };
enum class FilterType { LowPass, HighPass, BandPass };

struct FilterDef {
    FilterType type = FilterType::LowPass;
    bool onePole = false;
    float cutoff = 1000.0f;    // Hz
    float cutoffEnd = -1.0f;   // Hz the cut-off sweeps to over the sound; negative: no sweep
    float q = 0.7071f;
};

// Seconds, and the sustain level 0..1.
struct Envelope {
    float attack = 0.002f, decay = 0.0f, sustain = 1.0f, release = 0.01f;
};

// A vowel formant: centre in Hz, its q and its gain.
struct Formant {
    float freq, q, gain;
};

// A periodic or random swell: rate in Hz, depth 0..1.
struct Modulation {
    float rate = 0.0f, depth = 0.0f;
};

// A layer played count times, every seconds apart, each hit moved and varied at random within the jitters.
struct Repeat {
    int count = 1;
    float every = 0.0f, spread = 0.0f;
    float freqJitter = 0.0f, gainJitter = 0.0f, lengthJitter = 0.0f, panJitter = 0.0f;
};

// One layer of a sound, or one instrument of the sequencer.
struct LayerDef {
    Wave wave = Wave::Sine;
    float freq = 440.0f;      // Hz
    float freqEnd = -1.0f;    // negative: no sweep
    bool expSweep = true;
    float sweepTime = -1.0f;  // negative: over the whole layer
    bool noiseHeld = false;   // noise with a "freq": random values held and joined at that rate
    float duty = 0.5f;
    Modulation vibrato;
    int unison = 1;
    float detuneCents = 0.0f;
    float start = 0.0f;       // seconds
    float length = 0.1f;      // seconds the gate is open
    bool hasLength = false;   // an instrument with its own length ignores the length of its notes
    float gain = 1.0f;
    float pan = 0.0f;         // -1 left .. 1 right
    Envelope env;
    std::vector<FilterDef> filters;
    std::vector<Formant> formants, formantsEnd;
    float drive = 0.0f;
    Modulation tremolo, wobble;
    Repeat repeat;
};

// One step of a sequencer pattern.
struct Step {
    enum Kind { Rest, Hold, Notes } kind = Rest;
    std::vector<float> freqs;  // Hz; empty with Notes: a hit at the instrument's own pitch
    float velocity = 0.8f;
};

// An instrument playing its patterns one after the other, repeated until the song is full.
struct Track {
    std::string instrument;    // a key of Music::instruments
    std::vector<Step> steps;   // the play list's patterns laid end to end
    float gain = 1.0f, pan = 0.0f;
    float transpose = 1.0f;    // frequency factor (2 = an octave up)
};

struct Music {
    float stepSeconds = 0.125f;
    int songSteps = 128;
    float swing = 0.0f;        // share of a step the odd steps come late
    float gate = 0.85f;        // share of its steps a note sounds
    std::map<std::string, LayerDef> instruments;
    std::vector<Track> tracks;
    float seconds() const { return stepSeconds * static_cast<float>(songSteps); }
};

// Master echo: delay in seconds, the rest 0..1.
struct Echo {
    float delay = 0.25f, feedback = 0.3f, mix = 0.3f, damp = 0.3f;
    bool pingPong = false;
};

// Master reverb, all 0..1.
struct Reverb {
    float mix = 0.2f, size = 0.7f, damp = 0.4f;
};

struct Recipe {
    int channels = 1;
    std::uint32_t seed = 1;
    std::optional<Music> music;
    std::vector<LayerDef> layers;
    bool loop = false;
    float length = 0.0f;       // seconds; 0: as long as the sound rings
    std::vector<FilterDef> filters;
    std::optional<Echo> echo;
    std::optional<Reverb> reverb;
    float peakDb = -1.0f;
    float gain = 1.0f;         // the level the clip plays at
};

// Reads a recipe's text (JSON with // comments) read from path. The error names the path and the line of bad
// JSON, or the line and the key and what was expected of it ("music.json:14: layer 2, env: 'attack' is -1,
// expected 0 to 120"). A layer whose last repeat may end past kMaxRecipeSeconds, or a recipe that computes more
// than kMaxRecipeRenderSeconds, is
// refused before anything is rendered.
Loaded<Recipe> parseRecipe(const std::string& text, const std::string& path);

// Seconds of sound the synthesiser computes to render the recipe: every repeat and note of the song rings for its
// gate and release, and over each of its samples runs every unison oscillator, filter and formant of its layer;
// the master filters run over the whole mix. What rendering it costs: the busiest of the game's own sounds (a
// song) computes about 530, and 3600 take under a second.
double recipeRenderSeconds(const Recipe& recipe);
// parseRecipe() refuses a recipe that computes more: a typing error (a thousand repeats of a long layer, a filter
// list pasted a hundred times) that would hold up the start for minutes.
constexpr double kMaxRecipeRenderSeconds = 3600;

// Frequency in Hz of a note name in scientific pitch: "A4" = 440, "C4" = 261.6, "F#3", "Bb2"; nothing for a name
// it cannot read.
std::optional<float> noteFrequency(const std::string& note);

}  // namespace korvalo
