// The string table as the screens read it: every language fills every entry with its own texts, switching
// leaves nothing of the language before, and a wrong code falls back to English.
#include <gtest/gtest.h>

#include <fstream>
#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "game/SettingsKeys.h"
#include "localisation/Azeri.h"
#include "localisation/English.h"
#include "localisation/LS.h"
#include "localisation/LanguageSet.h"
#include "localisation/Russian.h"
#include "platform/core/Log.h"
#include "support/TempSettings.h"

namespace korvalo {
namespace {

using Texts = std::map<std::string, std::string>;

std::string plain(const std::string& text) { return text; }
std::string plain(const char* text) { return text ? text : ""; }

// The list items under their names: "teamNames[2]", "difText[1][3]", "tips[0]".
template <class Names, class Captions, class Tips>
void addLists(Texts& t, const Names& teamNames, const Captions& difText, const Tips& tips) {
    for (std::size_t i = 0; i < teamNames.size(); ++i)
        t["teamNames[" + std::to_string(i) + "]"] = plain(teamNames[i]);
    for (std::size_t r = 0; r < difText.size(); ++r)
        for (std::size_t c = 0; c < difText[r].size(); ++c)
            t["difText[" + std::to_string(r) + "][" + std::to_string(c) + "]"] = plain(difText[r][c]);
    for (std::size_t i = 0; i < tips.size(); ++i) t["tips[" + std::to_string(i) + "]"] = plain(tips[i]);
}

// Every language entry of the table by name.
Texts tableNow() {
    Texts t;
    for (const TextKey& key : kTextKeys) t[key.name] = *key.entry;
    addLists(t, LS::teamNames, LS::difText, LS::tips);
    return t;
}

// The Russian and Azerbaijani texts typed in for the font test, language -> entry -> text.
std::map<std::string, Texts> typedInTexts() {
    std::ifstream file(KORVALO_SOURCE_DIR "/tests/data/strings_ru_az.txt");
    std::map<std::string, Texts> texts;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
        std::string text = line.substr(b + 1);
        for (std::size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
        texts[line.substr(0, a)][line.substr(a + 1, b - a - 1)] = text;
    }
    return texts;
}

// The format markers a text carries ("%d", "%s", "{0}"), sorted: a language may put them in another order.
std::vector<std::string> formatMarkers(const char* text) {
    static const std::regex marker(R"(%[-+#0-9.]*[diufFeEgGxXoscp%]|\{[0-9]+\})");
    std::vector<std::string> found;
    const std::string s = text ? text : "";
    for (std::sregex_iterator m(s.begin(), s.end(), marker), end; m != end; ++m) found.push_back(m->str());
    std::sort(found.begin(), found.end());
    return found;
}

// Every text of a set under the names tableNow() gives them; a key it leaves out is missing.
Texts textsOf(const LanguageSet& set) {
    Texts t;
    for (const TextKey& key : kTextKeys)
        for (const LangText& text : set.texts)
            if (text.key == key.key) t[key.name] = plain(text.text);
    addLists(t, set.teamNames, set.difText, set.tips);
    return t;
}

TEST(LanguageSets, EverySetFillsEveryKeyWithATextThatKeepsTheEnglishFormatMarkers) {
    std::set<const std::string*> entries;
    for (const TextKey& key : kTextKeys) EXPECT_TRUE(entries.insert(key.entry).second) << key.name << " twice";
    const Texts english = textsOf(English::texts());
    ASSERT_EQ(english.size(), kTextKeys.size() + 6 + 3 * 4 + 10);
    for (const auto& [code, set] : {std::pair{"Eng", &English::texts()}, {"Rus", &Russian::texts()},
                                    {"Aze", &Azeri::texts()}}) {
        const Texts texts = textsOf(*set);
        ASSERT_EQ(texts.size(), english.size()) << code;
        for (const auto& [entry, text] : english) {
            auto it = texts.find(entry);
            ASSERT_NE(it, texts.end()) << code << " leaves out " << entry;
            EXPECT_FALSE(it->second.empty()) << code << " " << entry;
            EXPECT_EQ(formatMarkers(it->second.c_str()), formatMarkers(text.c_str())) << code << " " << entry;
        }
    }
    // The markers the check looks for are the ones texts are formatted with.
    EXPECT_EQ(formatMarkers("{1} scored %d of %s {0}"), (std::vector<std::string>{"%d", "%s", "{0}", "{1}"}));
}

class StringTable : public ::testing::Test {
  protected:
    void SetUp() override { clearLogRing(); }
    Texts in(const std::string& code) {
        settings::set(settings::language, code);
        LS::LangSwitch();
        return tableNow();
    }
    test::TempSettings store;
};

TEST_F(StringTable, EachLanguageFillsEveryEntryWithItsOwnTextsAndKeepsNothingOfTheOneBefore) {
    const std::map<std::string, Texts> typedIn = typedInTexts();
    ASSERT_EQ(typedIn.at("Rus").size(), 72u);  // the fixture is whole: every entry but the thanks
    ASSERT_EQ(typedIn.at("Aze").size(), 72u);

    const Texts english = in("Eng");
    const Texts russian = in("Rus");
    const Texts azeri = in("Aze");
    const Texts englishAgain = in("Eng");

    for (const auto& [code, texts] : {std::pair{"Eng", english}, {"Rus", russian}, {"Aze", azeri}}) {
        ASSERT_EQ(texts.size(), 45u + 6 + 3 * 4 + 10) << code;
        for (const auto& [entry, text] : texts) EXPECT_FALSE(text.empty()) << code << " " << entry;
    }
    for (const auto& [code, texts] : {std::pair{"Rus", russian}, {"Aze", azeri}})
        for (const auto& [entry, text] : typedIn.at(code))
            EXPECT_EQ(texts.at(entry), text) << code << " " << entry;
    EXPECT_EQ(englishAgain, english);
    // The thanks are our own in each language, so the fixture leaves them out; each set writes its own.
    EXPECT_NE(russian.at("thanks"), english.at("thanks"));
    EXPECT_NE(azeri.at("thanks"), russian.at("thanks"));
    EXPECT_EQ(loggedErrorCount(), 0);
}

TEST_F(StringTable, TextsKeepTheirBlanksLineBreaksAndMarkUp) {
    in("Eng");
    EXPECT_EQ(LS::startSP_ButtonText, "1  PLAYER");
    EXPECT_EQ(LS::minute, " min.");
    EXPECT_EQ(LS::player, "Player ");
    EXPECT_EQ(LS::timeScaleText, "Time Scale:  ");
    EXPECT_EQ(LS::goalText, "GOAL ! ! !");
    EXPECT_EQ(LS::optionToggleText, "Show\nat startup");
    EXPECT_EQ(LS::rateButtonText, "SAY\n<size=55>THANKS</size>\nTO AUTHOR");
    EXPECT_EQ(LS::shareText, "Get\nKorvalo 2\nfrom Google Play:\n");
    EXPECT_EQ(LS::teamNames[0], " Backyard Team ");
    EXPECT_EQ(LS::teamNames[5], " Robots ");
    EXPECT_EQ(LS::difText[2][0], "I was born with Pinball in my hands");
    EXPECT_EQ(LS::tips[8], "In <color=orange>TURBO</color> mode, ball is unstopable!");
    in("Rus");
    EXPECT_EQ(LS::minute, " мин.");
    EXPECT_EQ(LS::gameEndedBoard, "Матч\nЗавершился");
    in("Aze");
    EXPECT_EQ(LS::minute, " dəqiqə");
    EXPECT_EQ(LS::gameEndedBoard, "Matç bitib");
    EXPECT_EQ(LS::startSP_ButtonText, "1  OYUNÇU");
    EXPECT_EQ(LS::startMP_ButtonText, "2  OYUNÇU");
}

TEST_F(StringTable, AnUnknownCodeGivesEnglishAndLogsTheLanguageError) {
    const Texts english = in("Eng");
    in("Rus");
    EXPECT_EQ(in("Deu"), english);
    EXPECT_EQ(loggedErrorCount(), 1);
    EXPECT_EQ(recentLogLines().back(), "error: lang error");
    EXPECT_EQ(settings::get(settings::language), "Deu");  // the stored code is left alone
    // A store without a language yet (before the first main menu) reads English without an error.
    in("Rus");
    settings::remove(settings::language);
    LS::LangSwitch();
    EXPECT_EQ(tableNow(), english);
    EXPECT_EQ(loggedErrorCount(), 1);
}

TEST_F(StringTable, TheStoreLinkAndCreditAreTheSameInEveryLanguage) {
    const std::string link = LS::pinballLink, credit = LS::myName;
    EXPECT_TRUE(link.starts_with("https://play.google.com/store/apps/details?id="));
    EXPECT_TRUE(credit.starts_with("<size=35>") && credit.ends_with("(Korvalo Studio)</size>"));
    for (const char* code : {"Eng", "Rus", "Aze"}) {
        in(code);
        EXPECT_EQ(LS::pinballLink, link) << code;
        EXPECT_EQ(LS::myName, credit) << code;
        EXPECT_TRUE(LS::pause.empty()) << code;
    }
}

}  // namespace
}  // namespace korvalo
