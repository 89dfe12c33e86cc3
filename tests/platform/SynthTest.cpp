// The recipe synthesiser: pitches, sweeps, envelopes, filters, the note sequencer, loops and bad recipes.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/Recipe.h"
#include "platform/audio/Synth.h"
#include "platform/core/Assets.h"

using namespace korvalo;

namespace {

// Turns recipes written as JSON text into clips and checks them by measurement rather than by
// stored sounds. Text goes through parseRecipe and then renderRecipe; values() copies the clip out
// as floats, and small meters read pitch, loudness, brightness and peak from that copy. The parser
// tests stop after the first stage and compare Recipe fields or the wording of the error. The last
// tests render one recipe with different effect block sizes and require identical samples. The
// game's own recipes are read from the audio asset directory, so those tests depend on its
// contents.
constexpr int kRate = AudioClip::kSampleRate;

// The clip's interleaved values as floats, -1..1.
std::vector<float> values(const AudioClip& clip) {
    // sampleCount() counts single values over all channels, not frames. The meters below rely on
    // that layout: frame i of channel c is at i * channels + c.
    std::vector<float> out(clip.sampleCount());
    clip.getData(out.data(), static_cast<int>(out.size()), 0);
    return out;
}

// Parses and renders; a recipe that does not parse fails the test with the parser's message.
ClipPtr render(const std::string& text) {
    const Loaded<Recipe> recipe = parseRecipe(text, "test.json");
    // ASSERT macros need a function returning void, so failures here are recorded with
    // ADD_FAILURE. The silent clip then gives the caller something to dereference, and the test
    // carries on to its end already marked as failed.
    if (!recipe) {
        ADD_FAILURE() << recipe.error;
        return AudioClip::silent("test");
    }
    Loaded<ClipPtr> clip = renderRecipe(*recipe, "test");
    if (!clip) {
        ADD_FAILURE() << clip.error;
        return AudioClip::silent("test");
    }
    return *clip;
}

// Upward zero crossings per second of one channel between two times: the pitch of a periodic wave.
double crossingsPerSecond(const AudioClip& clip, double from, double to, int channel = 0) {
    // Binding the returned vector to a const reference keeps the temporary alive until the
    // function ends.
    const auto& s = values(clip);
    const int ch = clip.channels();
    const int begin = static_cast<int>(from * kRate), end = static_cast<int>(to * kRate);
    int count = 0;
    // Starts one frame late because each step looks back at the frame before. The end is not
    // clamped to the clip, so callers must pass a window that lies inside it. Counts are whole, so
    // the result moves in steps of 1 / (to - from): a 0.1 s window reads pitch in steps of 10 Hz.
    for (int i = begin + 1; i < end; ++i)
        if (s[static_cast<size_t>((i - 1) * ch + channel)] < 0 && s[static_cast<size_t>(i * ch + channel)] >= 0) ++count;
    return count / (to - from);
}

double rms(const AudioClip& clip, double from, double to, int channel = 0) {
    const auto& s = values(clip);
    const int ch = clip.channels();
    // Here the end is clamped to the clip, so a window reaching past it measures only what exists.
    // A window that is left empty gives 0 instead of a division by zero.
    const int begin = static_cast<int>(from * kRate), end = std::min(clip.frames(), static_cast<int>(to * kRate));
    double sum = 0;
    for (int i = begin; i < end; ++i) sum += s[static_cast<size_t>(i * ch + channel)] * s[static_cast<size_t>(i * ch + channel)];
    return end > begin ? std::sqrt(sum / (end - begin)) : 0.0;
}

// Root mean square of the difference of neighbouring samples: large for bright sounds, small for dull ones.
double brightness(const AudioClip& clip) {
    // Neighbouring values are neighbouring samples in time only when the clip is mono, so use this
    // on one-channel clips.
    const auto& s = values(clip);
    double sum = 0;
    for (size_t i = 1; i < s.size(); ++i) sum += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    // Dividing by the loudness leaves a pure measure of tone: scaling the clip scales both parts
    // alike, so peak normalisation cannot shift the comparison.
    return std::sqrt(sum / static_cast<double>(s.size())) / rms(clip, 0, clip.lengthSeconds());
}

// Takes the largest magnitude over all channels, which makes a negative peak count like a positive
// one. An empty clip gives 0.
float peak(const AudioClip& clip) {
    float p = 0;
    for (float v : values(clip)) p = std::max(p, std::fabs(v));
    return p;
}

TEST(Synth, NoteNamesGiveEqualTemperedFrequencies) {
    struct Case {
        const char* note;
        float hz;
    };
    // With A4 at 440 Hz a semitone is a factor of 2^(1/12); C4 lies nine below, 440 * 2^(-9/12) =
    // 261.626. Bb2 and A#2 must agree, and the letter may be lower case. A name that is refused
    // turns into 0 through value_or and so fails the comparison.
    for (Case c : {Case{"A4", 440.0f}, Case{"C4", 261.626f}, Case{"A0", 27.5f}, Case{"Bb2", 116.541f},
                   Case{"A#2", 116.541f}, Case{"F#5", 739.989f}, Case{"c3", 130.813f}})
        EXPECT_NEAR(noteFrequency(c.note).value_or(0.0f), c.hz, 0.01f) << c.note;
    // Covers an unknown letter, no octave, no text at all, a two-digit octave, an unknown
    // accidental, trailing characters and no letter.
    for (const char* bad : {"H4", "C", "", "C10", "Cx4", "C4.5", "#4"}) EXPECT_FALSE(noteFrequency(bad)) << bad;
}

TEST(Synth, EveryWavePlaysAtItsFrequency) {
    for (const char* wave : {"sine", "square", "saw", "triangle"}) {
        for (float hz : {110.0f, 440.0f, 1760.0f}) {
            // The crossings are counted from 0.05 to 0.45 s, clear of the attack and the release.
            // Over 0.4 s one crossing is worth 2.5 Hz, which the fixed 3 Hz of tolerance covers;
            // at 110 Hz the allowance is 2.2 + 3 = 5.2 Hz.
            ClipPtr clip = render(R"({"layers":[{"wave":")" + std::string(wave) + R"(","freq":)" + std::to_string(hz) +
                                  R"(,"length":0.5}]})");
            EXPECT_NEAR(crossingsPerSecond(*clip, 0.05, 0.45), hz, hz * 0.02 + 3) << wave << " " << hz;
        }
    }
}

TEST(Synth, PitchSweepsFromFreqToFreqEnd) {
    // A release of 0 makes the clip end with the sweep at 1.0 s, so the last window covers the
    // final tenth of the sweep.
    ClipPtr clip = render(R"({"layers":[{"wave":"sine","freq":200,"freqEnd":800,"length":1.0,
                                         "env":{"release":0}}]})");
    // The pitch follows 200 * 4^t, so the first tenth of a second averages about 215 Hz and not
    // 200.
    EXPECT_NEAR(crossingsPerSecond(*clip, 0.0, 0.1), 215, 25);
    EXPECT_NEAR(crossingsPerSecond(*clip, 0.9, 1.0), 750, 60);
    // The geometric mean is sqrt(200 * 800) = 400 Hz. A linear sweep would pass 500 Hz here,
    // outside the tolerance.
    EXPECT_NEAR(crossingsPerSecond(*clip, 0.45, 0.55), 400, 40) << "exponential: the middle is the geometric mean";
}

