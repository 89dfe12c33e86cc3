#pragma once
// Text of the UI: rich-text mark-up, line layout and drawing into an image.
//
// Mark-up, as the labels of the game's texts carry it:
//   <color=orange> ... </color>, <color=#RRGGBB>, <color=#RRGGBBAA> (also #RGB, #RGBA; names as in
//                           parseRichTextColor); the span takes that colour and alpha instead of the label's
//   <size=N> ... </size>    N in canvas units, like the label's own font size
//   <b> ... </b>, <i> ... </i>
// Tags nest, and each needs its closing tag. A tag that is unknown, malformed, never closed or closed out of
// order is shown as plain text, as typed.
//
// Measurements are canvas units (the 1080 x 1920 reference canvas); the scale factor says how many real
// pixels a canvas unit covers, so glyphs are rasterised at the size they appear on the screen and stay crisp.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"
#include "platform/core/Image.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextAlign.h"

namespace korvalo {

// What happens to lines below the bottom of the label's rectangle.
enum class TextOverflow {
    Overflow,  // drawn past the bottom edge (as far as the target image reaches)
    Truncate,  // only the lines that fit entirely are drawn
};

struct TextStyle {
    float fontSize = 40;  // em size in canvas units; the game's labels use 30 to 80
    Color color{1, 1, 1, 1};
    TextAlign alignment = TextAlign::UpperLeft;
    float wrapWidth = 0;    // canvas units; 0 or less: lines break only at "\n"
    float lineSpacing = 1;  // distance between lines as a multiple of the line's height
    TextOverflow overflow = TextOverflow::Overflow;
    bool bold = false;
    bool italic = false;
    bool richText = true;  // false: tags are plain text
};

// The look of one span of text after mark-up.
struct SpanStyle {
    Color color{1, 1, 1, 1};
    float size = 40;  // canvas units
    bool bold = false;
    bool italic = false;
    bool operator==(const SpanStyle&) const = default;
};

struct RichSpan {
    std::string text;  // UTF-8 as written, tags taken out
    SpanStyle style;
};

// Splits mark-up into spans of one style each, starting from the label's style; empty spans are left out.
std::vector<RichSpan> parseRichText(std::string_view markup, const SpanStyle& base);
// The text as a label shows it: the tags that take effect removed, everything else kept byte for byte.
std::string stripMarkup(std::string_view markup);
// A colour as <color=...> takes it: a name (red, orange, lime, grey ...; any letter case) or #RGB, #RGBA,
// #RRGGBB, #RRGGBBAA.
std::optional<Color> parseRichTextColor(std::string_view value);

// A glyph placed in a laid-out text, in pixels from the text block's top-left corner.
struct PlacedGlyph {
    std::shared_ptr<const Glyph> glyph;
    int x = 0;         // pen position
    int baseline = 0;  // baseline row
    std::uint8_t rgba[4] = {255, 255, 255, 255};
};

struct TextLine {
    int top = 0;       // pixels from the block's top
    int height = 0;    // ascent + descent of the line's largest face
    int baseline = 0;  // pixels from the block's top
    int left = 0;      // pixels from the block's left, after alignment
    int width = 0;     // pen advance of the line; at a wrap, without the spaces where it broke
    std::size_t firstGlyph = 0;
    std::size_t glyphCount = 0;
};

// Lines and glyphs of a text, laid out at real pixel size; the block is as wide as its widest line and each
// line is aligned within it.
struct TextLayout {
    float scale = 1;  // pixels per canvas unit
    TextAlign alignment = TextAlign::UpperLeft;
    TextOverflow overflow = TextOverflow::Overflow;
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::vector<TextLine> lines;
    std::vector<PlacedGlyph> glyphs;

    // Size of the block in canvas units.
    float width() const { return static_cast<float>(pixelWidth) / scale; }
    float height() const { return static_cast<float>(pixelHeight) / scale; }
    // The characters of one line, as UTF-8 (spaces where the line wrapped are not part of any line).
    std::string lineText(std::size_t line) const;
};

// Lays out mark-up (UTF-8; "\n" breaks a line) in a style; scale is pixels per canvas unit (1 at 1080 x 1920,
// 0.5 in a 540 x 960 window). An empty text has no lines.
TextLayout layoutText(std::string_view markup, const TextStyle& style, float scale = 1);
// Width in canvas units of the widest line, without wrapping: what the label needs to show the text on one
// line per "\n" (the LED board scrolls by this).
float preferredWidth(std::string_view markup, const TextStyle& style, float scale = 1);
// Height in canvas units of all lines, wrapped at the style's wrap width.
float preferredHeight(std::string_view markup, const TextStyle& style, float scale = 1);

// The most pixels a drawn text block spans on each side: the largest texture most GPUs take, and more than twice
// the height of a 4K portrait screen. A block beyond it (a few hundred letters at <size=1000>) is cut at that edge
// instead of claiming gigabytes.
constexpr int kMaxTextBlockPixels = 8192;

// The block as a tight image, pixelWidth x pixelHeight (each at most kMaxTextBlockPixels), transparent around
// the glyphs (straight alpha). Ink that reaches past the pen box (the hook of a leading "j", the top of a
// slanted last letter) is cut at the edge.
Image renderText(const TextLayout& layout);
// The text in a rectangle of that pixel size, placed by the layout's alignment (and cut by its overflow
// rule).
Image renderTextInRect(const TextLayout& layout, int width, int height);
// Draws the text into an existing image, aligned in the rectangle (x, y, width, height) in pixels; glyphs are
// blended over what is there and clipped to the image.
void drawText(const TextLayout& layout, Image& target, int x, int y, int width, int height);

}  // namespace korvalo
