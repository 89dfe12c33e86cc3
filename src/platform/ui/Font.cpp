/*
 * Binds SDL_ttf at run time, turns font files into sized fonts and rasterises glyphs into trimmed
 * coverage boxes. A request goes through open(), which finds or makes a font for a face and size,
 * then glyph(), which calls rasterise() on a cache miss. The member functions do not take the
 * mutex themselves; a caller holds it around them, as missingGlyphs does. Open fonts read straight
 * from the mapped files, so they have to be closed before a mapping is dropped. Handles die with
 * their fonts, while glyphs live on through shared pointers.
 */
#include "platform/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <iterator>
#include <limits>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/SharedLibrary.h"
#include "platform/ui/Utf8.h"

namespace korvalo {

// SDL_ttf, with freetype, harfbuzz, glib and some six libraries more behind it, is opened while the program
// runs rather than linked: loading and linking them took 2 ms before main(), and a worker now does it while
// the window opens (FontLibrary::loadInBackground). The header gives the types; the calls go through here.
struct TtfLibrary {
    // decltype takes the type from the header without using the function itself, so no symbol has
    // to be found at link time.
    decltype(&TTF_Init) init = nullptr;
    decltype(&TTF_Quit) quit = nullptr;
    decltype(&TTF_OpenFontRW) openFontRW = nullptr;
    decltype(&TTF_CloseFont) closeFont = nullptr;
    decltype(&TTF_FontAscent) fontAscent = nullptr;
    decltype(&TTF_FontDescent) fontDescent = nullptr;
    decltype(&TTF_GlyphIsProvided32) glyphIsProvided = nullptr;
    decltype(&TTF_GlyphMetrics32) glyphMetrics = nullptr;
    decltype(&TTF_RenderGlyph32_Blended) renderGlyph = nullptr;
    decltype(&TTF_GetFontKerningSizeGlyphs32) kerningSize = nullptr;
    std::string problem;  // why the library cannot be used; empty when it can
};

namespace {

constexpr const char* kDefaultFontDirectory = "/usr/share/fonts/truetype/dejavu";
constexpr const char* kTtfLibraryFile = "libSDL2_ttf-2.0.so.0";

// Opens the library file and finds its functions. The library stays loaded for the program's life.
TtfLibrary openTtfLibrary(const std::string& file) {
    TtfLibrary lib;
    // RTLD_NOW resolves the symbols here, so a broken dependency shows up as a load failure and
    // not at a later call.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        lib.problem = "the text library " + file + " cannot be loaded (" + (why ? why : "unknown reason") +
                      "; it comes with the package libsdl2-ttf-2.0-0)";
        return lib;
    }
    // The chain stops at the first name not found. The functions with 32 in their names came with
    // SDL_ttf 2.0.18, so an older library fails here.
    const bool all = bindSymbol(handle, "TTF_Init", lib.init) && bindSymbol(handle, "TTF_Quit", lib.quit) &&
                     bindSymbol(handle, "TTF_OpenFontRW", lib.openFontRW) &&
                     bindSymbol(handle, "TTF_CloseFont", lib.closeFont) &&
                     bindSymbol(handle, "TTF_FontAscent", lib.fontAscent) &&
                     bindSymbol(handle, "TTF_FontDescent", lib.fontDescent) &&
                     bindSymbol(handle, "TTF_GlyphIsProvided32", lib.glyphIsProvided) &&
                     bindSymbol(handle, "TTF_GlyphMetrics32", lib.glyphMetrics) &&
                     bindSymbol(handle, "TTF_RenderGlyph32_Blended", lib.renderGlyph) &&
                     bindSymbol(handle, "TTF_GetFontKerningSizeGlyphs32", lib.kerningSize);
    if (!all) {
        // Drops the pointers bound so far. This comes before the message is set, since the
        // assignment would wipe it.
        lib = {};
        lib.problem = "the text library " + file + " is too old (SDL_ttf 2.0.18 or later is needed)";
    }
    return lib;
}

// The system's SDL_ttf, opened once by whichever thread asks first; the others wait for it.
const TtfLibrary& systemTtfLibrary() {
    static const TtfLibrary lib = openTtfLibrary(kTtfLibraryFile);
    return lib;
}

// The worker of loadInBackground.
std::future<void>& backgroundLoad() {
    // A future from std::async waits for its task when destroyed. Held in a local of
    // loadInBackground, it would make that call block until the load was done.
    static std::future<void> load;
    return load;
}

const char* fileName(FontFace face) {
    switch (face) {
        case FontFace::Bold:
            return "DejaVuSans-Bold.ttf";
        case FontFace::Oblique:
            return "DejaVuSans-Oblique.ttf";
        case FontFace::BoldOblique:
            return "DejaVuSans-BoldOblique.ttf";
        case FontFace::Regular:
            break;
    }
    return "DejaVuSans.ttf";
}

// Bold oblique keeps its weight and loses its slant first; the chain ends at regular, where open()
// gives up.
FontFace fallback(FontFace face) {
    return face == FontFace::BoldOblique ? FontFace::Bold : FontFace::Regular;
}

// The face takes the two low bits and the size the bits above: bold (1) at 40 pixels gives 40 * 4
// + 1 = 161. A fifth face would need another bit.
std::uint32_t fontKey(FontFace face, int pixelSize) {
    return static_cast<std::uint32_t>(pixelSize) << 2 | static_cast<std::uint32_t>(face);
}

// 21 bits hold any Unicode code point (up to 0x10FFFF). The largest font key, 1024 * 4 + 3 = 4099,
// takes 13 bits, so the whole needs 34 and does not fit in 32.
std::uint64_t glyphKey(FontFace face, int pixelSize, char32_t codepoint) {
    return static_cast<std::uint64_t>(fontKey(face, pixelSize)) << 21 | (codepoint & 0x1FFFFF);
}

std::string fontPath(std::string_view directory, FontFace face) {
    std::string path(directory);
    path += '/';
    path += fileName(face);
    return path;
}

}  // namespace