TEST(Synth, EnvelopeShapesAttackSustainAndRelease) {
    // The stages fall at 0 to 0.1 s attack, 0.1 to 0.2 s decay, sustain until the gate closes at
    // 0.5 s, then release until 0.7 s. Each window below lies within one of them, except the one
    // around the top.
    ClipPtr clip = render(R"({"layers":[{"wave":"square","freq":500,"length":0.5,
        "env":{"attack":0.1,"decay":0.1,"sustain":0.5,"release":0.2}}]})");
    EXPECT_NEAR(clip->lengthSeconds(), 0.7f, 0.01f) << "gate plus release";
    // Straddles the end of the attack, where the envelope is highest. The other levels are
    // compared with this one because the clip's absolute level depends on normalisation.
    const double top = rms(*clip, 0.095, 0.105);
    EXPECT_LT(rms(*clip, 0.0, 0.01), top * 0.15) << "rises from silence";
    EXPECT_NEAR(rms(*clip, 0.3, 0.45) / top, 0.5, 0.05) << "holds the sustain level";
    EXPECT_LT(rms(*clip, 0.65, 0.69), top * 0.05) << "released to silence";
}

TEST(Synth, AGivenLengthCutsTheSoundWithoutAClick) {
    // The recipe's own length wins over the layer's: 0.1 s is kept of a layer that would sound for
    // a full second.
    ClipPtr clip = render(R"({"length":0.1,"layers":[{"wave":"square","freq":300,"length":1.0}]})");
    EXPECT_EQ(clip->frames(), kRate / 10);
    // A square wave stays near its peak, so its RMS is high until close to the cut. The last value
    // must still be almost 0, which takes a fade just before the end; a bare cut would leave it
    // near full level.
    EXPECT_GT(rms(*clip, 0.05, 0.09), 0.5);
    EXPECT_LT(std::fabs(values(*clip).back()), 0.01f);
    // The layer and its default release of 0.01 s are over at 0.11 s, so the window from 0.2 s
    // holds only padding.
    ClipPtr padded = render(R"({"length":0.5,"layers":[{"wave":"square","freq":300,"length":0.1}]})");
    EXPECT_EQ(padded->frames(), kRate / 2) << "a longer length pads with silence";
    EXPECT_LT(rms(*padded, 0.2, 0.5), 1e-6);
}

