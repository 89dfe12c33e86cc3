/*
 * Checks how the font library covers the game's texts, caches glyphs and open fonts, copes with
 * font files or a text library that cannot be loaded, and maps files into memory. Many of the
 * tests share FontLibrary::instance(), so its caches and folder carry over from one test to the
 * next unless a test resets them. A test that needs other conditions switches the folder through a
 * guard that puts it back, or builds a FontLibrary of its own. Error counts are compared with a
 * value read earlier in the same test, because the count is shared as well.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Utf8.h"

using namespace korvalo;

namespace {

struct GameText {
    // The tab-separated columns of one line, in file order; text already holds real line breaks.
    std::string language, entry, text;
};

// The Russian and Azerbaijani texts of the string table; "\n" written as backslash-n in the file.
std::vector<GameText> loadGameTexts() {
    // If the file cannot be opened, the loop below never runs and the list comes back empty; the
    // totals in the coverage test then fail.
    std::ifstream file(KORVALO_SOURCE_DIR "/tests/data/strings_ru_az.txt");
    std::vector<GameText> texts;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        // Without a first tab, a + 1 wraps round to 0 and the second search is harmless; the check
        // below drops the line.
        std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        std::string text = line.substr(b + 1);
        // The search can restart from the front each time because every replacement makes the text
        // one character shorter, so the loop ends.
        for (std::size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
        // With tabs at 3 and 8 the language is characters 0 to 2 and the entry the 4 characters
        // from index 4. Tabs after the second stay in the text.
        texts.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), text});
    }
    return texts;
}

// Looks only at each pixel's fourth byte, its alpha, so a coloured but fully transparent pixel is
// no ink, and neither is an image without pixels.
bool hasInk(const Image& image) {
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i]) return true;
    return false;
}

// Points the font library at another folder for one test and back afterwards.
class FontFolder {
  public:
    // The old folder is copied in the initialiser list, before the body replaces it.
    explicit FontFolder(std::string folder) : saved_(FontLibrary::instance().fontDirectory()) {
        FontLibrary::instance().setFontDirectory(std::move(folder));
    }
    // Runs also when a failed ASSERT leaves the test early, so later tests find the real fonts
    // again.
    ~FontFolder() { FontLibrary::instance().setFontDirectory(saved_); }

  private:
    std::string saved_;
};

}  // namespace

TEST(FontCoverage, EveryLetterOfTheRussianAndAzerbaijaniTextsHasAGlyph) {
    std::vector<GameText> texts = loadGameTexts();
    // Any language other than exactly "Rus" counts as Azerbaijani; one misspelt Russian row would
    // give 71 and 73.
    int russian = 0, azerbaijani = 0;
    std::string all;
    for (const GameText& t : texts) {
        (t.language == "Rus" ? russian : azerbaijani) += 1;
        all += stripMarkup(t.text);
        for (FontFace face : {FontFace::Regular, FontFace::Bold})
            EXPECT_EQ(missingGlyphs(t.text, face), std::vector<char32_t>{})
                << t.language << " " << t.entry << " face " << static_cast<int>(face);
    }
    // Fixed totals stop the loop above from passing on an empty or half-read file. They have to
    // change together with the string table.
    EXPECT_EQ(russian, 72);
    EXPECT_EQ(azerbaijani, 72);
    for (const char* letter :
         {"ə", "Ə", "ı", "İ", "ğ", "ş", "ç", "ö", "ü", "Ç", "Ö", "Ü", "ё", "Й", "Щ", "ы"})
        EXPECT_NE(all.find(letter), std::string::npos) << letter << " is expected in the game's texts";

    // Team names are typed by players, so every letter of both alphabets must show, not only those in the
    // texts.
    const char* alphabets[] = {
        "AaBbCcÇçDdEeƏəFfGgĞğHhXxIıİiJjKkQqLlMmNnOoÖöPpRrSsŞşTtUuÜüVvYyZz",
        "АаБбВвГгДдЕеЁёЖжЗзИиЙйКкЛлМмНнОоПпРрСсТтУуФфХхЦцЧчШшЩщЪъЫыЬьЭэЮюЯя",
    };
    for (const char* alphabet : alphabets)
        for (FontFace face : {FontFace::Regular, FontFace::Bold, FontFace::Oblique})
            EXPECT_EQ(missingGlyphs(alphabet, face), std::vector<char32_t>{}) << alphabet;
    // Having a glyph does not prove that it draws, so one line mixing both alphabets is rendered
    // too.
    EXPECT_TRUE(hasInk(renderText(layoutText("ГОЛ ! ! ! QIZIL QOL İDARƏETMƏ", TextStyle{}))));
}

TEST(FontCoverage, ReportsEachMissingCodePointOnceInOrder) {
    std::string text = "ab";
    appendUtf8(text, 0xE000);  // private use: no font has it
    text += "c\n";
    // This one takes four bytes in UTF-8 and 0xE000 takes three, so both lengths are decoded. The
    // second 0xE000 must not be reported again.
    appendUtf8(text, 0x10FFFD);
    appendUtf8(text, 0xE000);
    EXPECT_EQ(missingGlyphs(text), (std::vector<char32_t>{0xE000, 0x10FFFD}));
    // Line breaks and tabs are not letters to draw and must not be reported as missing.
    EXPECT_EQ(missingGlyphs("Qızıl Qol\nЗолотой Гол\t"), std::vector<char32_t>{});
}

TEST(FontCache, RepeatedLabelsReuseGlyphsAndFonts) {
    FontLibrary& library = FontLibrary::instance();
    // The counts below are absolute, so whatever earlier tests left open or cached has to go
    // first.
    library.closeFonts();
    TextLayout first = layoutText("GOAL ! ! !", TextStyle{});
    EXPECT_EQ(library.cachedGlyphCount(), 6u) << "G O A L space !";
    EXPECT_EQ(library.openFontCount(), 1u);
    layoutText("GOAL ! ! !", TextStyle{});
    layoutText("GOAL", TextStyle{});
    EXPECT_EQ(library.cachedGlyphCount(), 6u);
    // Glyphs are kept per face and size: four letters at size 20 and four in bold are new, while
    // the space between them is the regular one already cached, which makes 14.
    layoutText("<size=20>GOAL</size> <b>GOAL</b>", TextStyle{});
    EXPECT_EQ(library.cachedGlyphCount(), 6u + 4 + 4);
    EXPECT_EQ(library.openFontCount(), 3u) << "regular at 40 and 20, bold at 40";

    Image before = renderText(first);
    library.clearGlyphCache();
    EXPECT_EQ(library.cachedGlyphCount(), 0u);
    EXPECT_EQ(renderText(first).rgba, before.rgba) << "a layout keeps its glyphs after the cache is emptied";
    // Laying the text out again after the clear rasterises its glyphs anew, and they must match
    // the old ones byte for byte.
    EXPECT_EQ(renderText(layoutText("GOAL ! ! !", TextStyle{})).rgba, before.rgba);
}

TEST(FontCache, StaysBoundedWhenTheWindowPassesThroughManySizes) {
    FontLibrary& library = FontLibrary::instance();
    TextLayout early = layoutText("Loading . . .", TextStyle{}, 1);
    Image earlyImage = renderText(early);
    // 171 scales take the default size of 40 from 12 to 80 pixels, so fonts and glyphs would pile
    // up if nothing were ever dropped.
    for (int percent = 30; percent <= 200; ++percent) {
        layoutText("Loading . . .", TextStyle{}, static_cast<float>(percent) / 100);
        // The margins let a layout go slightly over the limits before old entries are dropped.
        // This text has nine different characters, far fewer than the 64 allowed.
        EXPECT_LE(library.openFontCount(), kMaxOpenFonts + 1);
        EXPECT_LE(library.cachedGlyphCount(), kMaxCachedGlyphs + 64);
    }
    // This layout was made before the loop, so dropping cached fonts and glyphs must not change
    // what it draws.
    EXPECT_EQ(renderText(early).rgba, earlyImage.rgba);
}

TEST(FontCache, GlyphsAreRasterisedAtTheAskedPixelSize) {
    FontLibrary& library = FontLibrary::instance();
    FontHandle small = library.open(FontFace::Regular, 20), large = library.open(FontFace::Regular, 80);
    ASSERT_TRUE(small && large);
    // Asking again for the same face and size gives the same open font, and below the same glyph
    // object, not an equal copy.
    EXPECT_EQ(library.open(FontFace::Regular, 20).font, small.font);
    auto h20 = library.glyph(small, 'H'), h80 = library.glyph(large, 'H');
    EXPECT_EQ(library.glyph(small, 'H'), h20);
    // 80 is four times 20, and one pixel of rounding at the small size grows to four at the large
    // one: a height of 15 allows 56 to 64.
    EXPECT_NEAR(h80->height, 4 * h20->height, 4);
    EXPECT_NEAR(h80->advance, 4 * h20->advance, 4);
    // top counts downwards from the baseline, so it is negative above it, and top + height is the
    // lower edge: -58 + 58 = 0 for a letter standing on the line.
    EXPECT_LT(h80->top, 0) << "a capital stands above the baseline";
    EXPECT_EQ(h80->top + h80->height, 0) << "and sits on it";
    auto j = library.glyph(large, 'j');
    EXPECT_GT(j->top + j->height, 0) << "the tail of j hangs below the baseline";
    EXPECT_LE(j->top + j->height, large.metrics.descent);
    // A character the font lacks still yields a glyph object, marked as not provided, so the
    // pointer can be followed here.
    EXPECT_FALSE(library.glyph(large, 0xE000)->provided);
    EXPECT_TRUE(library.glyph(large, 0x259)->provided);
    EXPECT_LT(library.kerning(large, 'A', 'V'), 0);
    // A size beyond the limit is lowered to it, not refused.
    EXPECT_EQ(library.open(FontFace::Regular, 100000).pixelSize, kMaxFontPixels);
}

TEST(FontFiles, WithoutTheFontTextShowsNothingAndIsLoggedOnce) {
    FontFolder folder("/nonexistent/korvalo-fonts");
    int errors = loggedErrorCount();
    TextLayout layout = layoutText("GOAL ! ! !", TextStyle{});
    EXPECT_TRUE(layout.lines.empty());
    EXPECT_EQ(preferredWidth("<b>GOAL</b>", TextStyle{}), 0.0f);
    EXPECT_FALSE(hasInk(renderTextInRect(layout, 200, 100)));
    // With no font at all, every letter counts as missing.
    EXPECT_EQ(missingGlyphs("ab"), (std::vector<char32_t>{'a', 'b'}));
    // The bold label above asks for another face, yet the total still rises by just one.
    EXPECT_EQ(loggedErrorCount(), errors + 1) << "one line for the missing file, none for each label";
}

TEST(FontFiles, AMissingOrDamagedFaceFallsBackToRegular) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("korvalo-fonts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(FontLibrary::instance().fontDirectory() + "/DejaVuSans.ttf",
                               folder / "DejaVuSans.ttf", std::filesystem::copy_options::overwrite_existing);
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the library looks for them.
    std::ofstream(folder / "DejaVuSans-Bold.ttf") << "not a font";
    {
        // The guard lives in an inner block so that the library points back at its own folder
        // before this one is deleted.
        FontFolder use(folder.string());
        int errors = loggedErrorCount();
        Image regular = renderText(layoutText("GOAL", TextStyle{}));
        EXPECT_TRUE(hasInk(regular));
        EXPECT_EQ(renderText(layoutText("<b>GOAL</b>", TextStyle{})).rgba, regular.rgba);
        // Equal pixels for the whole line mean that the fallback faces also space the letters as
        // Regular does.
        EXPECT_EQ(renderText(layoutText("<i>GOAL</i> <b>GOAL</b>", TextStyle{})).rgba,
                  renderText(layoutText("GOAL GOAL", TextStyle{})).rgba);
        EXPECT_EQ(loggedErrorCount(), errors + 2)
            << "the damaged bold and the missing oblique file, once each";
    }
    std::filesystem::remove_all(folder);
}

TEST(FontFiles, WithoutTheTextLibraryTextShowsNothingAndTheLineNamesThePackage) {
    const int errors = loggedErrorCount();
    // A separate library object with a name that cannot be loaded, so the failure stays out of the
    // shared instance.
    FontLibrary library("libkorvalo-no-such-text-library.so.0");
    ASSERT_EQ(loggedErrorCount(), errors + 1);
    const std::string line = recentLogLines().back();
    EXPECT_NE(line.find("libkorvalo-no-such-text-library.so.0"), std::string::npos) << line;
    EXPECT_NE(line.find("libsdl2-ttf-2.0-0"), std::string::npos) << line;
    EXPECT_NE(line.find("text will not show"), std::string::npos) << line;
    for (FontFace face : {FontFace::Regular, FontFace::Bold}) EXPECT_FALSE(library.open(face, 40));
    EXPECT_FALSE(library.hasGlyph(FontFace::Regular, 'A'));
    // An empty handle is accepted here and gives a null glyph.
    EXPECT_EQ(library.glyph(library.open(FontFace::Regular, 40), 'A'), nullptr);
    EXPECT_EQ(loggedErrorCount(), errors + 1) << "one line for the library, none for each use";

    // The game's own library is untouched and still draws.
    EXPECT_TRUE(FontLibrary::instance().open(FontFace::Bold, 40));
}

TEST(FontFiles, TheLibraryLoadedInTheBackgroundDrawsAsOneLoadedAtOnce) {
    // Built before the background load is asked for, so it serves as the reference for the one
    // built after it.
    FontLibrary atOnce;
    FontLibrary::loadInBackground();
    FontLibrary afterTheWorker;
    for (FontFace face : {FontFace::Regular, FontFace::Bold, FontFace::Oblique}) {
        const FontHandle a = afterTheWorker.open(face, 40), b = atOnce.open(face, 40);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a.face, face);
        EXPECT_EQ(a.metrics.ascent, b.metrics.ascent);
        const auto glyphA = afterTheWorker.glyph(a, 0x259), glyphB = atOnce.glyph(b, 0x259);
        // Without this, two empty glyphs would pass the comparison below.
        EXPECT_GT(glyphA->width, 0);
        EXPECT_EQ(glyphA->coverage, glyphB->coverage);
    }
}

TEST(FontFiles, AMappedFileIsTheFilesBytesAndAnythingElseIsEmpty) {
    const std::string font = FontLibrary::instance().fontDirectory() + "/DejaVuSans.ttf";
    std::ifstream in(font, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unreadable font would otherwise compare equal to an empty mapping.
    ASSERT_FALSE(bytes.empty());
    MappedFontFile mapped(font);
    ASSERT_EQ(mapped.size(), bytes.size());
    // The size is passed along because font data contains zero bytes, which would end a plain C
    // string early.
    EXPECT_EQ(std::string(mapped.data(), mapped.size()), bytes);
    // Moving hands the mapping over and leaves the source empty, so it has a single owner.
    MappedFontFile moved = std::move(mapped);
    EXPECT_TRUE(mapped.empty());
    EXPECT_EQ(moved.size(), bytes.size());

    auto empty = std::filesystem::temp_directory_path() / ("korvalo-empty-font-" + std::to_string(::getpid()));
    // Creates a file of zero length. The braces matter: with parentheses this would declare a new
    // stream named empty.
    std::ofstream{empty};
    // An empty file, a path that does not exist and a directory all have to end as an empty
    // mapping.
    for (const std::string& path : {empty.string(), std::string("/nonexistent/korvalo.ttf"),
                                    std::filesystem::temp_directory_path().string()})
        EXPECT_TRUE(MappedFontFile(path).empty()) << path;
    std::filesystem::remove(empty);
}