FontLibrary& FontLibrary::instance() {
    static FontLibrary library;
    return library;
}

MappedFontFile::MappedFontFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    // An empty file cannot be mapped, and SDL_RWFromConstMem takes the size as an int, hence both
    // bounds.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        info.st_size <= std::numeric_limits<int>::max()) {
        const auto size = static_cast<std::size_t>(info.st_size);
        // The mapping stays valid after the descriptor is closed below.
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            data_ = static_cast<const char*>(mapped);
            size_ = size;
        }
    }
    ::close(fd);
}

MappedFontFile::~MappedFontFile() {
    if (data_) ::munmap(const_cast<char*>(data_), size_);
}

// The source is left empty, so its destructor does not unmap pages that now belong to this object.
MappedFontFile::MappedFontFile(MappedFontFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFontFile& MappedFontFile::operator=(MappedFontFile&& other) noexcept {
    if (this != &other) {
        if (data_) ::munmap(const_cast<char*>(data_), size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void FontLibrary::loadInBackground() {
    std::future<void>& load = backgroundLoad();
    // The future stays valid until a FontLibrary collects it, so a second call before then starts
    // nothing.
    if (load.valid()) return;
    load = std::async(std::launch::async, [] {
        // Starting the library here too makes freetype ready; the library's own start then only counts.
        if (const TtfLibrary& lib = systemTtfLibrary(); lib.problem.empty()) lib.init();
    });
}

FontLibrary::FontLibrary() : FontLibrary(kTtfLibraryFile) {}

FontLibrary::FontLibrary(const std::string& libraryFile) : directory_(kDefaultFontDirectory) {
    if (libraryFile == kTtfLibraryFile) {
        // get() waits for the worker and leaves the future invalid, so libraries made later skip
        // this step.
        if (std::future<void>& load = backgroundLoad(); load.valid()) load.get();
        ttf_ = &systemTtfLibrary();
    } else {
        // An unordered_map keeps its elements in place when it grows and nothing is erased here,
        // so the pointer kept in ttf_ stays good. A failed opening is kept too and is not tried
        // again for that file.
        static std::mutex others;
        static std::unordered_map<std::string, TtfLibrary> opened;
        std::scoped_lock lock(others);
        auto [at, fresh] = opened.try_emplace(libraryFile);
        if (fresh) at->second = openTtfLibrary(libraryFile);
        ttf_ = &at->second;
    }
    if (!ttf_->problem.empty()) {
        logError("Font: " + ttf_->problem + "; text will not show");
        // ttfReady_ stays false, so open() hands out empty handles and the unbound pointers are
        // not called.
        return;
    }
    ttfReady_ = ttf_->init() == 0;
    if (!ttfReady_)
        logError(std::string("Font: SDL_ttf failed to start, text will not show: ") + SDL_GetError());
}

FontLibrary::~FontLibrary() {
    // Fonts are closed while SDL_ttf is still running; quit then pairs with this object's own
    // successful init.
    closeFonts();
    if (ttfReady_) ttf_->quit();
}

void FontLibrary::setFontDirectory(std::string directory) {
    // Closing comes first because open fonts still read from the mappings released below. Clearing
    // the missing flags lets each face be tried again in the new folder.
    closeFonts();
    directory_ = std::move(directory);
    std::fill(std::begin(faceMissing_), std::end(faceMissing_), false);
    for (auto& bytes : fileBytes_) bytes = {};
}

Loaded<const MappedFontFile*> FontLibrary::fileBytes(FontFace face) {
    auto& bytes = fileBytes_[static_cast<int>(face)];
    if (!bytes.empty()) return &bytes;
    const std::string path = fontPath(directory_, face);
    bytes = MappedFontFile(path);
    if (bytes.empty()) return LoadFailure{"cannot read " + path};
    return &bytes;
}

FontHandle FontLibrary::open(FontFace face, int pixelSize) {
    if (!ttfReady_) return {};
    pixelSize = std::clamp(pixelSize, kMinFontPixels, kMaxFontPixels);
    // Each pass tries one face: open font, then file, then fallback. With only the regular file
    // present, bold oblique at 40 looks up keys 163, 161 and 160. The handle is stored under the
    // face that opened, so later requests walk the same chain, but the flags spare them the files.
    for (;;) {
        auto found = fonts_.find(fontKey(face, pixelSize));
        if (found != fonts_.end()) return found->second;
        if (!faceMissing_[static_cast<int>(face)]) {
            // Each size opens from the file's bytes in memory: a tenth of the cost of reading the file again.
            const Loaded<const MappedFontFile*> bytes = fileBytes(face);
            std::string problem = bytes.error;
            if (bytes) {
                // The source points into the mapping without copying it. The 1 passed to
                // openFontRW hands the source over to SDL_ttf, which closes it.
                SDL_RWops* source = SDL_RWFromConstMem((*bytes)->data(), static_cast<int>((*bytes)->size()));
                if (TTF_Font* font = ttf_->openFontRW(source, 1, pixelSize)) {
                    // SDL_ttf gives the descent as a negative number; the sign is turned, so -9
                    // becomes 9.
                    FontHandle handle{font, face, pixelSize, {ttf_->fontAscent(font), -ttf_->fontDescent(font)}};
                    fonts_.emplace(fontKey(face, pixelSize), handle);
                    return handle;
                }
                problem = directory_ + "/" + fileName(face) + " is not a usable font: " + SDL_GetError();
            }
            // The flag covers the face at all sizes until the folder changes; sizes already open
            // are still found above.
            faceMissing_[static_cast<int>(face)] = true;
            logError("Font: " + problem + "; " +
                     (face == FontFace::Regular ? "text will not show" : "using the regular face"));
        }
        if (face == FontFace::Regular) return {};
        face = fallback(face);
    }
}

std::shared_ptr<const Glyph> FontLibrary::glyph(const FontHandle& font, char32_t codepoint) {
    if (!font) return nullptr;
    // The key uses the face really opened, so a bold request that fell back shares the regular
    // glyphs. rasterise() does not touch the map, so the slot stays valid while it is filled.
    auto [slot, inserted] = glyphs_.try_emplace(glyphKey(font.face, font.pixelSize, codepoint));
    if (inserted) slot->second = rasterise(font, codepoint);
    return slot->second;
}

std::shared_ptr<const Glyph> FontLibrary::rasterise(const FontHandle& font, char32_t codepoint) {
    auto glyph = std::make_shared<Glyph>();
    glyph->codepoint = codepoint;
    glyph->provided = ttf_->glyphIsProvided(font.font, codepoint) != 0;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    // On failure the glyph keeps advance 0 and an empty box, and is cached like that.
    if (ttf_->glyphMetrics(font.font, codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0) return glyph;
    glyph->advance = advance;

    SDL_Surface* surface = ttf_->renderGlyph(font.font, codepoint, SDL_Color{255, 255, 255, 255});
    if (!surface) return glyph;  // a space or a glyph without outline: advance only
    SDL_Surface* argb = surface;
    // The conversion puts alpha in the top byte, where alphaAt reads it. If it fails, argb is null
    // and the glyph keeps only its advance.
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb && SDL_LockSurface(argb) == 0) {
        auto alphaAt = [argb](int x, int y) {
            // The pitch is in bytes and may include padding, so rows are stepped by pitch / 4
            // pixels, not by the width.
            auto row = static_cast<const std::uint32_t*>(argb->pixels) + y * (argb->pitch / 4);
            return static_cast<std::uint8_t>(row[x] >> 24);
        };
        // The box starts inside out, so the first inked pixel sets all four sides; x1 still at -1
        // means no ink.
        int x0 = argb->w, x1 = -1, y0 = argb->h, y1 = -1;
        for (int y = 0; y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x)
                if (alphaAt(x, y)) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        if (x1 >= 0) {
            // SDL_ttf starts the surface at the pen, or at the glyph's left edge when that lies left of the
            // pen, and puts the baseline at the ascent, lower by as much as the glyph rises above the ascent.
            int originX = std::min(0, minX);
            // With ascent 38 and maxY 30 the baseline is row 38, and ink starting at row 8 gives
            // top -30. With maxY 41 it moves to row 41, and ink from row 0 gives top -41.
            int baselineRow = font.metrics.ascent + std::max(0, maxY - font.metrics.ascent);
            glyph->left = originX + x0;
            glyph->top = y0 - baselineRow;
            glyph->width = x1 - x0 + 1;
            glyph->height = y1 - y0 + 1;
            glyph->coverage.resize(static_cast<std::size_t>(glyph->width) * glyph->height);
            for (int y = 0; y < glyph->height; ++y)
                for (int x = 0; x < glyph->width; ++x)
                    glyph->coverage[static_cast<std::size_t>(y) * glyph->width + x] = alphaAt(x0 + x, y0 + y);
        }
        SDL_UnlockSurface(argb);
    }
    // A converted surface is separate and freed on its own; SDL_FreeSurface ignores null after a
    // failed conversion.
    if (argb != surface) SDL_FreeSurface(argb);
    SDL_FreeSurface(surface);
    return glyph;
}

int FontLibrary::kerning(const FontHandle& font, char32_t previous, char32_t next) {
    if (!font) return 0;
    return ttf_->kerningSize(font.font, previous, next);
}

bool FontLibrary::hasGlyph(FontFace face, char32_t codepoint) {
    // The answer is for the face that open() settles on, so a missing bold file is answered by
    // regular.
    FontHandle font = open(face, 32);
    return font && ttf_->glyphIsProvided(font.font, codepoint) != 0;
}

void FontLibrary::trim() {
    // Limits are checked only here, so both caches may pass them between calls. Closing the fonts
    // empties the glyph cache as well.
    if (fonts_.size() > kMaxOpenFonts) closeFonts();
    if (glyphs_.size() > kMaxCachedGlyphs) clearGlyphCache();
}

void FontLibrary::clearGlyphCache() { glyphs_.clear(); }

void FontLibrary::closeFonts() {
    glyphs_.clear();
    // The mapped files and missing flags stay, so reopening a face needs no new mapping.
    for (auto& [key, font] : fonts_) ttf_->closeFont(font.font);
    fonts_.clear();
}

std::vector<char32_t> missingGlyphs(std::string_view text, FontFace face) {
    FontLibrary& library = FontLibrary::instance();
    std::scoped_lock lock(library.mutex());
    // Trimming may void handles, so it comes before hasGlyph opens any.
    library.trim();
    std::vector<char32_t> missing;
    for (char32_t cp : decodeUtf8(text)) {
        if (cp < 0x20 || cp == 0x7F) continue;
        if (std::find(missing.begin(), missing.end(), cp) != missing.end()) continue;
        if (!library.hasGlyph(face, cp)) missing.push_back(cp);
    }
    return missing;
}

}  // namespace korvalo
