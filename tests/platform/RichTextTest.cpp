/*
 * Follows marked-up text through parsing, layout and rendering, and checks each stage by its
 * result. Markup is either stripped or split into styled spans, layoutText() turns it into
 * measured lines for a TextStyle and a scale, and renderText() or renderTextInRect() paints those
 * lines into an image. The rendering tests don't compare stored pictures: findInk() reduces an
 * image to the bounding box and count of its matching pixels, and the expectations are relations
 * between such boxes. Sizes in a TextStyle are canvas units, while line widths and heights in a
 * TextLayout are pixels, so comparisons between the two multiply by the scale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/Log.h"
#include "platform/ui/RichText.h"

using namespace korvalo;

namespace {

// Bounding box and count of the pixels that pass a test.
struct Ink {
    // The box starts inside out, so the first matching pixel sets all four edges. With no match x1
    // and y1 stay -1, which would satisfy an upper bound, so tests that need ink check for it
    // separately.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int count = 0;
    bool empty() const { return count == 0; }
    // Both edges are inclusive, hence the 1: columns 3 to 5 are three wide.
    int width() const { return empty() ? 0 : x1 - x0 + 1; }
    int height() const { return empty() ? 0 : y1 - y0 + 1; }
    // The mean of the two edge columns, which means something only when there is ink; an empty box
    // would give a huge number.
    float centreX() const { return (x0 + x1) / 2.0f; }
    float centreY() const { return (y0 + y1) / 2.0f; }
};

using PixelTest = std::function<bool(const std::uint8_t*)>;

// Without a test of its own a caller gets every pixel with any alpha at all, the faintest glyph
// edges included.
Ink findInk(
    const Image& image, const PixelTest& test = [](const std::uint8_t* p) { return p[3] > 0; }) {
    Ink ink;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (test(image.pixel(x, y))) {
                ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
                ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
                ++ink.count;
            }
    return ink;
}

// The colour must match exactly while the alpha may be anything above zero. That suits images with
// straight alpha, where a glyph's soft edge keeps its colour.
PixelTest hasColour(int r, int g, int b) {
    return [=](const std::uint8_t* p) { return p[3] > 0 && p[0] == r && p[1] == g && p[2] == b; };
}

// Everything but the font size stays at TextStyle's defaults, so tests set just the field they are
// about.
TextStyle style(float fontSize = 40) {
    TextStyle s;
    s.fontSize = fontSize;
    return s;
}

Ink renderedInk(std::string_view markup, const TextStyle& s = style(), float scale = 1) {
    return findInk(renderText(layoutText(markup, s, scale)));
}

// Takes out plain spaces only. Wrapping drops the space at a break, so joined lines and the
// original text can be compared only without them.
std::string withoutSpaces(std::string s) {
    std::erase(s, ' ');
    return s;
}

}  // namespace

TEST(RichTextMarkup, TakesOutTagsThatApplyAndShowsTheRestAsTyped) {
    struct Case {
        const char* markup;
        const char* shown;
    };
    // Tags go in pairs. In the crossed case the i pair applies and both b tags stay as text, which
    // fits a closing tag matching only the innermost open one: </b> meets an open i and is text,
    // </i> closes it, and <b> is left unclosed.
    const Case cases[] = {
        {"A locked level <color=orange>WILL BE UNLOCKED</color> after winning",
         "A locked level WILL BE UNLOCKED after winning"},
        {"<color=#FFA500>x</color><color=#ffa50080>y</color><color=\"red\">z</color>", "xyz"},
        {"SAY\n<size=55>THANKS</size>\nTO AUTHOR", "SAY\nTHANKS\nTO AUTHOR"},
        {"<b>bold</b> <i>oblique</i> <B>upper</B>", "bold oblique upper"},
        {"<size=35>Author\n(Studio)</size>", "Author\n(Studio)"},
        // Unknown, malformed, unclosed and stray tags stay text.
        {"a <foo>b</foo>", "a <foo>b</foo>"},
        {"<color=orang>x</color>", "<color=orang>x</color>"},
        {"<color=#12345>x</color>", "<color=#12345>x</color>"},
        {"<size=big>x</size> <size=-4>y</size> <size=>z</size>",
         "<size=big>x</size> <size=-4>y</size> <size=>z</size>"},
        {"<b=1>x</b>", "<b=1>x</b>"},
        {"<b>never closed", "<b>never closed"},
        {"closed only</b>", "closed only</b>"},
        {"<b><i>crossed</b></i>", "<b>crossed</b>"},
        {"<<b>x</b>>", "<x>"},
        {"1 < 2 > 0 <", "1 < 2 > 0 <"},
        {"<color=red\n>x</color>", "<color=red\n>x</color>"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(stripMarkup(c.markup), c.shown) << c.markup;
}

TEST(RichTextMarkup, ReadsColourNamesAndHexForms) {
    struct Case {
        const char* value;
        std::optional<Color> expected;
    };
    // Short hex forms double each digit: #F80 is FF, 88, 00, or 255, 136, 0, and a fourth digit 8
    // gives alpha 136. Long forms take two digits a channel, so 1e is 30 and a trailing 50 is
    // alpha 80. Five digits fit neither form, and a name or a hash that is incomplete gives no
    // colour.
    const Case cases[] = {
        {"orange", Color::rgba8(255, 165, 0)},
        {"ORANGE", Color::rgba8(255, 165, 0)},
        {"red", Color::rgba8(255, 0, 0)},
        {"green", Color::rgba8(0, 128, 0)},
        {"lime", Color::rgba8(0, 255, 0)},
        {"blue", Color::rgba8(0, 0, 255)},
        {"white", Color::rgba8(255, 255, 255)},
        {"black", Color::rgba8(0, 0, 0)},
        {"yellow", Color::rgba8(255, 255, 0)},
        {"cyan", Color::rgba8(0, 255, 255)},
        {"magenta", Color::rgba8(255, 0, 255)},
        {"grey", Color::rgba8(128, 128, 128)},
        {"gray", Color::rgba8(128, 128, 128)},
        {"#FFA500", Color::rgba8(255, 165, 0)},
        {"#00ff1e50", Color::rgba8(0, 255, 30, 80)},
        {"#F80", Color::rgba8(255, 136, 0)},
        {"#F808", Color::rgba8(255, 136, 0, 136)},
        {"#FFA50", std::nullopt},
        {"#GG0000", std::nullopt},
        {"FFA500", std::nullopt},
        {"orang", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseRichTextColor(c.value), c.expected) << c.value;
}

TEST(RichTextMarkup, NestedTagsCombineAndClosingRestoresTheOuterStyle) {
    // The fields are colour, size, bold and oblique. The base is blue at 40, unlike anything the
    // tags set, so a style that was not restored shows.
    SpanStyle base{Color::rgba8(0, 0, 255), 40, false, false};
    // A is bold at 60, B adds orange, C has lost the orange and the bold but keeps the size, and D
    // is back at the base. A new span starts wherever the style changes, hence four.
    auto spans = parseRichText("<size=60><b>A<color=orange>B</color></b>C</size>D", base);
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_EQ(spans[0].text, "A");
    EXPECT_EQ(spans[0].style, (SpanStyle{base.color, 60, true, false}));
    EXPECT_EQ(spans[1].style, (SpanStyle{Color::rgba8(255, 165, 0), 60, true, false}));
    EXPECT_EQ(spans[2].text, "C");
    EXPECT_EQ(spans[2].style, (SpanStyle{base.color, 60, false, false}));
    EXPECT_EQ(spans[3].style, base);
}

TEST(RichTextMeasure, LongerTextsNeedMoreWidthAndTagsTakeNone) {
    // Each text extends the one before it, so its width must grow at every step, also where only a
    // blank and a mark are added.
    const char* growing[] = {"G", "GO", "GOAL", "GOAL !", "GOAL ! ! !", "GOAL ! ! ! GOAL"};
    for (std::size_t i = 1; i < std::size(growing); ++i)
        EXPECT_GT(preferredWidth(growing[i], style()), preferredWidth(growing[i - 1], style())) << growing[i];
    EXPECT_GT(preferredWidth(" Backyard Team ", style()), preferredWidth(" Ninjas ", style()));
    EXPECT_GT(preferredWidth("Team Name - Backyard Team ", style()),
              preferredWidth("Team Name - Backyard Team", style()))
        << "trailing blanks of a team name are part of the board's width";
    // Exact equality is meant: a colour change starts a new span, and splitting a line into spans
    // must not move anything.
    EXPECT_EQ(preferredWidth("<color=orange>WILL BE</color> UNLOCKED", style()),
              preferredWidth("WILL BE UNLOCKED", style()));
    // The tag doubles the label's 40, so the width should about double. The factor 1.8 leaves room
    // for glyph widths that don't scale exactly.
    EXPECT_GT(preferredWidth("<size=80>GOAL</size>", style()), 1.8f * preferredWidth("GOAL", style()));
    EXPECT_GT(preferredWidth("<b>GOAL</b>", style()), preferredWidth("GOAL", style()));
    // The widest line counts, not the sum of lines.
    EXPECT_EQ(preferredWidth("Show\nat startup", style()), preferredWidth("at startup", style()));
    EXPECT_EQ(preferredWidth("", style()), 0.0f);
}

TEST(RichTextMeasure, ReportsCanvasUnitsButRasterisesAtTheWindowsPixelSize) {
    const char* text = "Match Ended";
    float reference = preferredWidth(text, style(), 1);
    for (float scale : {0.5f, 0.75f, 2.0f}) {
        // width() is in canvas units and should hardly change with the scale, while pixelWidth
        // follows it: at 0.5 the layout has about half the reference's pixels. Text is measured at
        // its real pixel size, so both are compared within five per cent.
        TextLayout layout = layoutText(text, style(), scale);
        EXPECT_NEAR(layout.width(), reference, reference * 0.05f) << scale;
        EXPECT_NEAR(layout.pixelWidth, reference * scale, reference * scale * 0.05f) << scale;
        Ink ink = findInk(renderText(layout));
        Ink unscaled = renderedInk(text);
        EXPECT_NEAR(ink.height(), unscaled.height() * scale, 2.0f) << scale;
    }
}

TEST(RichTextRender, ColourTagsPaintTheirSpanAndTheLabelColourTheRest) {
    TextStyle blue = style(48);
    blue.color = Color::rgba8(0, 0, 255);
    Image image = renderText(layoutText("<color=orange>WILL</color> BE", blue));
    Ink orange = findInk(image, hasColour(255, 165, 0));
    Ink label = findInk(image, hasColour(0, 0, 255));
    Ink all = findInk(image);
    // The counts are asserted first because the edges compared below say nothing about a box
    // without pixels.
    ASSERT_GT(orange.count, 100);
    ASSERT_GT(label.count, 100);
    EXPECT_LT(orange.x1, label.x0) << "the orange word comes first and the label colour after it";
    // Straight alpha: edge pixels keep the glyph's colour and only lose alpha, so every pixel is one of the
    // two.
    EXPECT_EQ(orange.count + label.count, all.count);

    Image faded = renderText(layoutText("<color=#FF000080>X</color>", style(48)));
    int maxAlpha = 0;
    // Every fourth byte from the third is an alpha. Inside the stroke the glyph covers whole
    // pixels, so the highest alpha is the tag's own, hex 80 or 128, and no edge pixel may exceed
    // it.
    for (std::size_t i = 3; i < faded.rgba.size(); i += 4) maxAlpha = std::max<int>(maxAlpha, faded.rgba[i]);
    EXPECT_EQ(maxAlpha, 128);
}

TEST(RichTextRender, SizeTagsMakeTallerGlyphsAndTallerLines) {
    Ink plain = renderedInk("H");
    Ink large = renderedInk("<size=80>H</size>");
    EXPECT_NEAR(large.height(), 2.0f * plain.height(), 2.0f);
    // The line takes its height from the largest text on it, so one enlarged letter raises the
    // whole line.
    EXPECT_GT(layoutText("a<size=80>H</size>", style()).pixelHeight, layoutText("aH", style()).pixelHeight);
    EXPECT_LT(renderedInk("<size=20>H</size>").height(), plain.height());
}

TEST(RichTextRender, BoldAndObliqueUseTheirFaces) {
    // The letter is a single upright stem, so its pixel count stands for thickness and its width
    // for slant.
    Ink regular = renderedInk("l", style(80));
    Ink bold = renderedInk("<b>l</b>", style(80));
    Ink oblique = renderedInk("<i>l</i>", style(80));
    // In whole numbers, 13 / 10 asks for at least 30 per cent more ink than the regular face.
    EXPECT_GT(bold.count, regular.count * 13 / 10) << "a bold stem is thicker";
    EXPECT_GT(oblique.width(), regular.width() + 5) << "a slanted stem spans more columns";
    TextStyle boldLabel = style(80);
    boldLabel.bold = true;
    // A bold label and a bold tag must pick the same face, so the ink is the same to the pixel.
    EXPECT_EQ(renderedInk("l", boldLabel).count, bold.count);
}

TEST(RichTextLayout, WrapsAtTheWidthWithoutLosingText) {
    struct Case {
        const char* markup;
        float wrapWidth;
        float scale;
    };
    // The cases cover a break inside a tagged span, the same text at half scale, a line break in
    // the text together with wrapping, letters outside ASCII, and a single word wider than the
    // line, which has to be broken inside.
    const Case cases[] = {
        {"After time-out, if score is equal, a winner will be determined with <color=orange>GOLDEN "
         "GOAL</color> rule",
         400, 1},
        {"After time-out, if score is equal, a winner will be determined with <color=orange>GOLDEN "
         "GOAL</color> rule",
         400, 0.5f},
        {"Короткая инструкция:\n* Каждая победа открывает следующий закрытый уровень.", 500, 1},
        {"Oyunun proqresini sıfırlamaq istəyirsiniz?", 300, 1},
        {"Ваааааааааааааааааааааааааааааааааааааааааааааааааааааааааааааа", 200,
         1},  // one word, broken inside
    };
    for (const Case& c : cases) {
        TextStyle s = style();
        s.wrapWidth = c.wrapWidth;
        TextLayout layout = layoutText(c.markup, s, c.scale);
        ASSERT_GE(layout.lines.size(), 2u) << c.markup;
        std::string joined;
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            // Line widths are pixels and the wrap width is canvas units: 400 at scale 0.5 allows
            // 200 pixels.
            EXPECT_LE(layout.lines[i].width, c.wrapWidth * c.scale) << c.markup << " line " << i;
            EXPECT_FALSE(layout.lineText(i).empty()) << c.markup << " line " << i;
            joined += layout.lineText(i);
        }
        std::string shown = stripMarkup(c.markup);
        // A line break in the text ends a line and is part of no line's text, so it is taken out
        // of the expected text too.
        std::erase(shown, '\n');
        EXPECT_EQ(withoutSpaces(joined), withoutSpaces(shown))
            << "no character is lost or repeated at a break";
        EXPECT_LE(findInk(renderText(layout)).x1, c.wrapWidth * c.scale) << c.markup;
        EXPECT_GT(preferredHeight(c.markup, s, c.scale), preferredHeight(c.markup, style(), c.scale));
    }

    TextStyle wide = style();
    // One unit too narrow for the first four words, so the last of them must move down, while the
    // three before it still fit.
    wide.wrapWidth = preferredWidth("Too easy? INCREASE diffculty", style()) - 1;
    TextLayout words = layoutText("Too easy? <color=orange>INCREASE</color> diffculty level", wide);
    ASSERT_EQ(words.lines.size(), 2u);
    EXPECT_EQ(words.lineText(0), "Too easy? INCREASE") << "breaks between words, dropping the space";
    EXPECT_EQ(words.lineText(1), "diffculty level");
    EXPECT_EQ(layoutText("GOAL ! ! !", wide).lines.size(), 1u);

    TextStyle narrow = style();
    // Just wide enough for the two joined words. If the no-break space counted as a break,
    // "GOLDEN" could be tried on the first line by itself.
    narrow.wrapWidth = preferredWidth("GOLDEN GOAL", style()) + 1;
    TextLayout together = layoutText("rule GOLDEN\u00A0GOAL", narrow);
    ASSERT_EQ(together.lines.size(), 2u);
    EXPECT_EQ(together.lineText(0), "rule") << "a no-break space does not break";
}

TEST(RichTextLayout, LineBreaksStartNewLinesAndKeepTheirSpaces) {
    TextLayout two = layoutText("Show\nat startup", style());
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_EQ(two.lineText(0), "Show");
    EXPECT_EQ(two.lineText(1), "at startup");
    TextLayout one = layoutText("Show", style());
    EXPECT_EQ(two.pixelHeight, 2 * one.pixelHeight);
    // The second baseline must be lower by more than half a line, so the lines can't be drawn over
    // each other.
    EXPECT_GT(two.lines[1].baseline, two.lines[0].baseline + one.pixelHeight / 2);

    TextLayout blank = layoutText("a\n\nb", style());
    // The empty line in the middle is kept as a line of its own with full height, not folded into
    // its neighbours.
    ASSERT_EQ(blank.lines.size(), 3u);
    EXPECT_EQ(blank.lineText(1), "");
    EXPECT_EQ(blank.pixelHeight, 3 * layoutText("a", style()).pixelHeight);

    TextLayout lead = layoutText("Oyundan\n çıxmaq istəyirsiniz?", style());
    ASSERT_EQ(lead.lines.size(), 2u);
    // A space after a typed line break is kept, unlike the space at a break that wrapping makes.
    EXPECT_EQ(lead.lineText(1), " çıxmaq istəyirsiniz?");

    TextStyle spaced = style();
    spaced.lineSpacing = 1.5f;
    EXPECT_GT(layoutText("Show\nat startup", spaced).lines[1].top, two.lines[1].top);
}

TEST(RichTextLayout, MalformedTagsAreLaidOutAsText) {
    const char* cases[] = {"<foo>x</foo>", "<color=nocolour>x</color>", "<size=big>x", "x</b>",
                           "<b><i>x</b></i>"};
    for (const char* markup : cases) {
        TextLayout layout = layoutText(markup, style());
        ASSERT_EQ(layout.lines.size(), 1u) << markup;
        EXPECT_EQ(layout.lineText(0), stripMarkup(markup));
        // The shortest case, "x</b>", shows five characters. Wider than three x's means the tag
        // takes up room and has not been swallowed.
        EXPECT_GT(layout.width(), 3 * preferredWidth("x", style())) << markup;
        EXPECT_FALSE(findInk(renderText(layout)).empty()) << markup;
    }
}

TEST(RichTextLayout, AlignsInsideTheRectangle) {
    struct Case {
        TextAlign align;
        int column, row;  // thirds of the rectangle: 0 left/upper, 1 centre/middle, 2 right/lower
    };
    const Case cases[] = {
        {TextAlign::UpperLeft, 0, 0},  {TextAlign::UpperCenter, 1, 0},  {TextAlign::UpperRight, 2, 0},
        {TextAlign::MiddleLeft, 0, 1}, {TextAlign::MiddleCenter, 1, 1}, {TextAlign::MiddleRight, 2, 1},
        {TextAlign::LowerLeft, 0, 2},  {TextAlign::LowerCenter, 1, 2},  {TextAlign::LowerRight, 2, 2},
    };
    const int width = 900, height = 600;
    for (const Case& c : cases) {
        TextStyle s = style();
        s.alignment = c.align;
        Ink ink = findInk(renderTextInRect(layoutText("Hi\nHello", s), width, height));
        ASSERT_FALSE(ink.empty());
        // Multiplying by 3 and dividing by the width numbers the thirds: a centre at 450 of 900
        // gives 1.5, cut to column 1.
        EXPECT_EQ(static_cast<int>(ink.centreX() * 3 / width), c.column) << static_cast<int>(c.align);
        EXPECT_EQ(static_cast<int>(ink.centreY() * 3 / height), c.row) << static_cast<int>(c.align);
    }

    // Each line is centred on its own, not the block as a whole.
    TextStyle centred = style();
    centred.alignment = TextAlign::UpperCenter;
    TextLayout layout = layoutText("Hi\nHello there", centred);
    Image image = renderTextInRect(layout, width, height);
    Image firstLine(width, layout.lines[0].height);
    // Rows are stored from the top and both images are equally wide, so the first bytes of the
    // large image are exactly the rows of the first line. UpperCenter puts that line at the top
    // edge.
    std::copy_n(image.rgba.begin(), firstLine.rgba.size(), firstLine.rgba.begin());
    // If the block were centred as a whole with its lines flush left, "Hi" would sit well left of
    // the middle.
    EXPECT_NEAR(findInk(firstLine).centreX(), width / 2.0f, 4.0f);
}

TEST(RichTextLayout, TruncateDropsLinesThatDoNotFit) {
    TextStyle s = style();
    int lineHeight = layoutText("One", s).pixelHeight;
    // Room for one and a half lines: the second line begins inside the image but does not fit.
    int height = lineHeight * 3 / 2;
    Ink overflow = findInk(renderTextInRect(layoutText("One\nTwo\nThree", s), 400, height));
    EXPECT_GE(overflow.y1, lineHeight) << "overflowing lines are drawn as far as the image goes";
    s.overflow = TextOverflow::Truncate;
    Ink truncated = findInk(renderTextInRect(layoutText("One\nTwo\nThree", s), 400, height));
    EXPECT_FALSE(truncated.empty());
    EXPECT_LT(truncated.y1, lineHeight);
    // Even a single line is dropped when the rectangle is lower than the line, which leaves an
    // empty image.
    EXPECT_TRUE(findInk(renderTextInRect(layoutText("One", s), 400, lineHeight / 2)).empty());
}

TEST(RichTextLayout, OddInputGivesASafeResult) {
    EXPECT_TRUE(layoutText("", style()).lines.empty());
    EXPECT_TRUE(renderText(layoutText("", style())).empty());
    EXPECT_TRUE(layoutText("GOAL", style(0)).lines.empty());
    EXPECT_TRUE(layoutText("GOAL", style(NAN)).lines.empty());

    // The literal is in two pieces because a hex escape runs on as long as hex digits follow, and
    // "b" would be read as part of it.
    TextLayout broken = layoutText(
        "a\xFF"
        "b",
        style());
    ASSERT_EQ(broken.lines.size(), 1u);
    EXPECT_EQ(broken.lineText(0),
              "a\xEF\xBF\xBD"
              "b")
        << "a bad byte shows as U+FFFD";

    // The count is for the whole program, so it is read here and compared as a difference. The two
    // bad scales below, NaN and -2, may add one error between them.
    int errors = loggedErrorCount();
    TextLayout unscaled = layoutText("GOAL", style(), NAN);
    layoutText("GOAL", style(), -2);
    // A scale that can't be used falls back to 1, so the text is still laid out, at the size it
    // has without scaling.
    EXPECT_EQ(unscaled.scale, 1.0f);
    EXPECT_EQ(unscaled.pixelWidth, layoutText("GOAL", style(), 1).pixelWidth);
    EXPECT_EQ(loggedErrorCount(), errors + 1) << "a bad scale is reported once";

    TextLayout huge = layoutText("<size=100000>x</size>", style());
    EXPECT_GT(huge.pixelHeight, 0);
    // Font sizes are capped at kMaxFontPixels; the factor of two allows for a line being higher
    // than its font size.
    EXPECT_LE(huge.pixelHeight, 2 * kMaxFontPixels);
    // Carriage return and control byte vanish without leaving a gap or a replacement sign. The
    // literal is split for the same reason as above: "A" is a hex digit.
    EXPECT_EQ(layoutText("GO\r\x01"
                         "AL",
                         style())
                  .lineText(0),
              "GOAL")
        << "control characters are not drawn";
    // A tab is as wide as four spaces, whatever column it stands in.
    EXPECT_EQ(preferredWidth("\tGOAL", style()), preferredWidth("    GOAL", style()));
}
