/*
 * Runs text through two percent-escapers, one for form data and one for URI strings, and compares
 * exact output. A second test builds a mail link from both outputs, checks that separators appear
 * only where the link itself puts them, then cuts the link at those separators and decodes each
 * part back to its input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/app/UrlEscape.h"
#include "support/PercentDecode.h"

using namespace korvalo;

namespace {

struct EscapeCase {
    const char* name;
    std::string text;
    std::string form;
    std::string uri;
};

TEST(UrlEscape, FormDataAndUriStringTable) {
    // Escapes work on UTF-8 bytes, so one Cyrillic letter gives two groups: "П" is %D0%9F. The
    // last row passes a length of 2 because a bare literal would stop at its leading nul and test
    // an empty string.
    const EscapeCase cases[] = {
        {"plain", "Korvalo2", "Korvalo2", "Korvalo2"},
        {"unreserved punctuation", "a-b.c_d~e", "a-b.c_d~e", "a-b.c_d~e"},
        {"space", "Korvalo 2", "Korvalo+2", "Korvalo%202"},
        {"plus", "1+1", "1%2B1", "1%2B1"},
        {"ampersand and equals", "a&b=c", "a%26b%3Dc", "a%26b%3Dc"},
        {"reserved", ":/?#@%", "%3A%2F%3F%23%40%25", "%3A%2F%3F%23%40%25"},
        {"line break and tab", "a\nb\tc\r", "a%0Ab%09c%0D", "a%0Ab%09c%0D"},
        {"Cyrillic", "Привет", "%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82",
         "%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82"},
        {"Azerbaijani", "Əə ğşİı", "%C6%8F%C9%99+%C4%9F%C5%9F%C4%B0%C4%B1",
         "%C6%8F%C9%99%20%C4%9F%C5%9F%C4%B0%C4%B1"},
        {"empty", "", "", ""},
        {"nul and high byte", std::string("\0\xFF", 2), "%00%FF", "%00%FF"},
    };
    // The two expected columns differ only where the text has a space: "+" in form data, "%20" in
    // a URI string.
    for (const auto& c : cases) {
        EXPECT_EQ(escapeFormData(c.text), c.form) << c.name;
        EXPECT_EQ(escapeUriString(c.text), c.uri) << c.name;
    }
}

using test::percentDecode;

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a `to` that contains `from` is not replaced
    // again. `from` must not be empty, since an empty string is found at every position.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// The About page's mail link: the subject as form data with "+" written as %20, the body as a URI string. A
// device name with "&", "#" or "=" must not split the body into another header or cut the link short.
TEST(UrlEscape, MailLinkKeepsSubjectAndBodyWholeForAMailProgram) {
    const std::string subject = "Korvalo 2: отзыв + İdeya";
    const std::string body = "\n\n__SYSTEM INFO___\ndeviceName: Tom & Jerry's #1 PC=fast 100%\n\n";
    // A plus typed in the subject is already %2B by now, so each "+" left in the escaped subject
    // stands for a space.
    const std::string link =
        "mailto:support@example.org?subject=" + replaceAll(escapeFormData(subject), "+", "%20") +
        "&body=" + escapeUriString(body);

    EXPECT_EQ(link.find_first_of(" \n\r\t#"), std::string::npos) << link;
    EXPECT_EQ(std::count(link.begin(), link.end(), '?'), 1);
    EXPECT_EQ(std::count(link.begin(), link.end(), '&'), 1);
    EXPECT_EQ(std::count(link.begin(), link.end(), '+'), 0);
    EXPECT_NE(link.find("?subject=Korvalo%202%3A%20"), std::string::npos) << link;

    // 8 is the length of "subject=" and 6, below, that of "&body=".
    size_t subjectAt = link.find("subject=") + 8;
    size_t bodyAt = link.find("&body=");
    EXPECT_EQ(percentDecode(link.substr(subjectAt, bodyAt - subjectAt)), subject);
    EXPECT_EQ(percentDecode(link.substr(bodyAt + 6)), body);
}

}  // namespace