TEST(Synth, FiltersDarkenOrBrightenNoise) {
    ClipPtr plain = render(R"({"layers":[{"wave":"noise","length":0.5}]})");
    ClipPtr low = render(R"({"layers":[{"wave":"noise","length":0.5,"filter":{"type":"lowpass","cutoff":500}}]})");
    ClipPtr lowOnePole = render(R"({"layers":[{"wave":"noise","length":0.5,"filter":{"type":"lowpass","cutoff":500,"poles":1}}]})");
    // The highpass is tried on brown noise because its energy sits in the low frequencies, so
    // removing them changes the brightness strongly.
    ClipPtr high = render(R"({"layers":[{"wave":"brown","length":0.5,"filter":{"type":"highpass","cutoff":4000}}]})");
    ClipPtr brown = render(R"({"layers":[{"wave":"brown","length":0.5}]})");
    // The filter without 'poles' is held to a fifth of the plain noise's brightness, the gentler
    // single-pole one only to half.
    EXPECT_LT(brightness(*low), brightness(*plain) * 0.2);
    EXPECT_LT(brightness(*lowOnePole), brightness(*plain) * 0.5);
    EXPECT_GT(brightness(*high), brightness(*brown) * 5);
}

TEST(Synth, PeaksAreNormalisedAndRenderingIsRepeatable) {
    const std::string recipe = R"({"layers":[{"wave":"noise","length":0.2,"gain":5}]})";
    // Two separate parses and renders of the same text must give the same noise, so the random
    // values may depend only on the recipe.
    ClipPtr a = render(recipe), b = render(recipe);
    // The recipe sets no 'peakDb', so the default of -1 dB applies: 10^(-1/20) is about 0.891. The
    // gain of 5 does not raise the peak, since levelling comes after it.
    EXPECT_NEAR(peak(*a), std::pow(10.0f, -1.0f / 20.0f), 1e-4f);
    EXPECT_TRUE(std::ranges::equal(a->pcm(), b->pcm()));
    ClipPtr quieter = render(R"({"peakDb":-6,"seed":7,"layers":[{"wave":"noise","length":0.2}]})");
    // -6 dB is 10^(-6/20), about 0.501.
    EXPECT_NEAR(peak(*quieter), 0.501f, 1e-3f);
    EXPECT_FALSE(std::ranges::equal(quieter->pcm(), a->pcm())) << "another seed, other noise";
}

TEST(Synth, PanPlacesALayerInTheStereoField) {
    // A pan of -1 is the far left, channel 0. Two channels are asked for explicitly so that there
    // is a right side to be silent.
    ClipPtr clip = render(R"({"channels":2,"layers":[{"wave":"sine","freq":300,"length":0.2,"pan":-1}]})");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_GT(rms(*clip, 0.05, 0.15, 0), 0.3);
    EXPECT_LT(rms(*clip, 0.05, 0.15, 1), 1e-4);
}

TEST(Synth, SequencerPlaysHitsOnTheirStepsAndHoldsNotes) {
    // 120 beats per minute, four steps a beat: a step is 0.125 s, a bar of 16 steps 2 s.
    ClipPtr clip = render(R"({"music":{"tempo":120,"bars":1,
        "instruments":{"tick":{"wave":"square","freq":1000,"length":0.03,"env":{"release":0.005}},
                       "tone":{"wave":"sine","freq":"A4","env":{"release":0.005}}},
        "patterns":{"ticks":"x . . . x . . . x . . . . . . .", "notes":". . . . . . . . . . . . A4 - - ."},
        "tracks":[{"instrument":"tick","play":["ticks"]},{"instrument":"tone","play":["notes"]}]}})");
    // The frame count must match the bar exactly, because extra frames would shift the beat on
    // every pass of the loop.
    EXPECT_EQ(clip->frames(), 2 * kRate) << "a loop exactly one bar long";
    // The hits are on steps 0, 4 and 8, and 4 * 0.125 s = 0.5 s. A tick lasts 0.03 s plus 0.005 s
    // of release, so it is over well before the silence is measured from 0.06 s after the hit.
    for (double hit : {0.0, 0.5, 1.0}) {
        EXPECT_GT(rms(*clip, hit + 0.005, hit + 0.025), 0.2) << "hit at " << hit;
        EXPECT_LT(rms(*clip, hit + 0.06, hit + 0.45), 1e-3) << "silence after the hit at " << hit;
    }
    // The A4 starts on step 12 (1.5 s) and is held for three steps.
    EXPECT_NEAR(crossingsPerSecond(*clip, 1.52, 1.85), 440, 10);
    // The third held step runs from 1.75 to 1.875 s; the rest on step 15 follows, so silence is
    // expected from 1.9 s.
    EXPECT_GT(rms(*clip, 1.8, 1.85), 0.2) << "held through the third step";
    EXPECT_LT(rms(*clip, 1.9, 2.0), 1e-3);
}

