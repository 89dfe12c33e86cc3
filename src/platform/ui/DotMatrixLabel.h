#pragma once
// A text label lettered like an LED board: each character is a small pattern of lit dots (five columns and
// seven rows for a capital) on a fixed grid of LEDs, so a moving text steps from dot to dot instead of
// sliding. The built-in dot font covers Latin, Cyrillic and Azerbaijani letters, digits and the usual
// punctuation; any other character is sampled from the plain font onto the same grid.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Widgets.h"

namespace korvalo {

// Rows of a glyph, counted down from the top of a capital: accents sit on row -1, descenders on rows 7 and 8.
constexpr int kDotAccentRow = -1;
constexpr int kDotCapRows = 7;
constexpr int kDotBottomRow = 8;

struct LitDot {
    std::int16_t column = 0;
    std::int8_t row = 0;  // kDotAccentRow to kDotBottomRow
    constexpr bool operator==(const LitDot&) const = default;
};

// A line of text in dots: the lit dots, and the columns it advances (one blank column after every
// character, so two texts laid end to end keep their spacing).
struct DotText {
    int columns = 0;
    std::vector<LitDot> dots;
};

// Lays out plain text (mark-up already removed; line breaks count as spaces).
DotText layoutDots(std::string_view text);

class DotMatrixLabel : public TextLabel {
    K_COMPONENT(DotMatrixLabel)
    float dotPitch = 6;  // canvas units from one LED to the next; the grid starts at the canvas's top-left

    // The dots' width in the units of the label's own anchored position.
    float preferredWidth() const override;
    // The text in dots, laid out again only when the text has changed.
    const DotText& dots() const;

  private:
    mutable std::string laidOut_;
    mutable DotText dots_;
    mutable bool hasLayout_ = false;
};

}  // namespace korvalo
