/*
 * Checks that UTF-8 bytes decode to code points and encode back, and that malformed input on
 * either side becomes U+FFFD.
 */
#include <gtest/gtest.h>

#include "platform/ui/Utf8.h"

using namespace korvalo;

TEST(Utf8, DecodesWellFormedTextAndReplacesEachBrokenPartOnce) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    // A broken sequence is replaced up to where it stops being possible: E2 82 could start a
    // character, so both bytes give one U+FFFD and the "A" survives, while ED cannot be followed
    // by A0, so ED A0 80 gives three. The literal before "A" is split because A is a hex digit and
    // would extend the \x82 escape.
    const Case cases[] = {
        {"ascii", "GOAL ! ! !", U"GOAL ! ! !"},
        {"two-byte Azerbaijani", "\xC9\x99\xC4\x9F", U"\u0259\u011F"},    // ə ğ
        {"Cyrillic", "\xD0\x93\xD0\x9E\xD0\x9B", U"\u0413\u041E\u041B"},  // ГОЛ
        {"three and four bytes", "\xE2\x82\xAC\xF0\x9F\x8F\x86", U"\u20AC\U0001F3C6"},
        {"stray continuation", "a\x80z", U"a\uFFFDz"},
        {"byte that never starts a sequence", "\xFF\xC0", U"\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated before a letter",
         "\xE2\x82"
         "A",
         U"\uFFFDA"},
        {"truncated at the end", "ok\xF0\x9F\x8F", U"ok\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.name;
}

TEST(Utf8, EncodesWhatItDecodesAndNeverWritesInvalidBytes) {
    std::string text = "Qızıl Qol \xD0\x97\xD0\xBE\xD0\xBB\xD0\xBE\xD1\x82\xD0\xBE\xD0\xB9 \xF0\x9F\x8F\x86";
    EXPECT_EQ(encodeUtf8(decodeUtf8(text)), text);
    EXPECT_EQ(encodeUtf8(U"\U0010FFFF"), "\xF4\x8F\xBF\xBF");
    // A surrogate and a value past U+10FFFF have no UTF-8 form, so each comes out as EF BF BD,
    // which is U+FFFD.
    std::u32string bad{char32_t{0xD800}, char32_t{0x110000}};
    EXPECT_EQ(encodeUtf8(bad), "\xEF\xBF\xBD\xEF\xBF\xBD");
}
