#include "platform/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/ui/Utf8.h"

namespace korvalo {

namespace {

constexpr const char* kDefaultFontDirectory = "/usr/share/fonts/truetype/dejavu";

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

FontFace fallback(FontFace face) {
    return face == FontFace::BoldOblique ? FontFace::Bold : FontFace::Regular;
}

std::uint32_t fontKey(FontFace face, int pixelSize) {
    return static_cast<std::uint32_t>(pixelSize) << 2 | static_cast<std::uint32_t>(face);
}

std::uint64_t glyphKey(FontFace face, int pixelSize, char32_t codepoint) {
    return static_cast<std::uint64_t>(fontKey(face, pixelSize)) << 21 | (codepoint & 0x1FFFFF);
}

}  // namespace

FontLibrary& FontLibrary::instance() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() : directory_(kDefaultFontDirectory) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_)
        logError(std::string("Font: SDL_ttf failed to start, text will not show: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    closeFonts();
    if (ttfReady_) TTF_Quit();
}

void FontLibrary::setFontDirectory(std::string directory) {
    closeFonts();
    directory_ = std::move(directory);
    std::fill(std::begin(faceMissing_), std::end(faceMissing_), false);
    for (auto& bytes : fileBytes_) bytes.clear();
}

Loaded<const std::vector<char>*> FontLibrary::fileBytes(FontFace face) {
    auto& bytes = fileBytes_[static_cast<int>(face)];
    if (!bytes.empty()) return &bytes;
    std::string path = directory_ + "/" + fileName(face);
    // One read of the file's size, into a buffer of exactly that size.
    std::error_code error;
    const bool regular = std::filesystem::is_regular_file(path, error);
    const auto size = regular ? std::filesystem::file_size(path, error) : 0;
    std::ifstream file(path, std::ios::binary);
    if (regular && !error && size > 0 && file) {
        bytes.resize(static_cast<size_t>(size));
        if (!file.read(bytes.data(), static_cast<std::streamsize>(size))) bytes.clear();
    }
    if (bytes.empty()) return LoadFailure{"cannot read " + path};
    return &bytes;
}

FontHandle FontLibrary::open(FontFace face, int pixelSize) {
    if (!ttfReady_) return {};
    pixelSize = std::clamp(pixelSize, kMinFontPixels, kMaxFontPixels);
    for (;;) {
        auto found = fonts_.find(fontKey(face, pixelSize));
        if (found != fonts_.end()) return found->second;
        if (!faceMissing_[static_cast<int>(face)]) {
            // Each size opens from the file's bytes in memory: a tenth of the cost of reading the file again.
            const Loaded<const std::vector<char>*> bytes = fileBytes(face);
            std::string problem = bytes.error;
            if (bytes) {
                SDL_RWops* source = SDL_RWFromConstMem((*bytes)->data(), static_cast<int>((*bytes)->size()));
                if (TTF_Font* font = TTF_OpenFontRW(source, 1, pixelSize)) {
                    FontHandle handle{font, face, pixelSize, {TTF_FontAscent(font), -TTF_FontDescent(font)}};
                    fonts_.emplace(fontKey(face, pixelSize), handle);
                    return handle;
                }
                problem = directory_ + "/" + fileName(face) + " is not a usable font: " + TTF_GetError();
            }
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
    auto [slot, inserted] = glyphs_.try_emplace(glyphKey(font.face, font.pixelSize, codepoint));
    if (inserted) slot->second = rasterise(font, codepoint);
    return slot->second;
}

std::shared_ptr<const Glyph> FontLibrary::rasterise(const FontHandle& font, char32_t codepoint) {
    auto glyph = std::make_shared<Glyph>();
    glyph->codepoint = codepoint;
    glyph->provided = TTF_GlyphIsProvided32(font.font, codepoint) != 0;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font.font, codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0) return glyph;
    glyph->advance = advance;

    SDL_Surface* surface = TTF_RenderGlyph32_Blended(font.font, codepoint, SDL_Color{255, 255, 255, 255});
    if (!surface) return glyph;  // a space or a glyph without outline: advance only
    SDL_Surface* argb = surface;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb && SDL_LockSurface(argb) == 0) {
        auto alphaAt = [argb](int x, int y) {
            auto row = static_cast<const std::uint32_t*>(argb->pixels) + y * (argb->pitch / 4);
            return static_cast<std::uint8_t>(row[x] >> 24);
        };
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
    if (argb != surface) SDL_FreeSurface(argb);
    SDL_FreeSurface(surface);
    return glyph;
}

int FontLibrary::kerning(const FontHandle& font, char32_t previous, char32_t next) {
    if (!font) return 0;
    return TTF_GetFontKerningSizeGlyphs32(font.font, previous, next);
}

bool FontLibrary::hasGlyph(FontFace face, char32_t codepoint) {
    FontHandle font = open(face, 32);
    return font && TTF_GlyphIsProvided32(font.font, codepoint) != 0;
}

void FontLibrary::trim() {
    if (fonts_.size() > kMaxOpenFonts) closeFonts();
    if (glyphs_.size() > kMaxCachedGlyphs) clearGlyphCache();
}

void FontLibrary::clearGlyphCache() { glyphs_.clear(); }

void FontLibrary::closeFonts() {
    glyphs_.clear();
    for (auto& [key, font] : fonts_) TTF_CloseFont(font.font);
    fonts_.clear();
}

std::vector<char32_t> missingGlyphs(std::string_view text, FontFace face) {
    FontLibrary& library = FontLibrary::instance();
    std::scoped_lock lock(library.mutex());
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
