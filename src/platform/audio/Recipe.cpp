/*
 * Turns the JSON text of a sound recipe into a checked Recipe, or into a failure whose message
 * gives the path, the place inside the recipe and, where it can be found, the line. Small readers
 * fetch one value each with its default and limits, and the parse functions build layers, music
 * and effects from them. The first wrong value throws up through the levels to parseRecipe(),
 * which reads the text a second time to find the line. A recipe that parses is then measured for
 * length and rendering work before it is handed out.
 */
#include "platform/audio/Recipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvalo {

namespace {

using json = nlohmann::json;

// Unwinds the parse from wherever a value is wrong; parseRecipe() turns it into the result's message, with the
// line of the value at fault (or of the object it is missing from) when that is known.
struct BadRecipe : std::runtime_error {
    // Leaving out at means that the thrower does not know the place; the nearest within() fills it
    // in on the way up.
    explicit BadRecipe(const std::string& message, const json* at = nullptr) : std::runtime_error(message), node(at) {}
    // Not owned: it points into the tree that parseRecipe() holds, so it is good only as long as
    // that tree lives and stays unchanged.
    const json* node;
};

std::string quoted(const char* key) { return std::string("'") + key + "'"; }

// Runs read on node, putting where before the message of anything wrong inside it ("layer 2, env: ..."); what
// names no value of its own is placed at node.
template <class Read>
auto within(const std::string& where, const json& node, Read read) {
    try {
        return read();
    } catch (const BadRecipe& error) {
        // A node already set is kept, so the innermost place wins while the prefixes pile up
        // outside it: a sustain of 2 ends as "layer 2: env: 'sustain' is 2, expected 0 to 1", with
        // the line of the sustain itself.
        throw BadRecipe(where + ": " + error.what(), error.node ? error.node : &node);
    }
}

// The fallback is returned without a range check, so a caller may pass one outside low to high to
// mark a missing key: sweepTime falls back to -1 though a written value must be at least 0. Both
// limits themselves are accepted.
float number(const json& j, const char* key, float fallback, float low, float high) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) throw BadRecipe(quoted(key) + " must be a number", &*it);
    const float value = it->get<float>();
    if (!std::isfinite(value) || value < low || value > high) {
        std::ostringstream message;
        message << quoted(key) << " is " << value << ", expected " << low << " to " << high;
        throw BadRecipe(message.str(), &*it);
    }
    return value;
}

// A whole number with no range of its own (values between are cut towards zero).
int whole(const json& j, const char* key, int fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) throw BadRecipe(quoted(key) + " must be a number", &*it);
    const double value = it->get<double>();
    // The limit keeps the conversion to int below from overflowing; written as a negated
    // comparison, it would refuse a value that is not a number too.
    if (!(std::fabs(value) < 1e9)) throw BadRecipe(quoted(key) + " is out of range", &*it);
    return it->get<int>();
}

std::string text(const json& j, const char* key, const std::string& fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_string()) throw BadRecipe(quoted(key) + " must be a string", &*it);
    return it->get<std::string>();
}

bool flag(const json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_boolean()) throw BadRecipe(quoted(key) + " must be true or false", &*it);
    return it->get<bool>();
}

float noteOrThrow(const std::string& note, const json* at = nullptr) {
    // A frequency of any accepted note is above zero, so the test here is only whether the
    // optional holds one.
    if (auto hz = noteFrequency(note)) return *hz;
    throw BadRecipe("bad note '" + note + "' (a letter A to G, then # or b, then an octave -1 to 9)", at);
}

float frequencyValue(const json& value, const char* key) {
    // A value that is neither a string nor a number becomes -1, which fails the range test below
    // and so gets the same message as a bad number. A string that is no note throws its own
    // message first.
    const float f = value.is_string() ? noteOrThrow(value.get<std::string>(), &value) : value.is_number() ? value.get<float>() : -1.0f;
    if (!(f > 0.0f && f <= 24000.0f))
        throw BadRecipe(quoted(key) + " must be a frequency in Hz (0 to 24000) or a note name", &value);
    return f;
}

float frequency(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    // As with number(), the fallback is not checked. The callers that pass -1 rely on this: no
    // written frequency can be -1, so it can only mean that the key was absent.
    return it == j.end() ? fallback : frequencyValue(*it, key);
}

