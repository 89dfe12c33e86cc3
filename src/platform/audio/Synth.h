#pragma once
// The synthesiser that turns a sound recipe (Recipe.h, read from assets/audio/<name>.json) into a clip. A recipe
// is a list of layers (an oscillator with a pitch sweep, an ADSR envelope, filters or vowel formants, saturation,
// repeats with random spread), an optional note sequencer for music (tempo, instruments, patterns of notes, tracks
// of bars) and master effects (echo, reverb). Peaks are normalised (-1 dBFS unless the recipe says otherwise);
// loops wrap their tails around so that the end runs seamlessly into the start.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Recipe.h"
#include "platform/core/Loaded.h"

namespace korvalo {

// Goes up with every change that makes the same recipe sound different, so clips cached by an older synthesiser
// are rendered again.
constexpr uint64_t kSynthVersion = 1;

// Frames the master effects work on at a time (85 ms): a loop's ringing tail passes through them in blocks of
// this size on its way back onto the loop's start, instead of lying in memory whole.
constexpr size_t kEffectBlockFrames = 4096;

// Renders a parsed recipe into a clip called name. Fails only when the sound comes out longer than 120 s (random
// spreads and repeats decide that as it renders). blockFrames: the effects' block (at least 1); any size makes
// the same clip.
Loaded<ClipPtr> renderRecipe(const Recipe& recipe, const std::string& name, size_t blockFrames = kEffectBlockFrames);

// The bytes of the recipe file at path; the error names the path.
Loaded<std::string> readRecipeFile(const std::string& path);
// Reads, parses and renders the recipe file at path; the error names the path.
Loaded<ClipPtr> renderRecipeFile(const std::string& path, const std::string& name);

}  // namespace korvalo
