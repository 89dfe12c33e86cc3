#include "fuzz/FuzzTargets.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Script.h"
#include "platform/app/SettingsStore.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/Recipe.h"
#include "platform/audio/Synth.h"
#include "platform/core/Hash.h"
#include "platform/core/Image.h"
#include "platform/core/Log.h"
#include "platform/draw/RasterCache.h"
#include "platform/ui/RichText.h"

namespace korvalo::fuzz {
namespace {

namespace fs = std::filesystem;

// One folder for the whole run, emptied after every input so that no input sees what the last one left, and
// removed when the run ends.
struct Scratch {
    fs::path path;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "korvalo-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
};

const fs::path& scratchFolder() {
    static const Scratch scratch;
    return scratch.path;
}

void emptyScratchFolder() {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(scratchFolder(), ignored)) fs::remove_all(entry.path(), ignored);
}

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The message part of the newest error line, for an outcome.
std::string lastError() {
    const auto lines = recentLogLines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->rfind("error: ", 0) == 0) return it->substr(7);
    return {};
}

template <typename T>
T readAt(std::string_view bytes, std::size_t at) {
    T value{};
    if (bytes.size() >= at + sizeof value) std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

template <typename T>
void writeAt(std::string& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

bool sameValues(const SettingsStore& a, const SettingsStore& b) {
    if (a.entries().size() != b.entries().size()) return false;
    for (const auto& [key, value] : a.entries()) {
        auto other = b.entries().find(key);
        if (other == b.entries().end() || other->second.index() != value.index()) return false;
        // Floats compare by their bits: a stored float reads back as exactly the same float.
        if (auto f = std::get_if<float>(&value)) {
            float g = std::get<float>(other->second);
            if (std::memcmp(f, &g, sizeof g) != 0) return false;
        } else if (value != other->second) {
            return false;
        }
    }
    return true;
}

}  // namespace

FuzzResult fuzzSettings(std::string_view input) {
    FuzzResult result;
    const fs::path path = scratchFolder() / "settings.json";
    writeFile(path, input);
    const int errorsBefore = loggedErrorCount();
    SettingsStore store;
    store.open(path.string());
    std::error_code ignored;
    if (!fs::exists(path, ignored)) {
        // Set aside: the file must be kept whole under its new name, said once in the log, and the store empty.
        std::string aside;
        for (const auto& entry : fs::directory_iterator(scratchFolder(), ignored))
            if (entry.path().filename().string().rfind("settings.json.damaged-", 0) == 0) aside = entry.path().string();
        result.outcome = "set aside: " + lastError();
        if (aside.empty()) result.fault = "the damaged file is gone, not kept aside";
        else if (readFile(aside) != input) result.fault = "the file kept aside differs from the damaged file";
        else if (loggedErrorCount() == errorsBefore) result.fault = "a damaged file was set aside without an error line";
        else if (!store.entries().empty()) result.fault = "a damaged file left entries in the store";
    } else {
        result.outcome = "loaded " + std::to_string(store.entries().size()) + " entries";
        // What was read is saved and read back the same.
        if (!store.save()) {
            result.fault = "a file that was read cannot be saved again: " + lastError();
        } else {
            SettingsStore again;
            again.open(path.string());
            if (!sameValues(store, again)) result.fault = "the saved file reads back different values";
        }
    }
    emptyScratchFolder();
    return result;
}

FuzzResult fuzzRichText(std::string_view input) {
    FuzzResult result;
    const SpanStyle base;
    const auto spans = parseRichText(input, base);
    const std::string shown = stripMarkup(input);
    std::string joined;
    for (const RichSpan& span : spans) {
        joined += span.text;
        if (span.text.empty()) result.fault = "an empty span";
        if (!(span.style.size > 0) || !std::isfinite(span.style.size)) result.fault = "a span of size " + std::to_string(span.style.size);
        for (float c : {span.style.color.r, span.style.color.g, span.style.color.b, span.style.color.a})
            if (!(c >= 0 && c <= 1)) result.fault = "a span colour channel of " + std::to_string(c);
    }
    if (joined != shown) result.fault = "the spans' text differs from the stripped text";
    // Laid out in a narrow label at half the reference size, and drawn into a rectangle as the game draws it.
    TextStyle style;
    style.fontSize = 30;
    style.wrapWidth = 300;
    const TextLayout layout = layoutText(input, style, 0.5f);
    std::size_t glyphs = 0;
    for (const TextLine& line : layout.lines) {
        if (line.firstGlyph + line.glyphCount > layout.glyphs.size()) result.fault = "a line's glyphs run past the end";
        glyphs += line.glyphCount;
    }
    if (glyphs > layout.glyphs.size()) result.fault = "lines hold more glyphs than were placed";
    if (layout.pixelWidth < 0 || layout.pixelHeight < 0) result.fault = "a layout of negative size";
    const Image image = renderTextInRect(layout, 64, 48);
    if (image.width != 64 || image.height != 48) result.fault = "the text was not drawn in the rectangle's size";
    result.outcome = std::to_string(spans.size()) + " spans, " + std::to_string(layout.lines.size()) + " lines";
    // The whole block, as a label draws it into its texture, where it takes at most 64 MB: larger ones are cut
    // as those are, and drawing them each time would slow the fuzzer down to a few inputs a second.
    const auto side = [](int pixels) { return static_cast<std::int64_t>(std::min(pixels, kMaxTextBlockPixels)); };
    if (side(layout.pixelWidth) * side(layout.pixelHeight) <= (std::int64_t{1} << 24)) {
        const Image block = renderText(layout);
        if (block.width != side(layout.pixelWidth) || block.height != side(layout.pixelHeight))
            result.fault = "a block of another size than its layout, cut at the largest block";
        result.outcome += ", block " + std::to_string(block.width) + "x" + std::to_string(block.height);
    }
    return result;
}

FuzzResult fuzzScript(std::string_view input) {
    FuzzResult result;
    const std::string text(input);
    const Loaded<Script> script = parseScript(text);
    if (script) {
        result.outcome = "parsed " + std::to_string(script->lines.size()) + " commands";
        int previous = 0;
        for (const ScriptLine& line : script->lines) {
            if (line.number <= previous) result.fault = "line numbers out of order";
            previous = line.number;
            // The recorder writes lines back as scriptLineText() makes them: they read back as the same command.
            const std::string written = scriptLineText(line.command, line.args);
            const Loaded<Script> again = parseScript(written);
            if (!again || again->lines.size() != 1 || again->lines[0].command != line.command ||
                again->lines[0].args != line.args)
                result.fault = "line " + std::to_string(line.number) + " written back as \"" + written +
                               "\" does not read back the same" + (again ? "" : ": " + again.error);
        }
    } else {
        const std::string& error = script.error;
        result.outcome = error;
        // "script:LINE: message", with LINE a line of the text.
        int line = 0;
        char colon = 0;
        const bool placed = std::sscanf(error.c_str(), "script:%d%c", &line, &colon) == 2 && colon == ':';
        const long lines = 1 + std::count(text.begin(), text.end(), '\n');
        if (!placed || line < 1 || line > lines) result.fault = "an error that names no line of the script: " + error;
        else if (error.size() <= error.find(": ") + 2) result.fault = "an error without a message: " + error;
    }
    return result;
}

// Seconds of voices the recipe fuzzer renders at most (the game's sound effects render up to 80, a song 300).
constexpr double kFuzzRenderSeconds = 60;

FuzzResult fuzzRecipe(std::string_view input) {
    FuzzResult result;
    const Loaded<Recipe> recipe = parseRecipe(std::string(input), "fuzz.json");
    if (!recipe) {
        result.outcome = "refused: " + recipe.error;
        if (recipe.error.find("fuzz.json") == std::string::npos)
            result.fault = "an error that does not name the recipe: " + recipe.error;
        return result;
    }
    // The parser bounds what a recipe may cost to render; within that bound the synthesiser runs the same code
    // for a long sound as for a short one, so only the short ones are rendered here, a few hundred a second.
    const double renderSeconds = recipeRenderSeconds(*recipe);
    if (!(renderSeconds >= 0 && renderSeconds <= kMaxRecipeRenderSeconds))
        result.fault = "a recipe past the rendering limit was taken: " + std::to_string(renderSeconds) + " s";
    if (renderSeconds > kFuzzRenderSeconds) {
        result.outcome = "parsed, " + std::to_string(renderSeconds) + " s to render";
        return result;
    }
    const Loaded<ClipPtr> clip = renderRecipe(*recipe, "fuzz");
    if (!clip) {
        result.outcome = "not rendered: " + clip.error;
        if (clip.error.empty()) result.fault = "a recipe that cannot be rendered, without a message";
    } else if (!*clip) {
        result.fault = "rendered into no clip";
    } else {
        const AudioClip& made = **clip;
        result.outcome = "rendered " + std::to_string(made.sampleCount()) + " values";
        if (made.channels() < 1 || made.channels() > 2) result.fault = "a clip of " + std::to_string(made.channels()) + " channels";
        if (!(made.gain() >= 0 && made.gain() <= 1)) result.fault = "a clip gain of " + std::to_string(made.gain());
    }
    return result;
}

// A picture entry: a 32-byte header (magic, key, width, height, checksum of the pixels), then the RGBA pixels.
// The entry point takes the key and the size the header claims as the ones the game asks for, so that the
// fuzzer reaches past them; a checksum of 0 is filled in with the right one, so that it also reaches the
// pictures the cache hands out.
FuzzResult fuzzPictureCache(std::string_view input) {
    FuzzResult result;
    std::string entry(input);
    const auto key = readAt<std::uint64_t>(entry, 8);
    const auto claimedWidth = readAt<std::uint32_t>(entry, 16);
    const auto claimedHeight = readAt<std::uint32_t>(entry, 20);
    const int width = claimedWidth >= 1 && claimedWidth <= 4096 ? static_cast<int>(claimedWidth) : 1;
    const int height = claimedHeight >= 1 && claimedHeight <= 4096 ? static_cast<int>(claimedHeight) : 1;
    if (entry.size() >= 32 && readAt<std::uint64_t>(entry, 24) == 0)
        writeAt(entry, 24, hashBytes(entry.data() + 32, entry.size() - 32, 0));
    RasterCache cache(scratchFolder().string());
    const std::string svg = "art/fuzz.svg";
    writeFile(cache.entryPath(svg, width, height), entry);
    const std::string path = cache.entryPath(svg, width, height);
    const Loaded<Image> loaded = cache.load(svg, width, height, key);
    result.outcome = loaded ? "hit" : "miss" + (loaded.error.empty() ? "" : ": " + loaded.error);
    if (!loaded && !loaded.error.empty() && loaded.error.find(path) == std::string::npos)
        result.fault = "a damaged entry's error does not name it: " + loaded.error;
    if (loaded) {
        const Image& image = *loaded;
        const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        if (image.width != width || image.height != height) result.fault = "a picture of another size";
        else if (entry.size() != 32 + pixels || std::memcmp(image.rgba.data(), entry.data() + 32, pixels) != 0)
            result.fault = "a picture that is not the entry's pixels";
        else if (readAt<std::uint64_t>(entry, 24) != hashBytes(entry.data() + 32, pixels, 0))
            result.fault = "a picture with a wrong checksum was taken";
    }
    emptyScratchFolder();
    return result;
}

// A clip entry: a 48-byte header (magic, key, channels, sample rate, value count, checksum, gain), then the
// 16-bit values. As for pictures, the key is the one the header holds and a checksum of 0 is filled in.
FuzzResult fuzzClipCache(std::string_view input) {
    FuzzResult result;
    std::string entry(input);
    const auto key = readAt<std::uint64_t>(entry, 8);
    const auto gain = readAt<float>(entry, 40);
    std::uint32_t gainBits = 0;
    std::memcpy(&gainBits, &gain, sizeof gainBits);
    // Entries of 256 KiB and more are copied and played from a mapping, a path of their own: a header that claims
    // 128 Ki to 512 Ki values over a shorter payload has the payload repeated up to that size, so that the fuzzer
    // reaches it with small inputs.
    const auto claimed = readAt<std::uint64_t>(entry, 24);
    if (entry.size() > 48 && claimed >= (std::uint64_t{1} << 17) && claimed <= (std::uint64_t{1} << 19) &&
        entry.size() - 48 < claimed * 2) {
        const std::string payload = entry.substr(48);
        while (entry.size() - 48 < claimed * 2) entry += payload;
        entry.resize(48 + claimed * 2);
    }
    const auto checksum = [&] { return hashBytes(entry.data() + 48, entry.size() - 48, gainBits); };
    if (entry.size() >= 48 && readAt<std::uint64_t>(entry, 32) == 0) writeAt(entry, 32, checksum());
    ClipCache cache(scratchFolder().string());
    const std::string path = cache.entryPath("fuzz");
    writeFile(path, entry);
    const Loaded<ClipPtr> loaded = cache.load("fuzz", key);
    result.outcome = loaded ? "hit" : "miss" + (loaded.error.empty() ? "" : ": " + loaded.error);
    if (!loaded && !loaded.error.empty() && loaded.error.find(path) == std::string::npos)
        result.fault = "a damaged entry's error does not name it: " + loaded.error;
    if (loaded && !*loaded) result.fault = "a hit without a clip";
    if (loaded && *loaded) {
        const ClipPtr& clip = *loaded;
        const auto channels = readAt<std::uint32_t>(entry, 16);
        const auto values = readAt<std::uint64_t>(entry, 24);
        if (static_cast<std::uint32_t>(clip->channels()) != channels || clip->sampleCount() != values)
            result.fault = "a clip of another shape than its header";
        else if (entry.size() != 48 + values * 2 ||
                 (values > 0 && std::memcmp(clip->pcm().data(), entry.data() + 48, values * 2) != 0))
            result.fault = "a clip that is not the entry's values";
        else if (readAt<std::uint64_t>(entry, 32) != checksum())
            result.fault = "a clip with a wrong checksum was taken";
        else if (clip->gain() != gain)
            result.fault = "a clip with another gain than its header";
    }
    emptyScratchFolder();
    return result;
}

const std::vector<FuzzTarget>& fuzzTargets() {
    static const std::vector<FuzzTarget> targets = {
        {"Settings", fuzzSettings},         {"RichText", fuzzRichText},       {"Script", fuzzScript},
        {"Recipe", fuzzRecipe},             {"PictureCache", fuzzPictureCache}, {"ClipCache", fuzzClipCache},
    };
    return targets;
}

int runFuzzInput(FuzzResult (*run)(std::string_view input), const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        setLogToStderr(false);
        return true;
    }();
    (void)quiet;
    const FuzzResult result = run({reinterpret_cast<const char*>(data), size});
    clearLogRing();
    if (!result.fault.empty()) {
        std::fprintf(stderr, "fuzz fault: %s (outcome: %s)\n", result.fault.c_str(), result.outcome.c_str());
        std::abort();
    }
    return 0;
}

}  // namespace korvalo::fuzz