// A missing key gives an empty object, so callers read their values from it as usual and each
// takes its default. A key with a value of another kind, null included, is an error and not a
// missing key.
const json& objectAt(const json& j, const char* key) {
    // Never destroyed: workers may still be reading recipes while the program's statics go.
    static const json& empty = *new json(json::object());
    auto it = j.find(key);
    if (it == j.end()) return empty;
    if (!it->is_object()) throw BadRecipe(quoted(key) + " must be an object", &*it);
    return *it;
}

Wave parseWave(const json& layer) {
    const std::string name = text(layer, "wave", "sine");
    static const std::map<std::string, Wave> kWaves = {{"sine", Wave::Sine},         {"square", Wave::Square},
                                                       {"saw", Wave::Saw},           {"triangle", Wave::Triangle},
                                                       {"noise", Wave::Noise},       {"pink", Wave::Pink},
                                                       {"brown", Wave::Brown}};
    // Without the key the name is "sine", which the map holds. The throw below is therefore
    // reached only when the layer has a 'wave', and the find() it dereferences cannot come back
    // empty.
    if (auto it = kWaves.find(name); it != kWaves.end()) return it->second;
    throw BadRecipe("unknown wave '" + name + "' (sine, square, saw, triangle, noise, pink, brown)", &*layer.find("wave"));
}

FilterDef parseFilter(const json& j) {
    // Thrown without a node on purpose of placement: within() around the call knows which filter
    // is being read and points the error at it. The object checks for layers, tracks and music
    // work the same way.
    if (!j.is_object()) throw BadRecipe("a filter must be an object");
    FilterDef filter;
    const std::string type = text(j, "type", "lowpass");
    if (type == "lowpass") filter.type = FilterType::LowPass;
    else if (type == "highpass") filter.type = FilterType::HighPass;
    else if (type == "bandpass") filter.type = FilterType::BandPass;
    else throw BadRecipe("unknown filter type '" + type + "' (lowpass, highpass, bandpass)", &*j.find("type"));
    // The value is cut to a whole number before the comparison, so 1 and 1.5 both give a one-pole
    // filter.
    filter.onePole = whole(j, "poles", 2) == 1;
    if (filter.onePole && filter.type == FilterType::BandPass) throw BadRecipe("a band-pass filter needs 2 poles");
    filter.cutoff = frequency(j, "cutoff", 1000.0f);
    // A cutoffEnd of -1 means that none was given, as frequencyValue() accepts nothing at or below
    // zero.
    filter.cutoffEnd = frequency(j, "cutoffEnd", -1.0f);
    filter.q = number(j, "q", 0.7071f, 0.1f, 40.0f);
    return filter;
}

std::vector<FilterDef> parseFilters(const json& j) {
    std::vector<FilterDef> filters;
    auto it = j.find("filter");
    if (it == j.end()) return filters;
    // One filter may stand without a list around it. Its errors then read "filter: ..." with no
    // index, where those of a list read "filter 0: ...".
    if (!it->is_array()) return {within("filter", *it, [&] { return parseFilter(*it); })};
    for (size_t i = 0; i < it->size(); ++i)
        filters.push_back(within("filter " + std::to_string(i), (*it)[i], [&] { return parseFilter((*it)[i]); }));
    return filters;
}

std::vector<Formant> parseFormants(const json& j, const char* key) {
    std::vector<Formant> formants;
    auto it = j.find(key);
    if (it == j.end()) return formants;
    if (!it->is_array()) throw BadRecipe(quoted(key) + " must be a list of [freq, q, gain]", &*it);
    for (const json& f : *it) {
        if (!f.is_array() || f.size() != 3 || !f[1].is_number() || !f[2].is_number())
            throw BadRecipe(std::string("each entry of '") + key + "' must be [freq, q, gain]", &f);
        // A q outside 0.5 to 40 is pulled to the nearer limit instead of being refused as a
        // filter's q is: 100 becomes 40. The gain has no limits here, and the frequency may be a
        // note name.
        formants.push_back({frequencyValue(f[0], key), std::clamp(f[1].get<float>(), 0.5f, 40.0f), f[2].get<float>()});
    }
    return formants;
}

Modulation parseModulation(const json& j, const char* key, float maxRate) {
    const json& m = objectAt(j, key);
    // Without the object both values come out as 0. The key serves as the prefix of the messages
    // as well, so a bad rate reads "vibrato: 'rate' is ...".
    return within(key, m, [&] { return Modulation{number(m, "rate", 0.0f, 0.0f, maxRate), number(m, "depth", 0.0f, 0.0f, 1.0f)}; });
}

