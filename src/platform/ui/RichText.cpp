/*
 * Turns tagged text into positioned glyphs and blends them into images. Layout runs in stages:
 * tags are paired up, the text is cut into spans of one style, spans become glyphs with pen
 * positions per source line, those lines are wrapped, and a last pass aligns each line inside the
 * block. Positions are whole pixels; canvas units are scaled on the way in and divided back when a
 * size is reported. The font library is shared, so layout holds its mutex from before the first
 * font is opened until it returns. A finished layout carries its own glyph references and colours,
 * so drawing does not go back to the library.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/ui/Utf8.h"

namespace korvalo {

namespace {

enum class TagKind { Bold, Italic, Size, Color };

struct Token {
    enum Type { Text, Open, Close } type = Text;
    std::size_t begin = 0, end = 0;  // bytes of the markup this token covers
    TagKind kind = TagKind::Bold;
    float size = 0;
    Color color;
    bool matched = false;  // an open or close tag with its partner; unmatched tags are text
};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "12.5" gives whole 12 plus fraction 0.5. "5." and ".5" are accepted, while a lone "." fails for
// want of a digit and a second point falls through to the rejecting branch.
std::optional<float> parseSize(std::string_view value) {
    // Digits with an optional fraction; nothing else (no sign, no units).
    float whole = 0, fraction = 0, scale = 1;
    bool digits = false, point = false;
    for (char c : value) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (point)
                fraction += (scale *= 0.1f) * static_cast<float>(c - '0');
            else
                whole = whole * 10 + static_cast<float>(c - '0');
        } else {
            return std::nullopt;
        }
    }
    float size = whole + fraction;
    // Zero is refused, and so is a run of digits long enough to overflow to infinity.
    if (!digits || !(size > 0) || !std::isfinite(size)) return std::nullopt;
    return size;
}

// A tag starting at markup[at] == '<', or nothing when the text there is not a tag we know.
std::optional<Token> parseTag(std::string_view markup, std::size_t at) {
    std::size_t i = at + 1;
    bool closing = i < markup.size() && markup[i] == '/';
    if (closing) ++i;
    std::size_t nameBegin = i;
    while (i < markup.size() && std::isalpha(static_cast<unsigned char>(markup[i]))) ++i;
    std::string name = lower(markup.substr(nameBegin, i - nameBegin));
    std::optional<std::string_view> value;
    // A closing tag never reads a value, so "</size=3>" stops at the '=' and fails the check for
    // '>' below.
    if (!closing && i < markup.size() && markup[i] == '=') {
        // The value ends at '>' even inside quotes. Stopping at '<' or a line break as well keeps
        // an unfinished tag from swallowing the tag or line after it.
        std::size_t valueBegin = ++i;
        while (i < markup.size() && markup[i] != '>' && markup[i] != '<' && markup[i] != '\n') ++i;
        value = markup.substr(valueBegin, i - valueBegin);
        if (value->size() >= 2 && value->front() == '"' && value->back() == '"')
            value = value->substr(1, value->size() - 2);
    }
    if (i >= markup.size() || markup[i] != '>') return std::nullopt;

    Token tag;
    tag.type = closing ? Token::Close : Token::Open;
    tag.begin = at;
    tag.end = i + 1;
    if (name == "b" || name == "i") {
        if (value) return std::nullopt;
        tag.kind = name == "b" ? TagKind::Bold : TagKind::Italic;
    } else if (name == "size") {
        tag.kind = TagKind::Size;
        if (!closing) {
            // An opening size or colour tag without a value is refused here just like one with a
            // bad value, so it stays in the text.
            auto size = value ? parseSize(*value) : std::nullopt;
            if (!size) return std::nullopt;
            tag.size = *size;
        }
    } else if (name == "color") {
        tag.kind = TagKind::Color;
        if (!closing) {
            auto color = value ? parseRichTextColor(*value) : std::nullopt;
            if (!color) return std::nullopt;
            tag.color = *color;
        }
    } else {
        return std::nullopt;
    }
    return tag;
}

// Tokens of the markup with every tag that has its partner marked as matched. A closing tag closes the tag
// opened last; any other closing tag, and any tag left open, is text.
std::vector<Token> tokenize(std::string_view markup) {
    std::vector<Token> tokens;
    // Joins a piece to the previous text token when they touch, so "a<c" becomes one token
    // although the '<' is added separately.
    auto addText = [&tokens](std::size_t begin, std::size_t end) {
        if (begin == end) return;
        if (!tokens.empty() && tokens.back().type == Token::Text && tokens.back().end == begin)
            tokens.back().end = end;
        else {
            Token text;
            text.begin = begin;
            text.end = end;
            tokens.push_back(text);
        }
    };
    // Indexes into tokens of the tags still open, innermost last. Indexes stay valid when the
    // vector grows, which pointers would not.
    std::vector<std::size_t> open;
    std::size_t i = 0;
    while (i < markup.size()) {
        std::size_t lt = markup.find('<', i);
        if (lt == std::string_view::npos) {
            addText(i, markup.size());
            break;
        }
        addText(i, lt);
        auto tag = parseTag(markup, lt);
        if (!tag) {
            addText(lt, lt + 1);
            // Only the '<' is passed over, so a real tag right behind it is still found, as in
            // "<<b>x</b>".
            i = lt + 1;
            continue;
        }
        tokens.push_back(*tag);
        if (tag->type == Token::Open) {
            open.push_back(tokens.size() - 1);
        } else if (!open.empty() && tokens[open.back()].kind == tag->kind) {
            tokens[open.back()].matched = true;
            tokens.back().matched = true;
            open.pop_back();
        }
        i = tag->end;
    }
    return tokens;
}

constexpr int kTabSpaces = 4;

// Rounds to whole pixels before clamping to the font limits: 40 canvas units at scale 0.5 ask for
// 20 pixels.
int pixelSize(float canvasSize, float scale) {
    return static_cast<int>(
        std::clamp(std::lround(canvasSize * scale), long{kMinFontPixels}, long{kMaxFontPixels}));
}

// Values outside 0 to 1 are clamped first, so the result fits a byte; 0.5 becomes 128.
std::uint8_t channel(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// A span ready for layout: its face at pixel size and its colour as bytes.
struct FontRun {
    FontHandle font;
    std::uint8_t rgba[4];
};

struct Item {
    std::shared_ptr<const Glyph> glyph;
    int x = 0;  // pen position from the start of the source line
    int advance = 0;
    // Index into the list of font runs, which is still growing while items are made.
    std::uint32_t run = 0;
    bool space = false;
};

// One source line ("\n" ends it) as positioned glyphs.
struct SourceLine {
    std::vector<Item> items;
};

// Starts with one line and adds one per "\n", so a text ending in "\n" has an empty last line. The
// pen carries on across spans, so a change of style inside a word leaves no gap.
std::vector<SourceLine> shape(const std::vector<RichSpan>& spans, std::vector<FontRun>& runs, float scale) {
    FontLibrary& library = FontLibrary::instance();
    std::vector<SourceLine> lines(1);
    int pen = 0;
    TTF_Font* previousFont = nullptr;  // kerning applies between glyphs of one face and size
    char32_t previous = 0;
    for (const RichSpan& span : spans) {
        FontRun run{
            library.open(fontFace(span.style.bold, span.style.italic), pixelSize(span.style.size, scale)),
            {channel(span.style.color.r), channel(span.style.color.g), channel(span.style.color.b),
             channel(span.style.color.a)}};
        if (!run.font) continue;
        runs.push_back(run);
        // Taken from runs and not from the span's position, because spans without a usable font
        // add no run.
        auto runIndex = static_cast<std::uint32_t>(runs.size() - 1);
        for (char32_t cp : decodeUtf8(span.text)) {
            if (cp == '\n') {
                lines.emplace_back();
                pen = 0;
                // Keeps the first glyph of the new line from being kerned against the last glyph
                // of the old one.
                previousFont = nullptr;
                continue;
            }
            // A tab is one space glyph with four times its advance, a fixed width and not a jump
            // to a tab stop: with a space of 10 pixels it takes 40. Wrapping treats it as a space.
            bool tab = cp == '\t';
            if (tab)
                cp = ' ';
            else if (cp < 0x20 || cp == 0x7F)
                continue;
            Item item;
            item.glyph = library.glyph(run.font, cp);
            // A character without a glyph takes no room and leaves the previous character as it
            // was, so its neighbours are kerned with each other.
            if (!item.glyph) continue;
            // Kerning moves the pen before the glyph is placed and is not part of any advance.
            // Widths must therefore come from positions, as rightEdge does, and not from a sum of
            // advances.
            if (previousFont == run.font.font) pen += library.kerning(run.font, previous, cp);
            item.x = pen;
            item.advance = item.glyph->advance * (tab ? kTabSpaces : 1);
            item.run = runIndex;
            item.space = cp == ' ';  // a no-break space (U+00A0) keeps its words together
            pen += item.advance;
            lines.back().items.push_back(std::move(item));
            previousFont = run.font.font;
            previous = cp;
        }
    }
    return lines;
}

// A line of the layout: a range of one source line's items and its width in pixels.
struct LineRange {
    // Points into the vector of source lines, which must outlive the ranges and not be resized
    // while they are in use.
    const SourceLine* source;
    std::size_t begin, end;
    int width;
};

// Width from the first item's pen position to the end of the last one's advance: items at 100 and
// 130, the last 12 wide, give 42. An empty range is 0 wide.
int rightEdge(const SourceLine& line, std::size_t begin, std::size_t end) {
    if (begin >= end) return 0;
    return line.items[end - 1].x + line.items[end - 1].advance - line.items[begin].x;
}

// Greedy word wrap: a line breaks before the first word that would cross the width; spaces where it breaks
// hang and belong to no line. A word wider than the whole width is broken between characters.
void wrap(const SourceLine& line, int wrapWidth, std::vector<LineRange>& out) {
    const auto& items = line.items;
    std::size_t n = items.size();
    // An empty source line still yields a range, which is what gives a blank line its height.
    if (wrapWidth <= 0 || n == 0) {
        out.push_back({&line, 0, n, rightEdge(line, 0, n)});
        return;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t i = start, wordStart = 0;
        bool ink = false;
        for (; i < n; ++i) {
            if (items[i].space) continue;
            // Remembers the latest place where a word begins after some ink. Spaces at the start
            // of a source line are no break point, and 0 means none was found.
            if (i > start && items[i - 1].space && ink) wordStart = i;
            // The first item of a line is accepted however wide it is, so each round moves start
            // forward and the loop ends even when one glyph exceeds the wrap width.
            if (i > start && items[i].x + items[i].advance - items[start].x > wrapWidth) break;
            ink = true;
        }
        // Prefers the start of the word that crossed the edge. Without an earlier word on the
        // line, it breaks right before the item that did not fit.
        std::size_t end = i >= n ? n : (wordStart > start ? wordStart : i);
        std::size_t inkEnd = end;
        while (inkEnd > start && items[inkEnd - 1].space) --inkEnd;
        if (i >= n) {
            // The last line keeps its trailing spaces as far as they fit.
            int full = rightEdge(line, start, n), trimmed = rightEdge(line, start, inkEnd);
            // With a wrap width of 50, ink of 40 and spaces reaching to 60, the width is 50; if
            // the spaces reach only 45, it is 45. A single glyph wider than the wrap width keeps
            // its full width.
            out.push_back({&line, start, n, std::max(trimmed, std::min(full, wrapWidth))});
            return;
        }
        out.push_back({&line, start, inkEnd, rightEdge(line, start, inkEnd)});
        start = end;
    }
}

// The share of the free room that goes to the left of the text; verticalFactor gives the share
// above it.
float horizontalFactor(TextAlign align) {
    switch (align) {
        case TextAlign::UpperCenter:
        case TextAlign::MiddleCenter:
        case TextAlign::LowerCenter:
            return 0.5f;
        case TextAlign::UpperRight:
        case TextAlign::MiddleRight:
        case TextAlign::LowerRight:
            return 1.0f;
        default:
            return 0.0f;
    }
}

float verticalFactor(TextAlign align) {
    switch (align) {
        case TextAlign::MiddleLeft:
        case TextAlign::MiddleCenter:
        case TextAlign::MiddleRight:
            return 0.5f;
        case TextAlign::LowerLeft:
        case TextAlign::LowerCenter:
        case TextAlign::LowerRight:
            return 1.0f;
        default:
            return 0.0f;
    }
}

// The room is negative when the text is larger than its rectangle, and it then sticks out on the
// aligned-away side, or on both when centred. Floor rounds both signs the same way: 5 gives 2 and
// -5 gives -3 at factor 0.5.
int alignOffset(int room, float factor) {
    return static_cast<int>(std::floor(static_cast<float>(room) * factor));
}

// Straight-alpha "over": the glyph's colour with alpha (coverage x colour alpha) on top of the pixel.
void blend(std::uint8_t* d, const std::uint8_t* rgba, std::uint32_t coverage) {
    std::uint32_t sa = (coverage * rgba[3] + 127) / 255;
    // Also keeps total above zero for the division below when the pixel is fully transparent.
    if (sa == 0) return;
    std::uint32_t da = d[3];
    // Nothing of the old pixel would show through, so the source colour is stored as it is.
    if (sa == 255 || da == 0) {
        d[0] = rgba[0], d[1] = rgba[1], d[2] = rgba[2], d[3] = static_cast<std::uint8_t>(sa);
        return;
    }
    std::uint32_t keep = da * (255 - sa);
    std::uint32_t total = sa * 255 + keep;
    for (int c = 0; c < 3; ++c)
        d[c] = static_cast<std::uint8_t>((rgba[c] * sa * 255 + d[c] * keep + total / 2) / total);
    d[3] = static_cast<std::uint8_t>((total + 127) / 255);
}

void drawGlyph(Image& target, const PlacedGlyph& placed, int dx, int dy) {
    const Glyph& g = *placed.glyph;
    int x0 = dx + placed.x + g.left, y0 = dy + placed.baseline + g.top;
    // The loops cover just the part of the glyph inside the image: with x0 at -3 and a glyph 10
    // wide, columns 3 to 9 are drawn.
    int cx0 = std::max(0, -x0), cy0 = std::max(0, -y0);
    int cx1 = std::min(g.width, target.width - x0), cy1 = std::min(g.height, target.height - y0);
    for (int y = cy0; y < cy1; ++y) {
        const std::uint8_t* row = g.coverage.data() + static_cast<std::size_t>(y) * g.width;
        std::uint8_t* out = target.pixel(x0 + cx0, y0 + y);
        for (int x = cx0; x < cx1; ++x, out += 4)
            if (row[x]) blend(out, placed.rgba, row[x]);
    }
}

// Limits the message about a bad scale to the first time, as layouts may be made over and over
// with the same one.
bool loggedBadScale = false;

}  // namespace

std::optional<Color> parseRichTextColor(std::string_view value) {
    struct Named {
        const char* name;
        std::uint32_t rgb;
    };
    static constexpr Named kNames[] = {
        {"aqua", 0x00FFFF},    {"black", 0x000000},    {"blue", 0x0000FF},      {"brown", 0xA52A2A},
        {"cyan", 0x00FFFF},    {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF},   {"green", 0x008000},
        {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
        {"magenta", 0xFF00FF}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
        {"orange", 0xFFA500},  {"purple", 0x800080},   {"red", 0xFF0000},       {"silver", 0xC0C0C0},
        {"teal", 0x008080},    {"white", 0xFFFFFF},    {"yellow", 0xFFFF00},
    };
    if (value.empty()) return std::nullopt;
    if (value[0] != '#') {
        std::string name = lower(value);
        for (const Named& n : kNames)
            if (name == n.name) return Color::rgba8(n.rgb >> 16, (n.rgb >> 8) & 0xFF, n.rgb & 0xFF);
        return std::nullopt;
    }
    std::string_view hex = value.substr(1);
    // The length check comes before the digits are read and keeps them within the array of eight.
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    int digits[8];
    for (std::size_t i = 0; i < hex.size(); ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(hex[i])));
        if (c >= '0' && c <= '9')
            digits[i] = c - '0';
        else if (c >= 'a' && c <= 'f')
            digits[i] = c - 'a' + 10;
        else
            return std::nullopt;
    }
    bool shortForm = hex.size() <= 4;
    // Alpha stays 255 when the value has no alpha digits.
    int channels[4] = {255, 255, 255, 255};
    std::size_t count = shortForm ? hex.size() : hex.size() / 2;
    // A single digit stands for itself doubled, hence 17: "#F80" reads as FF, 88, 00, which is
    // 255, 136, 0.
    for (std::size_t c = 0; c < count; ++c)
        channels[c] = shortForm ? digits[c] * 17 : digits[2 * c] * 16 + digits[2 * c + 1];
    return Color::rgba8(channels[0], channels[1], channels[2], channels[3]);
}

std::vector<RichSpan> parseRichText(std::string_view markup, const SpanStyle& base) {
    std::vector<RichSpan> spans;
    // The style in force is on top and the label's own style at the bottom. Matched tags are
    // properly nested, so each pop undoes one push and the label's style is never removed.
    std::vector<SpanStyle> styles{base};
    std::string text;
    // Must run before the stack changes, because the collected text belongs to the style that was
    // on top while it was read. The clear makes the moved-from string empty again for reuse.
    auto flush = [&] {
        if (!text.empty()) spans.push_back({std::move(text), styles.back()});
        text.clear();
    };
    for (const Token& token : tokenize(markup)) {
        if (!token.matched) {
            text.append(markup.substr(token.begin, token.end - token.begin));
            continue;
        }
        flush();
        if (token.type == Token::Close) {
            styles.pop_back();
            continue;
        }
        // Starts from the enclosing style, so an inner tag changes one property and keeps the
        // rest. A size replaces the outer size and does not multiply it.
        SpanStyle style = styles.back();
        switch (token.kind) {
            case TagKind::Bold:
                style.bold = true;
                break;
            case TagKind::Italic:
                style.italic = true;
                break;
            case TagKind::Size:
                style.size = token.size;
                break;
            case TagKind::Color:
                style.color = token.color;
                break;
        }
        styles.push_back(style);
    }
    flush();
    return spans;
}

std::string stripMarkup(std::string_view markup) {
    std::string out;
    for (const RichSpan& span : parseRichText(markup, SpanStyle{})) out += span.text;
    return out;
}

// Rebuilt from the placed glyphs, not from the markup: a tab was shaped as a space, and characters
// that got no glyph are absent. A line number past the end gives an empty string.
std::string TextLayout::lineText(std::size_t line) const {
    std::string out;
    if (line >= lines.size()) return out;
    for (std::size_t i = 0; i < lines[line].glyphCount; ++i)
        appendUtf8(out, glyphs[lines[line].firstGlyph + i].glyph->codepoint);
    return out;
}

TextLayout layoutText(std::string_view markup, const TextStyle& style, float scale) {
    // Written as a negation so that NaN is caught too. The replacement of 1 is stored in the
    // layout, so width() and height() divide by a usable number.
    if (!(scale > 0) || !std::isfinite(scale)) {
        if (!loggedBadScale)
            logError("Text: scale " + std::to_string(scale) + " is not a positive number; using 1");
        loggedBadScale = true;
        scale = 1;
    }
    TextLayout layout;
    layout.scale = scale;
    layout.alignment = style.alignment;
    layout.overflow = style.overflow;
    if (markup.empty() || !(style.fontSize > 0) || !std::isfinite(style.fontSize)) return layout;

    FontLibrary& library = FontLibrary::instance();
    // Held until the function returns, since shape opens fonts and fetches glyphs without taking a
    // lock of its own.
    std::scoped_lock lock(library.mutex());
    library.trim();
    SpanStyle base{style.color, style.fontSize, style.bold, style.italic};
    std::vector<RichSpan> spans =
        style.richText ? parseRichText(markup, base) : std::vector<RichSpan>{{std::string(markup), base}};
    // Needed even when tags restyle all of the text, because lines without glyphs take their
    // height from this font.
    FontHandle baseFont = library.open(fontFace(style.bold, style.italic), pixelSize(style.fontSize, scale));
    if (!baseFont) return layout;

    std::vector<FontRun> runs;
    std::vector<SourceLine> source = shape(spans, runs, scale);
    int wrapWidth = style.wrapWidth > 0 ? static_cast<int>(std::floor(style.wrapWidth * scale)) : 0;
    std::vector<LineRange> ranges;
    for (const SourceLine& line : source) wrap(line, wrapWidth, ranges);

    float spacing = std::isfinite(style.lineSpacing) ? style.lineSpacing : 1.0f;
    int top = 0;
    for (const LineRange& range : ranges) {
        // A line with glyphs does not start from the label's font, so text that is all in a
        // smaller size gets a smaller line.
        FontMetrics metrics = range.begin < range.end ? FontMetrics{} : baseFont.metrics;
        for (std::size_t i = range.begin; i < range.end; ++i) {
            const FontMetrics& m = runs[range.source->items[i].run].font.metrics;
            metrics.ascent = std::max(metrics.ascent, m.ascent);
            metrics.descent = std::max(metrics.descent, m.descent);
        }
        TextLine line;
        line.top = top;
        line.height = metrics.height();
        line.baseline = top + metrics.ascent;
        line.width = range.width;
        line.firstGlyph = layout.glyphs.size();
        line.glyphCount = range.end - range.begin;
        layout.lines.push_back(line);
        layout.pixelWidth = std::max(layout.pixelWidth, line.width);
        // A maximum and not the last line's bottom: with tight spacing a tall line can reach below
        // the one after it.
        layout.pixelHeight = std::max(layout.pixelHeight, line.top + line.height);
        // Spacing moves the next line only: a height of 48 at spacing 1.5 puts it 72 lower, while
        // this line stays 48 high and the last one adds no gap below.
        top += static_cast<int>(std::lround(static_cast<float>(line.height) * spacing));
        for (std::size_t i = range.begin; i < range.end; ++i) {
            const Item& item = range.source->items[i];
            PlacedGlyph placed;
            placed.glyph = item.glyph;
            // Items count from the start of the source line, so a wrapped line is shifted back: an
            // item at 130 in a range starting at 100 lands at 30.
            placed.x = item.x - range.source->items[range.begin].x;
            placed.baseline = line.baseline;
            std::copy(std::begin(runs[item.run].rgba), std::end(runs[item.run].rgba), placed.rgba);
            layout.glyphs.push_back(std::move(placed));
        }
    }
    // A second pass, because the widest line is known only once all are placed. In a block of 200,
    // a centred line of 120 starts at 40.
    float h = horizontalFactor(style.alignment);
    for (TextLine& line : layout.lines) {
        line.left = alignOffset(layout.pixelWidth - line.width, h);
        for (std::size_t i = 0; i < line.glyphCount; ++i) layout.glyphs[line.firstGlyph + i].x += line.left;
    }
    return layout;
}

float preferredWidth(std::string_view markup, const TextStyle& style, float scale) {
    TextStyle unwrapped = style;
    unwrapped.wrapWidth = 0;
    return layoutText(markup, unwrapped, scale).width();
}

float preferredHeight(std::string_view markup, const TextStyle& style, float scale) {
    return layoutText(markup, style, scale).height();
}

void drawText(const TextLayout& layout, Image& target, int x, int y, int width, int height) {
    std::size_t shown = layout.lines.size();
    int blockHeight = layout.pixelHeight;
    if (layout.overflow == TextOverflow::Truncate) {
        // Counting stops at the first line that does not fit, and the block shrinks to the lines
        // shown, so they are what gets aligned. Two 48-pixel lines in a height of 100 are centred
        // with an offset of 2.
        shown = 0;
        while (shown < layout.lines.size() && layout.lines[shown].top + layout.lines[shown].height <= height)
            ++shown;
        blockHeight = shown ? layout.lines[shown - 1].top + layout.lines[shown - 1].height : 0;
    }
    // Lines are already aligned within the block, so moving the whole block by its own room aligns
    // each line in the rectangle.
    int dx = x + alignOffset(width - layout.pixelWidth, horizontalFactor(layout.alignment));
    int dy = y + alignOffset(height - blockHeight, verticalFactor(layout.alignment));
    for (std::size_t l = 0; l < shown; ++l) {
        const TextLine& line = layout.lines[l];
        for (std::size_t i = 0; i < line.glyphCount; ++i) {
            const PlacedGlyph& placed = layout.glyphs[line.firstGlyph + i];
            if (placed.glyph->width > 0) drawGlyph(target, placed, dx, dy);
        }
    }
}

Image renderText(const TextLayout& layout) {
    Image image(std::min(layout.pixelWidth, kMaxTextBlockPixels), std::min(layout.pixelHeight, kMaxTextBlockPixels));
    // Passes the full block size even when the image was capped. The offsets are then zero and the
    // excess is cut at the right and bottom, whatever the alignment.
    drawText(layout, image, 0, 0, layout.pixelWidth, layout.pixelHeight);
    return image;
}

Image renderTextInRect(const TextLayout& layout, int width, int height) {
    // Negative sizes become 0, and the rectangle used for alignment is the image itself.
    Image image(std::max(0, width), std::max(0, height));
    drawText(layout, image, 0, 0, image.width, image.height);
    return image;
}

}  // namespace korvalo