TEST(Synth, LoopTailsWrapAroundToTheStart) {
    // A note in the last step with a long release rings on into the start of the loop, so the seam is continuous.
    ClipPtr clip = render(R"({"music":{"tempo":120,"bars":1,
        "instruments":{"tone":{"wave":"sine","freq":"A4","env":{"release":0.4}}},
        "patterns":{"end":". . . . . . . . . . . . . . . A4"},
        "tracks":[{"instrument":"tone","play":["end"]}]}})");
    EXPECT_EQ(clip->frames(), 2 * kRate);
    // The note starts on step 15, at 1.875 s, and its 0.4 s release crosses the end at 2 s. What
    // lies past the end is added at the start and has died away before 0.6 s.
    EXPECT_GT(rms(*clip, 0.0, 0.1), 0.05) << "the release continues at the start";
    EXPECT_LT(rms(*clip, 0.6, 1.8), 1e-3);
    const auto& s = values(*clip);
    // The clip is stereo, so size() - 2 is the left value of the last frame, the same channel as
    // s[0].
    EXPECT_LT(std::fabs(s[0] - s[s.size() - 2]), 0.1f) << "no jump from the last frame to the first";
}

TEST(Synth, TransposeShiftsTheNotes) {
    // At 60 beats per minute with one step a beat, the four steps last 4 s. The note is held
    // through all of them, so the window sees one steady pitch: 220 Hz times 2^(12/12).
    ClipPtr clip = render(R"({"music":{"tempo":60,"stepsPerBeat":1,"bars":1,"gate":1,
        "instruments":{"tone":{"wave":"sine","freq":"A4"}},
        "patterns":{"p":"A3 - - -"},
        "tracks":[{"instrument":"tone","play":["p"],"transpose":12}]}})");
    EXPECT_NEAR(crossingsPerSecond(*clip, 0.2, 3.5), 440, 5) << "A3 an octave up";
}

TEST(RecipeParser, ReadsARecipeIntoItsDescriptionWithDefaultsFilledIn) {
    const Loaded<Recipe> recipe = parseRecipe(R"({
        // comments are allowed
        "seed": 7, "peakDb": -3, "gain": 0.5,
        "echo": {"delay": 0.1, "pingPong": true},
        "layers": [{"wave": "saw", "freq": "A3", "freqEnd": 880, "length": 0.4,
                    "env": {"attack": 0.05}, "filter": [{"type": "highpass", "cutoff": 200, "poles": 1}],
                    "repeat": {"count": 3, "every": 0.2}}],
        "music": {"tempo": 60, "stepsPerBeat": 1, "bars": 1,
                  "instruments": {"bass": {"wave": "square", "pan": -0.5}},
                  "patterns": {"a": "C2 - x! ."},
                  "tracks": [{"instrument": "bass", "play": ["a*2"], "transpose": 12}]}})",
                                              "song.json");
    // ASSERT leaves the test here on failure, since everything below dereferences the recipe.
    ASSERT_TRUE(recipe) << recipe.error;
    EXPECT_EQ(recipe->channels, 2) << "music is stereo unless the recipe says otherwise";
    EXPECT_EQ(recipe->seed, 7u);
    EXPECT_FLOAT_EQ(recipe->peakDb, -3.0f);
    EXPECT_FLOAT_EQ(recipe->gain, 0.5f);
    ASSERT_TRUE(recipe->echo);
    EXPECT_FLOAT_EQ(recipe->echo->delay, 0.1f);
    // The recipe leaves out 'feedback': giving some keys of a block must not disturb the defaults
    // of the others. The release below is checked for the same reason.
    EXPECT_FLOAT_EQ(recipe->echo->feedback, 0.3f);
    EXPECT_TRUE(recipe->echo->pingPong);
    EXPECT_FALSE(recipe->reverb);

    ASSERT_EQ(recipe->layers.size(), 1u);
    const LayerDef& layer = recipe->layers[0];
    EXPECT_EQ(layer.wave, Wave::Saw);
    EXPECT_NEAR(layer.freq, 220.0f, 0.01f);
    EXPECT_FLOAT_EQ(layer.freqEnd, 880.0f);
    EXPECT_TRUE(layer.hasLength);
    EXPECT_FLOAT_EQ(layer.env.attack, 0.05f);
    EXPECT_FLOAT_EQ(layer.env.release, 0.01f);
    ASSERT_EQ(layer.filters.size(), 1u);
    EXPECT_EQ(layer.filters[0].type, FilterType::HighPass);
    EXPECT_TRUE(layer.filters[0].onePole);
    EXPECT_EQ(layer.repeat.count, 3);

    ASSERT_TRUE(recipe->music);
    const Music& music = *recipe->music;
    // One bar is four beats, each 1 s long at 60 beats per minute.
    EXPECT_FLOAT_EQ(music.seconds(), 4.0f);
    EXPECT_TRUE(recipe->loop) << "music loops by default";
    EXPECT_FLOAT_EQ(recipe->length, 4.0f) << "a loop as long as its song";
    ASSERT_EQ(music.tracks.size(), 1u);
    const Track& track = music.tracks[0];
    EXPECT_EQ(track.instrument, "bass");
    EXPECT_FLOAT_EQ(track.pan, -0.5f) << "the instrument's pan";
    // Transpose is written in semitones but stored as a frequency factor: 12 semitones become
    // 2^(12/12) = 2. The step's C2 stays at 65.41 Hz, so the factor still has to be applied when
    // the note is played.
    EXPECT_FLOAT_EQ(track.transpose, 2.0f);
    ASSERT_EQ(track.steps.size(), 4u) << "the pattern once fills the song; played twice, it would run past its end";
    EXPECT_EQ(track.steps[0].kind, Step::Notes);
    EXPECT_NEAR(track.steps[0].freqs.at(0), 65.41f, 0.01f);
    EXPECT_EQ(track.steps[1].kind, Step::Hold);
    EXPECT_TRUE(track.steps[2].freqs.empty()) << "x: a hit at the instrument's own pitch";
    EXPECT_FLOAT_EQ(track.steps[2].velocity, 1.0f);
    EXPECT_EQ(track.steps[3].kind, Step::Rest);
}