Envelope parseEnvelope(const json& j) {
    const json& env = objectAt(j, "env");
    return within("env", env, [&] {
        Envelope e;
        e.attack = number(env, "attack", 0.002f, 0.0f, kMaxRecipeSeconds);
        e.decay = number(env, "decay", 0.0f, 0.0f, kMaxRecipeSeconds);
        e.sustain = number(env, "sustain", 1.0f, 0.0f, 1.0f);
        e.release = number(env, "release", 0.01f, 0.0f, kMaxRecipeSeconds);
        return e;
    });
}

Repeat parseRepeat(const json& j) {
    const json& repeat = objectAt(j, "repeat");
    return within("repeat", repeat, [&] {
        Repeat r;
        // Read as a float and cut, so 2.9 gives 2 repeats. The lower limit of 1 matters to
        // lastEnd(), which multiplies by count - 1 and must not get a negative number of gaps.
        r.count = static_cast<int>(number(repeat, "count", 1.0f, 1.0f, 2000.0f));
        r.every = number(repeat, "every", 0.0f, 0.0f, kMaxRecipeSeconds);
        r.spread = number(repeat, "spread", 0.0f, 0.0f, kMaxRecipeSeconds);
        r.freqJitter = number(repeat, "freqJitter", 0.0f, 0.0f, 0.95f);
        r.gainJitter = number(repeat, "gainJitter", 0.0f, 0.0f, 1.0f);
        r.lengthJitter = number(repeat, "lengthJitter", 0.0f, 0.0f, 0.95f);
        r.panJitter = number(repeat, "panJitter", 0.0f, 0.0f, 2.0f);
        return r;
    });
}

LayerDef parseLayer(const json& j) {
    if (!j.is_object()) throw BadRecipe("a layer must be an object");
    LayerDef layer;
    layer.wave = parseWave(j);
    // Whether the key is there is what counts, not its value: a written freq of 440 sets this
    // flag, while the same 440 taken as the default on the next line does not.
    layer.noiseHeld = j.contains("freq");
    layer.freq = frequency(j, "freq", 440.0f);
    layer.freqEnd = frequency(j, "freqEnd", -1.0f);
    const std::string sweep = text(j, "sweep", "exp");
    if (sweep != "exp" && sweep != "linear") throw BadRecipe("unknown sweep '" + sweep + "' (exp, linear)", &*j.find("sweep"));
    layer.expSweep = sweep == "exp";
    layer.sweepTime = number(j, "sweepTime", -1.0f, 0.0f, kMaxRecipeSeconds);
    layer.duty = number(j, "duty", 0.5f, 0.01f, 0.99f);
    layer.vibrato = parseModulation(j, "vibrato", 40.0f);
    layer.unison = static_cast<int>(number(j, "unison", 1.0f, 1.0f, 8.0f));
    layer.detuneCents = number(j, "detune", 0.0f, 0.0f, 100.0f);
    layer.start = number(j, "start", 0.0f, 0.0f, kMaxRecipeSeconds);
    // Noted apart from the value because length falls back to 0.1 s when absent. For an instrument
    // recipeRenderSeconds() must tell the two cases apart: a written length overrides the steps'
    // timing, the default does not.
    layer.hasLength = j.contains("length");
    layer.length = number(j, "length", 0.1f, 0.0f, kMaxRecipeSeconds);
    layer.gain = number(j, "gain", 1.0f, 0.0f, 16.0f);
    layer.pan = number(j, "pan", 0.0f, -1.0f, 1.0f);
    layer.env = parseEnvelope(j);
    layer.filters = parseFilters(j);
    layer.formants = parseFormants(j, "formants");
    layer.formantsEnd = parseFormants(j, "formantsEnd");
    // An empty formantsEnd is fine, whatever the number of formants. Otherwise the counts must
    // match, so that each start formant has an end formant at the same index.
    if (!layer.formantsEnd.empty() && layer.formantsEnd.size() != layer.formants.size())
        throw BadRecipe("'formantsEnd' must have as many entries as 'formants'");
    layer.drive = number(j, "drive", 0.0f, 0.0f, 20.0f);
    layer.tremolo = parseModulation(j, "tremolo", 100.0f);
    layer.wobble = parseModulation(j, "wobble", 100.0f);
    layer.repeat = parseRepeat(j);
    return layer;
}

