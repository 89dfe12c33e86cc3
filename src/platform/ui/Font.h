#pragma once
// The UI's typeface: DejaVu Sans (regular, bold, oblique, bold oblique) through SDL_ttf, with its faces
// opened per pixel size and a cache of glyph images, so that a label drawn again costs no rasterising.
//
// Sizes here are real pixels (the em size, as SDL_ttf takes it at 72 dpi): a 40-unit label on a canvas shown
// at half size asks for 20 pixels. Text layout (RichText.h) does the conversion from canvas units.
//
// The library is used from the main thread, or under mutex() from elsewhere.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Loaded.h"

typedef struct _TTF_Font TTF_Font;

namespace korvalo {

struct TtfLibrary;

enum class FontFace : std::uint8_t { Regular, Bold, Oblique, BoldOblique };

constexpr FontFace fontFace(bool bold, bool italic) {
    return bold ? (italic ? FontFace::BoldOblique : FontFace::Bold)
                : (italic ? FontFace::Oblique : FontFace::Regular);
}

// Pixel sizes are kept within this range; the game's largest label is about 120 canvas units at full scale.
constexpr int kMinFontPixels = 1;
constexpr int kMaxFontPixels = 1024;

// What the library keeps at most before it starts afresh: a window dragged through many sizes would otherwise
// open a face and rasterise every glyph anew for each of them.
constexpr std::size_t kMaxOpenFonts = 48;
constexpr std::size_t kMaxCachedGlyphs = 16384;

// One rasterised glyph: its coverage (0..255, the glyph's ink trimmed to its bounding box) and where that box
// sits relative to the pen position on the baseline.
struct Glyph {
    char32_t codepoint = 0;
    int advance = 0;  // pixels the pen moves after this glyph
    int left = 0;     // x of the coverage box's left column, from the pen position
    int top = 0;      // y of the coverage box's top row, from the baseline (negative is above it)
    int width = 0;    // coverage box in pixels; 0 x 0 for a space
    int height = 0;
    bool provided = true;  // false when the face has no glyph and draws its "missing" box instead
    std::vector<std::uint8_t> coverage;  // width * height, rows top to bottom
};

// Vertical metrics of a face at one pixel size.
struct FontMetrics {
    int ascent = 0;   // pixels above the baseline; 38 for DejaVu Sans at 40
    int descent = 0;  // pixels below it, positive; 9 at 40
    int height() const { return ascent + descent; }
};

// A face opened at one pixel size. Valid until the library's fonts are closed.
struct FontHandle {
    TTF_Font* font = nullptr;
    FontFace face = FontFace::Regular;  // the face actually used (a missing bold file falls back to regular)
    int pixelSize = 0;
    FontMetrics metrics;
    explicit operator bool() const { return font != nullptr; }
};

// A font file's bytes, mapped from the file rather than read: the rasteriser brings in only the pages it
// touches, and nothing is copied. Empty when the file cannot be opened or is not a regular file with bytes.
class MappedFontFile {
  public:
    MappedFontFile() = default;
    explicit MappedFontFile(const std::string& path);
    ~MappedFontFile();
    MappedFontFile(MappedFontFile&& other) noexcept;
    MappedFontFile& operator=(MappedFontFile&& other) noexcept;

    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

  private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

class FontLibrary {
  public:
    // The library of the running program; fonts open on first use.
    static FontLibrary& instance();
    // Loads the text library on a worker, so that the first label does not wait for it; the program calls it
    // before it opens its window. A library made meanwhile waits for the worker.
    static void loadInBackground();

    // With the system's SDL_ttf.
    FontLibrary();
    // With another file of SDL_ttf, opened once per file. One that cannot be loaded is logged once per
    // library made; text then renders nothing.
    explicit FontLibrary(const std::string& libraryFile);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Folder of the DejaVu files; default /usr/share/fonts/truetype/dejavu. Changing it closes every font and
    // empties the glyph cache (tests point it at an empty folder to check a missing font).
    void setFontDirectory(std::string directory);
    const std::string& fontDirectory() const { return directory_; }

    // The face at a pixel size (clamped to kMinFontPixels..kMaxFontPixels), opened once and kept. A face
    // whose file is missing or damaged is logged once and falls back (bold oblique -> bold -> regular,
    // oblique -> regular); an empty handle means no font at all, and text then renders nothing.
    FontHandle open(FontFace face, int pixelSize);
    // The glyph of a code point, rasterised on first use and cached per (face, size, code point); nullptr for
    // an empty handle. The glyph stays valid after the cache is emptied.
    std::shared_ptr<const Glyph> glyph(const FontHandle& font, char32_t codepoint);
    // Kerning between two glyphs of one face and size, in pixels (usually 0; -3 for "AV" at 40).
    int kerning(const FontHandle& font, char32_t previous, char32_t next);
    // Whether the face has a real glyph for the code point rather than its "missing" box.
    bool hasGlyph(FontFace face, char32_t codepoint);

    // Closes every font or empties the glyph cache when either holds more than its limit above. Called
    // between uses (it voids handles), as layoutText() does before it starts.
    void trim();
    // Empties the glyph cache; fonts stay open.
    void clearGlyphCache();
    // Closes every font and empties the glyph cache; handles given out before are void.
    void closeFonts();
    std::size_t cachedGlyphCount() const { return glyphs_.size(); }
    std::size_t openFontCount() const { return fonts_.size(); }

    // For callers off the main thread: hold it around any use of the library.
    std::mutex& mutex() { return mutex_; }

  private:
    std::shared_ptr<const Glyph> rasterise(const FontHandle& font, char32_t codepoint);
    // The face's file, read once; the error names the path when it cannot be read.
    Loaded<const MappedFontFile*> fileBytes(FontFace face);

    std::string directory_;
    const TtfLibrary* ttf_ = nullptr;
    bool ttfReady_ = false;
    MappedFontFile fileBytes_[4];  // per FontFace; fonts of every size read from these
    bool faceMissing_[4] = {};        // per FontFace, once logged
    std::unordered_map<std::uint32_t, FontHandle> fonts_;                     // key: face, size
    std::unordered_map<std::uint64_t, std::shared_ptr<const Glyph>> glyphs_;  // key: face, size, code point
    std::mutex mutex_;
};

// Code points of the text (UTF-8, mark-up included) that the face has no glyph for, each once, in order of
// first appearance; line breaks and other control characters are not counted. Every code point counts as
// missing when no font file is found.
std::vector<char32_t> missingGlyphs(std::string_view text, FontFace face = FontFace::Regular);

}  // namespace korvalo