TEST(RecipeParser, BadRecipesNameTheFileAndTheLineOrKey) {
    // Every fragment in mentions must appear in the message, wherever it stands, so the rest of
    // the wording may change freely.
    struct Case {
        const char* recipe;
        std::vector<const char*> mentions;
    };
    // Layers, filters and tracks are numbered from 0 in the messages, while lines count from 1.
    // The song of 400 bars fails on its total length: at the default 2 s a bar it would last 800
    // s.
    for (const Case& c : std::vector<Case>{
             {"{\n  \"layers\": [\n    {\"wave\": \"sine\",}\n  ]\n}", {"line 3"}},
             {R"([1,2])", {"object"}},
             {R"({})", {"neither"}},
             {R"({"layers":[{"wave":"organ"}]})", {"layer 0", "organ"}},
             {R"({"layers":[{},{"wave":3}]})", {"layer 1", "'wave' must be a string"}},
             {R"({"layers":[{"freq":"Q4"}]})", {"layer 0", "Q4"}},
             {R"({"layers":[{"length":-1}]})", {"'length' is -1, expected 0 to 120"}},
             {R"({"layers":[{"length":"long"}]})", {"'length' must be a number"}},
             {R"({"layers":[{"env":{"attack":200}}]})", {"layer 0: env: 'attack' is 200"}},
             {R"({"layers":[{"env":[1]}]})", {"'env' must be an object"}},
             {R"({"layers":[{"vibrato":{"rate":99}}]})", {"vibrato: 'rate'"}},
             {R"({"layers":[{"repeat":{"count":0}}]})", {"repeat: 'count'"}},
             {R"({"layers":[{"filter":{"type":"notch"}}]})", {"filter", "notch"}},
             {R"({"layers":[{"filter":[{},{"q":0}]}]})", {"filter 1: 'q'"}},
             {R"({"layers":[{"formants":[[500,4]]}]})", {"'formants'", "[freq, q, gain]"}},
             {R"({"loop":true,"layers":[{}]})", {"a loop needs a 'length'"}},
             {R"({"loop":1,"layers":[{}]})", {"'loop' must be true or false"}},
             {R"({"echo":{"feedback":2},"layers":[{}]})", {"echo: 'feedback' is 2"}},
             {R"({"music":{"bars":400,"tracks":[]}})", {"longer than 120 s"}},
             {R"({"music":{"tracks":[{"instrument":"piano","play":["a"]}]}})", {"track 0", "piano"}},
             {R"({"music":{"instruments":{"p":{}},"tracks":[{"instrument":"p","play":["a"]}]}})", {"pattern 'a'"}},
             {R"({"music":{"instruments":{"p":{"gain":-2}},"tracks":[]}})", {"instrument 'p': 'gain'"}},
             {R"({"music":{"instruments":{"p":{}},"patterns":{"a":"C4 Z9"},
                            "tracks":[{"instrument":"p","play":["a"]}]}})", {"pattern 'a'", "Z9"}}}) {
        const Loaded<Recipe> recipe = parseRecipe(c.recipe, "assets/audio/bad.json");
        ASSERT_FALSE(recipe) << "accepted " << c.recipe;
        // rfind with position 0 can only match at the very start, so this checks that the message
        // begins with the path.
        EXPECT_EQ(recipe.error.rfind("assets/audio/bad.json:", 0), 0u) << recipe.error;
        for (const char* words : c.mentions) EXPECT_NE(recipe.error.find(words), std::string::npos) << recipe.error;
    }
}