// "x . . . C4+E4+G4! - ?": a hit, rests, a loud chord held for a step, a quiet hit.
std::vector<Step> parsePattern(const std::string& text) {
    std::vector<Step> steps;
    std::istringstream words(text);
    std::string token;
    while (words >> token) {
        Step step;
        if (token == ".") {
            // The untouched Step stands for a rest; a hold differs from it in kind only, and
            // neither carries notes.
            steps.push_back(step);
            continue;
        }
        if (token == "-") {
            step.kind = Step::Hold;
            steps.push_back(step);
            continue;
        }
        step.kind = Step::Notes;
        // The mark is taken off before the notes are read, so it applies to the whole chord:
        // "C4+E4!" is two notes at velocity 1. A token with neither mark keeps the velocity a Step
        // starts with. A mark on its own leaves an empty token, which fails below as a bad note.
        if (token.back() == '!') {
            step.velocity = 1.0f;
            token.pop_back();
        } else if (token.back() == '?') {
            step.velocity = 0.45f;
            token.pop_back();
        }
        // A plain x leaves freqs empty, which stands for one hit without a note of its own;
        // recipeRenderSeconds() counts it as one voice.
        if (token != "x") {
            size_t begin = 0;
            // The comparison includes the end so that a trailing plus is caught: in "C4+" the
            // second round starts at 3, the size, reads an empty note and throws. For "C4+E4" the
            // rounds start at 0 and 3, and the next start, 6, is past the size of 5 and ends the
            // loop.
            while (begin <= token.size()) {
                size_t plus = token.find('+', begin);
                if (plus == std::string::npos) plus = token.size();
                // No node is passed, as a note is only a piece of the pattern's string; within()
                // in parseMusic() places the error at the whole string.
                step.freqs.push_back(noteOrThrow(token.substr(begin, plus - begin)));
                begin = plus + 1;
            }
        }
        steps.push_back(step);
    }
    return steps;
}

// Needs music.songSteps, music.instruments and the patterns filled in beforehand: the names are
// looked up here, and the steps are copied into the track, so the patterns may go away afterwards.
Track parseTrack(const json& j, const Music& music, const std::map<std::string, std::vector<Step>>& patterns) {
    if (!j.is_object()) throw BadRecipe("a track must be an object");
    Track track;
    const auto songSteps = static_cast<size_t>(music.songSteps);
    track.instrument = text(j, "instrument", "");
    auto instrument = music.instruments.find(track.instrument);
    if (instrument == music.instruments.end())
        throw BadRecipe("track plays unknown instrument '" + track.instrument + "'", j.contains("instrument") ? &*j.find("instrument") : &j);
    track.gain = number(j, "gain", 1.0f, 0.0f, 16.0f);
    // A track without its own pan takes the instrument's.
    track.pan = number(j, "pan", instrument->second.pan, -1.0f, 1.0f);
    // Semitones become a factor on the frequency: 12 gives 2, -12 gives 0.5 and 0 gives 1.
    track.transpose = std::pow(2.0f, number(j, "transpose", 0.0f, -48.0f, 48.0f) / 12.0f);
    auto play = j.find("play");
    if (play == j.end() || !play->is_array() || play->empty())
        throw BadRecipe("track of '" + track.instrument + "' needs a 'play' list of pattern names");
    for (const json& entry : *play) {
        if (!entry.is_string()) throw BadRecipe("'play' lists pattern names", &entry);
        // "verse*4" plays the pattern four times.
        std::string patternName = entry.get<std::string>();
        int times = 1;
        if (auto star = patternName.find('*'); star != std::string::npos) {
            // The text after the star is read by atoi, which gives 0 when there is no number, so
            // "verse*" and "verse*0" both play once after the clamp.
            times = std::clamp(std::atoi(patternName.c_str() + star + 1), 1, 512);
            patternName.resize(star);
        }
        auto pattern = patterns.find(patternName);
        if (pattern == patterns.end()) throw BadRecipe("track plays unknown pattern '" + patternName + "'", &entry);
        // The size is tested before each copy, so the list overshoots the song by less than one
        // pattern before it is cut below. The count of times is needed as well: an empty pattern
        // adds no steps and would never reach the song's length.
        for (int i = 0; i < times && track.steps.size() < songSteps; ++i)
            track.steps.insert(track.steps.end(), pattern->second.begin(), pattern->second.end());
    }
    // The song ends after its last step, and so does what a track plays: a play list longer than the song is
    // never heard past it (and "verse*512" listed a hundred times would take gigabytes).
    if (track.steps.size() > songSteps) track.steps.resize(songSteps);
    return track;
}

