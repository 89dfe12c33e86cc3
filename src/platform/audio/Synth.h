#pragma once
// The synthesiser that turns a sound recipe (JSON, assets/audio/<name>.json) into a clip. A recipe is a list of
// layers (an oscillator with a pitch sweep, an ADSR envelope, filters or vowel formants, saturation, repeats with
// random spread), an optional note sequencer for music (tempo, instruments, patterns of notes, tracks of bars) and
// master effects (echo, reverb). Peaks are normalised (-1 dBFS unless the recipe says otherwise); loops wrap their
// tails around so that the end runs seamlessly into the start. assets/audio/README.md describes the format.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>

#include "platform/audio/AudioClip.h"

namespace korvalo {

// Goes up with every change that makes the same recipe sound different, so clips cached by an older synthesiser
// are rendered again.
constexpr uint64_t kSynthVersion = 1;

// A recipe that cannot be rendered: unreadable file, bad JSON, unknown wave or note, values out of range.
struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Renders a parsed recipe into a clip called name. Throws RecipeError with what is wrong.
ClipPtr renderRecipe(const nlohmann::json& recipe, const std::string& name);

// Reads the recipe file at path and renders it. Throws RecipeError naming the path.
ClipPtr renderRecipeFile(const std::string& path, const std::string& name);
// Renders a recipe's text (JSON with // comments) read from path. Throws RecipeError naming the path.
ClipPtr renderRecipeText(const std::string& text, const std::string& path, const std::string& name);
// The bytes of the recipe file at path. Throws RecipeError naming the path when it cannot be read.
std::string readRecipeFile(const std::string& path);

// Frequency in Hz of a note name in scientific pitch: "A4" = 440, "C4" = 261.6, "F#3", "Bb2". Throws RecipeError
// for a name it cannot read.
float noteFrequency(const std::string& note);

}  // namespace korvalo