TEST(RecipeParser, AWrongOrMissingValueIsPlacedOnItsLine) {
    // %A and %P mark the two places the cases fill in. The numbers at the right are the lines the
    // messages must report, so a line added here shifts the expected numbers below.
    const std::string recipe = "{\n"                                                  // 1
                               "  // two layers and a song\n"                         // 2
                               "  \"layers\": [\n"                                    // 3
                               "    {\"wave\": \"sine\"},\n"                         // 4
                               "    {\"wave\": \"saw\",\n"                           // 5
                               "     \"env\": {\"decay\": 0.1,\n"                     // 6
                               "             \"attack\": %A}}\n"                      // 7
                               "  ],\n"                                               // 8
                               "  \"music\": {\"instruments\": {\"p\": {}},\n"          // 9
                               "            \"tracks\": [\n"                          // 10
                               "              {\"instrument\": \"p\", \"play\": [\"a\"]},\n"  // 11
                               "              {\"instrument\": \"p\"%P}],\n"          // 12
                               "            \"patterns\": {\"a\": \"x\"}}\n"          // 13
                               "}\n";
    // Works on a copy, so each case starts from the untouched template. The inserted texts must
    // hold no line break, or the lines after them would move.
    auto with = [&](const std::string& attack, const std::string& play) {
        std::string text = recipe;
        text.replace(text.find("%A"), 2, attack);
        text.replace(text.find("%P"), 2, play);
        return parseRecipe(text, "song.json");
    };
    // Shows that the template itself parses, so the errors below come from the inserted values
    // alone.
    const Loaded<Recipe> good = with("0.1", R"(, "play": ["a"])");
    ASSERT_TRUE(good) << good.error;
    const struct {
        std::string attack, play;
        const char* starts;
    } cases[] = {
        {"200", R"(, "play": ["a"])", "song.json:7: layer 1: env: 'attack' is 200"},
        {"\"slow\"", R"(, "play": ["a"])", "song.json:7: layer 1: env: 'attack' must be a number"},
        {"0.1", "", "song.json:12: music: track 1: track of 'p' needs a 'play' list"},
        {"0.1", R"(, "play": ["a", "b"])", "song.json:12: music: track 1: track plays unknown pattern 'b'"},
    };
    for (const auto& c : cases) {
        const Loaded<Recipe> parsed = with(c.attack, c.play);
        ASSERT_FALSE(parsed) << c.starts;
        EXPECT_EQ(parsed.error.rfind(c.starts, 0), 0u) << parsed.error;
    }
}

TEST(Synth, ASoundLongerThanTwoMinutesIsRefused) {
    // Each part is within range; together they ring past 120 s. A layer's end is known before it renders.
    const Loaded<Recipe> layer = parseRecipe(R"({"layers":[{"start":100,"length":30}]})", "long.json");
    // The end is the start plus the length plus the default release: 100 + 30 + 0.01 = 130.01 s.
    ASSERT_FALSE(layer);
    EXPECT_NE(layer.error.find("long.json: layer 0: its last voice may end at 130.01 s, past the 120 s"), std::string::npos)
        << layer.error;
    // A song of 120 s whose last note, held for 5 s, rings past its end: found as it renders.
    const Loaded<Recipe> song = parseRecipe(R"({"music":{"bars":60,"instruments":{"bell":{"length":5}},
        "patterns":{"rest":". . . . . . . . . . . . . . . .","last":". . . . . . . . . . . . . . . x"},
        "tracks":[{"instrument":"bell","play":["rest*59","last"]}]}})", "song.json");
    // Parsing succeeds because the song itself is exactly 120 s long. Its last note starts one
    // step before the end, at 119.875 s, and its 5 s take it to almost 125 s.
    ASSERT_TRUE(song) << song.error;
    const Loaded<ClipPtr> clip = renderRecipe(*song, "song");
    ASSERT_FALSE(clip);
    EXPECT_NE(clip.error.find("longer than 120 s"), std::string::npos) << clip.error;
}