Music parseMusic(const json& j) {
    if (!j.is_object()) throw BadRecipe("'music' must be an object");
    Music music;
    const float tempo = number(j, "tempo", 120.0f, 30.0f, 300.0f);
    const int stepsPerBeat = static_cast<int>(number(j, "stepsPerBeat", 4.0f, 1.0f, 16.0f));
    const int beatsPerBar = static_cast<int>(number(j, "beatsPerBar", 4.0f, 1.0f, 16.0f));
    const int bars = static_cast<int>(number(j, "bars", 8.0f, 1.0f, 512.0f));
    music.swing = number(j, "swing", 0.0f, 0.0f, 0.5f);
    music.gate = number(j, "gate", 0.85f, 0.05f, 1.0f);
    // With the defaults a step lasts 60 / 120 / 4 = 0.125 s and the song has 8 * 4 * 4 = 128
    // steps, which is 16 s.
    music.stepSeconds = 60.0f / tempo / static_cast<float>(stepsPerBeat);
    // The largest factors allowed give 512 * 16 * 16 = 131072, well inside an int.
    music.songSteps = bars * beatsPerBar * stepsPerBeat;
    if (music.seconds() > kMaxRecipeSeconds) throw BadRecipe("the music is longer than 120 s");

    // Instruments and patterns must be read before the tracks, which refer to both by name. The
    // order in which they stand in the text does not matter.
    const json& instruments = objectAt(j, "instruments");
    for (auto it = instruments.begin(); it != instruments.end(); ++it)
        music.instruments.emplace(it.key(), within("instrument '" + it.key() + "'", it.value(), [&] { return parseLayer(it.value()); }));
    const json& patternsJson = objectAt(j, "patterns");
    std::map<std::string, std::vector<Step>> patterns;
    for (auto it = patternsJson.begin(); it != patternsJson.end(); ++it) {
        if (!it.value().is_string()) throw BadRecipe("pattern '" + it.key() + "' must be a string of steps", &it.value());
        patterns.emplace(it.key(), within("pattern '" + it.key() + "'", it.value(), [&] { return parsePattern(it.value().get<std::string>()); }));
    }
    auto tracks = j.find("tracks");
    if (tracks == j.end() || !tracks->is_array()) throw BadRecipe("'music' needs a list of 'tracks'");
    for (size_t i = 0; i < tracks->size(); ++i)
        music.tracks.push_back(within("track " + std::to_string(i), (*tracks)[i], [&] { return parseTrack((*tracks)[i], music, patterns); }));
    return music;
}

// Seconds the longest of a layer's voices of that gate length rings: its gate, lengthened by its jitter at
// most, and its release.
double ringSeconds(const LayerDef& layer, float length) {
    return static_cast<double>(length) * (1.0 + layer.repeat.lengthJitter) + layer.env.release;
}

// Seconds from the start of the sound to where a layer's last voice may end.
double lastEnd(const LayerDef& layer) {
    // For example, start 0.5, 4 repeats every 0.25, spread 0.1, length 0.2 with a length jitter of
    // 0.5 and release 0.05 give 0.5 + 0.75 + 0.1 + 0.3 + 0.05 = 1.7 s. It is an upper bound:
    // spread and jitter are taken at their largest.
    const Repeat& repeat = layer.repeat;
    return static_cast<double>(layer.start) + static_cast<double>(repeat.every) * (repeat.count - 1) + repeat.spread +
           ringSeconds(layer, layer.length);
}

// Seconds of sound the synthesiser computes for a layer's voices of that gate length: each repeat rings for
// ringSeconds(), and over each of its samples runs every unison oscillator, filter and formant.
double voiceSeconds(const LayerDef& layer, float length) {
    // Three unison oscillators, one filter and two formants are 6 passes; with 10 repeats that
    // ring 0.25 s each, the layer costs 10 * 6 * 0.25 = 15 s.
    const auto passes = static_cast<double>(layer.unison) + static_cast<double>(layer.filters.size()) +
                        static_cast<double>(layer.formants.size());
    return static_cast<double>(layer.repeat.count) * passes * ringSeconds(layer, length);
}

// Refuses, before anything is rendered, a layer that ends past the longest sound (a repeat every 120 s
// instead of 0.12 would have the synthesiser claim gigabytes first) and a recipe that renders too much.
void checkRenderLimits(const Recipe& recipe) {
    for (size_t i = 0; i < recipe.layers.size(); ++i) {
        const double end = lastEnd(recipe.layers[i]);
        if (end > kMaxRecipeSeconds) {
            std::ostringstream message;
            message << "layer " << i << ": its last voice may end at " << end << " s, past the 120 s a sound may last";
            // Thrown outside any within(), so the layer's index is written into the message by
            // hand and, with no node, the failure names no line.
            throw BadRecipe(message.str());
        }
    }
    const double rendered = recipeRenderSeconds(recipe);
    if (rendered > kMaxRecipeRenderSeconds) {
        std::ostringstream message;
        message << "rendering it computes " << rendered << " s of sound (every voice, filter and formant over each "
                << "of its samples), more than the " << kMaxRecipeRenderSeconds << " s one recipe may take";
        throw BadRecipe(message.str());
    }
}

template <class T, class Read>
std::optional<T> optionalObject(const json& j, const char* key, Read read) {
    // An absent key and an empty object differ here: without "echo" there is none, while "echo":
    // {} gives one made of the defaults.
    if (!j.contains(key)) return std::nullopt;
    const json& object = objectAt(j, key);
    return within(key, object, [&] { return read(object); });
}

Recipe parseTree(const json& j) {
    if (!j.is_object()) throw BadRecipe("a recipe must be a JSON object");
    Recipe recipe;
    // A recipe with music is stereo unless it says otherwise, one without is mono. A fraction is
    // cut, so 1.5 means one channel.
    recipe.channels = static_cast<int>(number(j, "channels", j.contains("music") ? 2.0f : 1.0f, 1.0f, 2.0f));
    recipe.seed = static_cast<std::uint32_t>(number(j, "seed", 1.0f, 0.0f, 4.0e9f));
    recipe.echo = optionalObject<Echo>(j, "echo", [](const json& e) {
        return Echo{number(e, "delay", 0.25f, 0.005f, 4.0f), number(e, "feedback", 0.3f, 0.0f, 0.95f),
                    number(e, "mix", 0.3f, 0.0f, 1.0f), number(e, "damp", 0.3f, 0.0f, 0.99f), flag(e, "pingPong", false)};
    });
    recipe.reverb = optionalObject<Reverb>(j, "reverb", [](const json& r) {
        return Reverb{number(r, "mix", 0.2f, 0.0f, 1.0f), number(r, "size", 0.7f, 0.0f, 0.97f),
                      number(r, "damp", 0.4f, 0.0f, 0.99f)};
    });
    if (auto music = j.find("music"); music != j.end()) recipe.music = within("music", *music, [&] { return parseMusic(*music); });
    if (auto layers = j.find("layers"); layers != j.end()) {
        if (!layers->is_array()) throw BadRecipe("'layers' must be a list", &*layers);
        for (size_t i = 0; i < layers->size(); ++i)
            recipe.layers.push_back(within("layer " + std::to_string(i), (*layers)[i], [&] { return parseLayer((*layers)[i]); }));
    }
    if (!recipe.music && recipe.layers.empty()) throw BadRecipe("the recipe has neither 'layers' nor 'music'");
    // The song sets the defaults of the next two values, so music has to be parsed before them:
    // with it the sound loops over the song's length, without it loop is off and length is 0.
    // Layers that are to loop must therefore give a length, while a sound that does not loop may
    // leave it at 0.
    const float songSeconds = recipe.music ? recipe.music->seconds() : 0.0f;
    recipe.loop = flag(j, "loop", songSeconds > 0.0f);
    recipe.length = number(j, "length", songSeconds, 0.0f, kMaxRecipeSeconds);
    if (recipe.loop && recipe.length <= 0.0f) throw BadRecipe("a loop needs a 'length' in seconds");
    recipe.filters = parseFilters(j);
    recipe.peakDb = number(j, "peakDb", -1.0f, -40.0f, 0.0f);
    recipe.gain = number(j, "gain", 1.0f, 0.0f, 1.0f);
    // Comes last because the limits depend on the layers, the music, the channels and the master
    // filters together.
    checkRenderLimits(recipe);
    return recipe;
}

// The way from the tree's root down to node: object keys and array indices; empty when node is not in the tree.
std::optional<std::vector<std::string>> pathTo(const json& tree, const json* node) {
    // Parents are kept as indices because the list grows during the search and may move its
    // elements in memory.
    struct Visit {
        const json* value;
        size_t parent;  // index in the visits; the root's is its own
        std::string segment;
    };
    std::vector<Visit> visits{{&tree, 0, {}}};
    // Breadth first over an explicit list: no recursion, however deep the text nests.
    for (size_t i = 0; i < visits.size(); ++i) {
        // Refers to the value in the tree, not to the list's element, so it stays good when the
        // push_back calls below move the list.
        const json& value = *visits[i].value;
        // Compared by address, not by content: equal values may stand in many places, and the one
        // at fault is wanted. This works because the parse read the very same tree and took no
        // copy of it.
        if (&value == node) {
            std::vector<std::string> path;
            // The climb from the node to the root collects the segments last first, hence the
            // reversed copy: "attack", "env", "2", "layers" becomes "layers", "2", "env",
            // "attack".
            for (size_t at = i; at != 0; at = visits[at].parent) path.push_back(visits[at].segment);
            return std::vector<std::string>(path.rbegin(), path.rend());
        }
        if (value.is_object()) {
            for (auto it = value.begin(); it != value.end(); ++it) visits.push_back({&it.value(), i, it.key()});
        } else if (value.is_array()) {
            for (size_t k = 0; k < value.size(); ++k) visits.push_back({&value[k], i, std::to_string(k)});
        }
    }
    return std::nullopt;
}