// Every sound recipe the game ships, read and parsed; a file that does not read or parse fails the test.
std::vector<std::pair<std::filesystem::path, Recipe>> gameRecipes() {
    std::vector<std::pair<std::filesystem::path, Recipe>> recipes;
    // Looks only at the directory itself, not below it, and the order of the entries is
    // unspecified, so no test may rely on which recipe comes first.
    for (const auto& entry : std::filesystem::directory_iterator(assetPath("audio"))) {
        if (entry.path().extension() != ".json") continue;
        const Loaded<std::string> text = readRecipeFile(entry.path().string());
        if (!text) {
            // Going on after a failure reports every bad file in one run instead of only the
            // first.
            ADD_FAILURE() << text.error;
            continue;
        }
        Loaded<Recipe> recipe = parseRecipe(*text, entry.path().string());
        if (!recipe) {
            ADD_FAILURE() << recipe.error;
            continue;
        }
        recipes.emplace_back(entry.path(), std::move(*recipe));
    }
    return recipes;
}

// What a recipe costs to render is bounded before it renders: a typing error in a repeat or a play list is
// refused with a message instead of holding up the start for minutes or taking gigabytes.
TEST(Synth, ARecipeThatWouldRenderForMinutesIsRefusedAndAPlayListStopsWithTheSong) {
    const Loaded<Recipe> repeats =
        parseRecipe(R"({"layers":[{"wave":"noise","length":100,"repeat":{"count":2000}}]})", "rain.json");
    ASSERT_FALSE(repeats);
    // The cost is counted in seconds of computed sound, voice by voice: 2000 repeats * (100 s +
    // 0.01 s of release) = 200020 s.
    EXPECT_NE(repeats.error.find("rain.json: rendering it computes 200020 s of sound"), std::string::npos) << repeats.error;
    // Every filter runs over each sample of every voice: 150 of them over 150 repeats of a 24 s layer took
    // two minutes to render.
    const auto layers = [](int filters) {
        std::string list;
        for (int i = 0; i < filters; ++i) list += std::string(i ? "," : "") + R"({"type":"lowpass"})";
        return R"({"layers":[{"length":2,"repeat":{"count":150},"filter":[)" + list + "]}]}";
    };
    const Loaded<Recipe> one = parseRecipe(layers(1), "one.json");
    ASSERT_TRUE(one) << one.error;
    // Each of the 150 repeats counts its 2.01 s twice, once for the oscillator and once for the
    // filter, 603 s in all.
    EXPECT_NEAR(recipeRenderSeconds(*one), 150 * 2 * 2.01, 0.01) << "the oscillator and the filter, each over 2.01 s";
    const Loaded<Recipe> many = parseRecipe(layers(150), "many.json");
    ASSERT_FALSE(many);
    // With 150 filters each repeat counts 151 passes: 150 * 151 * 2.01 s = 45526.5 s.
    EXPECT_NE(many.error.find("many.json: rendering it computes 45526.5 s of sound"), std::string::npos) << many.error;
    // The game's own sounds are well within the bound.
    for (const auto& [path, recipe] : gameRecipes())
        EXPECT_LT(recipeRenderSeconds(recipe), kMaxRecipeRenderSeconds / 4) << path;
    // A play list far longer than its one-bar song keeps only the bar's 16 steps.
    const Loaded<Recipe> song = parseRecipe(R"({"music":{"bars":1,"instruments":{"kick":{}},
        "patterns":{"beat":"x . . . x . . . x . . . x . . ."},
        "tracks":[{"instrument":"kick","play":["beat*512","beat*512","beat*512"]}]}})", "song.json");
    ASSERT_TRUE(song) << song.error;
    ASSERT_EQ(song->music->tracks.size(), 1u);
    // The play list asks for 3 * 512 * 16 = 24576 steps.
    EXPECT_EQ(song->music->tracks[0].steps.size(), 16u);
    // Only the four hits cost anything. Each sounds for 0.85 of its 0.125 s step plus 0.01 s of
    // release, 0.465 s together.
    EXPECT_NEAR(recipeRenderSeconds(*song), 4 * (0.125 * 0.85 + 0.01), 1e-4);
}

}  // namespace