// A forward reader over a text that keeps the furthest position it has been moved to.
struct Reading {
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;
    const char* at;
    // Points to a variable outside the reader. The parser works on copies of the iterators it is
    // given, and through this pointer every copy reports to the same place, where lineOf() can see
    // it.
    const char** furthest;
    reference operator*() const { return *at; }
    Reading& operator++() {
        if (++at > *furthest) *furthest = at;
        return *this;
    }
    Reading operator++(int) {
        Reading before = *this;
        // Goes through the other operator so that this step is recorded too.
        ++*this;
        return before;
    }
    bool operator==(const Reading& other) const { return at == other.at; }
};

// The line of the text on which the value at path starts (a member's: its key's line); 0 when not found. The
// text is read again, only for a recipe that has something wrong with it, following the parser's events.
int lineOf(const std::string& text, const std::vector<std::string>& path) {
    // One entry per container that is open at the moment; its index in levels is the depth, and so
    // the index of the path segment that picks one of its values.
    struct Level {
        bool array = false;
        bool onPath = false;  // the container lies on the way to the value
        size_t next = 0;      // an array's next index
        bool memberOnPath = false;
    };
    std::vector<Level> levels;
    const char* furthest = text.data();
    int found = 0;
    // Lines are counted up to the furthest character read, as the events themselves bring no
    // position. It starts at 1 for the first line, which leaves 0 free to mean not found.
    auto here = [&] { return 1 + static_cast<int>(std::count(text.data(), furthest, '\n')); };
    // Whether the value that starts now (in the innermost container) lies on the path; notes its line when it
    // is the value itself.
    auto starts = [&]() {
        if (levels.empty()) {  // the root, on the way to every value
            if (path.empty() && !found) found = here();
            return true;
        }
        Level& level = levels.back();
        const size_t depth = levels.size() - 1;
        bool on = false;
        // The index moves on once per element, and only in an array on the path; elsewhere the
        // earlier tests stop before it. So starts() must run exactly once for each value. For the
        // path "layers", "2", "freq" the third element of the list is the first to match.
        if (level.array) on = level.onPath && depth < path.size() && path[depth] == std::to_string(level.next++);
        else on = level.memberOnPath;
        // Only for array elements: a member's line was noted at its key already, which may stand
        // on an earlier line than the value.
        if (on && depth + 1 == path.size() && level.array && !found) found = here();
        return on;
    };
    Reading first{text.data(), &furthest}, last{text.data() + text.size(), &furthest};
    try {
        // The last two arguments, exceptions on and comments skipped, match those in
        // parseRecipe(), so a text with comments that was accepted there is read the same way
        // here.
        [[maybe_unused]] const json reread = json::parse(first, last, [&](int, json::parse_event_t event, json& parsed) {
            switch (event) {
                case json::parse_event_t::object_start:
                case json::parse_event_t::array_start: {
                    // Must come before the push: starts() judges the new container as a value of
                    // the one around it, which is still the last level.
                    const bool on = starts();
                    levels.push_back({event == json::parse_event_t::array_start, on, 0, false});
                    break;
                }
                case json::parse_event_t::key: {
                    Level& level = levels.back();
                    const size_t depth = levels.size() - 1;
                    // Kept until the value of this key starts, because that event does not bring
                    // the key again. The next key overwrites it.
                    level.memberOnPath = level.onPath && depth < path.size() && parsed.get<std::string>() == path[depth];
                    if (level.memberOnPath && depth + 1 == path.size() && !found) found = here();
                    break;
                }
                case json::parse_event_t::value:
                    starts();
                    break;
                case json::parse_event_t::object_end:
                case json::parse_event_t::array_end:
                    // Back in the surrounding container, whose index and flags are as they were
                    // when the inner one began.
                    levels.pop_back();
                    break;
            }
            // Everything is kept: a container left out would send no events for what it holds.
            return true;
        }, true, true);
    } catch (const json::exception&) {
    }
    return found;
}

}  // namespace

std::optional<float> noteFrequency(const std::string& note) {
    // Counted from C, while the letters count from A, so A is 9 and C is 0.
    static constexpr int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (note.size() < 2) return std::nullopt;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kSemitones[letter - 'A'];
    size_t i = 1;
    // The size test above guarantees a second character. A lower-case b in this place is always a
    // flat: "bb3" is B flat 3, while in "b3" the b is the note itself. An accidental may cross the
    // octave without special care: Cb4 gives 12 * 5 - 1 = 59, the same as B3.
    if (note[i] == '#') {
        ++semitone;
        ++i;
    } else if (note[i] == 'b') {
        --semitone;
        ++i;
    }
    // Without this test "C#" would pass as octave 0, since strtol gives 0 for an empty rest and
    // stops at its end.
    if (i >= note.size()) return std::nullopt;
    char* end = nullptr;
    const long octave = std::strtol(note.c_str() + i, &end, 10);
    // Refuses anything left over after the number, such as a second sharp, and octaves too large
    // for a long, which strtol turns into the largest one.
    if (*end != '\0' || octave < -1 || octave > 9) return std::nullopt;
    const int midi = 12 * (static_cast<int>(octave) + 1) + semitone;
    // Equal temperament around A4: its number is 12 * 5 + 9 = 69, which gives 440 Hz, and every 12
    // numbers double the frequency.
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

double recipeRenderSeconds(const Recipe& recipe) {
    double total = 0;
    if (recipe.music) {
        const Music& music = *recipe.music;
        for (const Track& track : music.tracks) {
            // A play list of empty patterns leaves no steps, and stepAt() would then divide by
            // zero.
            if (track.steps.empty()) continue;
            // at() would throw for an unknown name; parseTrack() has already refused those.
            const LayerDef& layer = music.instruments.at(track.instrument);
            // A track shorter than the song starts over: with 16 steps, step 20 of the song is the
            // track's step 4.
            const auto stepAt = [&](int s) -> const Step& { return track.steps[static_cast<size_t>(s) % track.steps.size()]; };
            for (int s = 0; s < music.songSteps; ++s) {
                const Step& step = stepAt(s);
                if (step.kind != Step::Notes) continue;
                // A note lasts through the holds that follow it, up to the end of the song. The
                // lookup wraps, so holds at the start of a track lengthen a note at its end.
                int held = 1;
                while (s + held < music.songSteps && stepAt(s + held).kind == Step::Hold) ++held;
                // Only the last step held is shortened by the gate: 3 steps of 0.125 s at a gate
                // of 0.85 last 0.125 * 2.85 = 0.356 s.
                const float length =
                    layer.hasLength ? layer.length : music.stepSeconds * (static_cast<float>(held) - 1.0f + music.gate);
                // Each note of a chord is a voice of its own, so C4+E4+G4 costs three times as
                // much as a single note.
                total += voiceSeconds(layer, length) * static_cast<double>(std::max<size_t>(1, step.freqs.size()));
            }
        }
    }
    // The master filters run over every channel of the whole mix, which lasts at most as long as a sound may.
    double end = recipe.music ? recipe.music->seconds() : 0.0;
    for (const LayerDef& layer : recipe.layers) {
        total += voiceSeconds(layer, layer.length);
        end = std::max(end, lastEnd(layer));
    }
    // Two master filters over 10 s in stereo add 2 * 2 * 10 = 40 s.
    total += static_cast<double>(recipe.filters.size()) * recipe.channels * std::min<double>(end, kMaxRecipeSeconds);
    return total;
}

Loaded<Recipe> parseRecipe(const std::string& text, const std::string& path) {
    // Declared outside the try blocks because a caught BadRecipe may point into it, and pathTo()
    // still searches it then.
    json tree;
    try {
        tree = json::parse(text, nullptr, true, true);
    } catch (const json::exception& error) {
        return LoadFailure{path + ": " + error.what()};
    }
    try {
        return parseTree(tree);
    } catch (const BadRecipe& error) {
        // An error without a node, or with one that is not in the tree, leaves line at 0, and the
        // message then goes from the path straight to the text.
        const auto at = error.node ? pathTo(tree, error.node) : std::nullopt;
        const int line = at ? lineOf(text, *at) : 0;
        return LoadFailure{path + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + error.what()};
    } catch (const json::exception& error) {
        return LoadFailure{path + ": " + error.what()};
    }
}

}  // namespace korvalo