namespace {

// The recipe rendered with the master effects working on blocks of blockFrames frames.
ClipPtr renderInBlocks(const Recipe& recipe, size_t blockFrames) {
    // Takes a parsed recipe, so several block sizes can be tried without parsing again. As in
    // render(), a failure yields a silent clip for the caller to use.
    Loaded<ClipPtr> clip = renderRecipe(recipe, "test", blockFrames);
    if (!clip) {
        ADD_FAILURE() << clip.error;
        return AudioClip::silent("test");
    }
    return *clip;
}

// Expects the clip made a block at a time to be the one made in one go, value for value.
void expectSameInBlocks(const std::string& what, const Recipe& recipe, const std::vector<size_t>& blocks) {
    // A block of SIZE_MAX frames holds any clip whole, which makes this the reference for the
    // others.
    const ClipPtr whole = renderInBlocks(recipe, SIZE_MAX);
    // Two empty clips would compare equal and prove nothing.
    ASSERT_GT(whole->sampleCount(), 0u) << what;
    for (size_t block : blocks) {
        const ClipPtr parts = renderInBlocks(recipe, block);
        // Must come before std::mismatch, which reads the second range as far as the first one
        // goes. An ASSERT here ends only this function; the calling test goes on to its next
        // recipe.
        ASSERT_EQ(parts->sampleCount(), whole->sampleCount()) << what << " in blocks of " << block;
        const auto a = whole->pcm(), b = parts->pcm();
        const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin());
        // The comparison is exact, with no tolerance. The message reads the values at the
        // mismatch, which is valid because gtest evaluates it only on failure, when the mismatch
        // is not the end.
        EXPECT_TRUE(mismatch.first == a.end())
            << what << " in blocks of " << block << " differs at value " << (mismatch.first - a.begin()) << ": "
            << *mismatch.first << " instead of " << *mismatch.second;
    }
}

}  // namespace

TEST(Synth, EffectsMadeABlockAtATimeGiveTheClipMadeInOneGo) {
    // Block sizes that split the echo's delay, the reverb's combs and the loop's end at odd places.
    const std::vector<size_t> blocks = {1, 7, 1000, kEffectBlockFrames, 20000};
    // Each case ends its sound differently. In the mono loop the echo returns every 0.07 s at 0.8
    // of its level, so after ten returns, 0.7 s, about a tenth is left and the tail has crossed
    // the 0.25 s loop more than twice. In the loop without effects the voice ends at 0.3 + 0.4 +
    // 0.2 = 0.9 s, 0.4 s past the loop's end.
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"a stereo loop whose echo and reverb ring on into its start",
         R"({"music":{"tempo":120,"bars":1,
             "instruments":{"tone":{"wave":"saw","freq":"A3","env":{"release":0.3},
                                    "filter":{"type":"lowpass","cutoff":3000,"cutoffEnd":800}}},
             "patterns":{"p":"A3 . . C4 . . E4 . . . A4 . . . . E4"},
             "tracks":[{"instrument":"tone","play":["p"],"pan":0.4}]},
             "echo":{"delay":0.3333,"feedback":0.5,"mix":0.4,"damp":0.3,"pingPong":true},
             "reverb":{"mix":0.3,"size":0.8,"damp":0.4}})"},
        {"a mono loop much shorter than its tail, which wraps onto it many times",
         R"({"channels":1,"loop":true,"length":0.25,
             "layers":[{"wave":"noise","length":0.05,"env":{"attack":0.001,"decay":0.04,"sustain":0}}],
             "echo":{"delay":0.07,"feedback":0.8,"mix":0.6},
             "reverb":{"mix":0.5,"size":0.9}})"},
        {"a loop longer than its sound and its tail",
         R"({"loop":true,"length":6,"layers":[{"wave":"sine","freq":440,"length":0.2}],
             "reverb":{"mix":0.4,"size":0.3}})"},
        {"a sound whose voices ring on past the end of its loop, without effects",
         R"({"loop":true,"length":0.5,"layers":[{"wave":"triangle","freq":330,"start":0.3,"length":0.4,
             "env":{"release":0.2}}]})"},
        {"a one-shot whose echo is cut by its length",
         R"({"length":0.8,"layers":[{"wave":"square","freq":220,"length":0.1}],
             "echo":{"delay":0.123,"feedback":0.6,"mix":0.5}})"},
        {"a one-shot whose reverb tail is trimmed where it falls silent",
         R"({"layers":[{"wave":"pink","length":0.15}],"reverb":{"mix":0.6,"size":0.7,"damp":0.2}})"},
    };
    for (const auto& c : cases) {
        const Loaded<Recipe> recipe = parseRecipe(c.text, "test.json");
        // Stops at the first text that does not parse, because the recipe is dereferenced next.
        ASSERT_TRUE(recipe) << c.what << ": " << recipe.error;
        expectSameInBlocks(c.what, *recipe, blocks);
    }
}

TEST(Synth, EveryRecipeOfTheGameMakesTheSameClipInBlocks) {
    const auto recipes = gameRecipes();
    for (const auto& [path, recipe] : recipes)
        expectSameInBlocks(path.filename().string(), recipe, {kEffectBlockFrames, 333});
    // Guards against passing on an empty or wrong directory, where the loop above would check
    // nothing.
    EXPECT_GT(recipes.size(), 40u);
}
