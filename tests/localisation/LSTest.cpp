// The string table as the screens read it: every language fills every entry with its own texts, switching
// leaves nothing of the language before, and a wrong code falls back to English.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "game/SettingsKeys.h"
#include "localisation/LS.h"
#include "platform/core/Log.h"
#include "support/TempSettings.h"

namespace korvalo {
namespace {

using Texts = std::map<std::string, std::string>;

// Every language entry of the table by name; array items as "teamNames[2]", "difText[1][3]".
Texts tableNow() {
    Texts t = {
        {"startSP_ButtonText", LS::startSP_ButtonText},
        {"startMP_ButtonText", LS::startMP_ButtonText},
        {"exitButtonText", LS::exitButtonText},
        {"teamNameEmptyMessage", LS::teamNameEmptyMessage},
        {"teamnamebox", LS::teamnamebox},
        {"teamNameFull", LS::teamNameFull},
        {"namebox0", LS::namebox0},
        {"namebox1", LS::namebox1},
        {"minute", LS::minute},
        {"confirm", LS::confirm},
        {"back", LS::back},
        {"continuegame", LS::continuegame},
        {"mainmenu", LS::mainmenu},
        {"mpLockMessage", LS::mpLockMessage},
        {"mpUNLOCKED_Message", LS::mpUNLOCKED_Message},
        {"player", LS::player},
        {"loadingText", LS::loadingText},
        {"emailSubjectText", LS::emailSubjectText},
        {"yes", LS::yes},
        {"no", LS::no},
        {"next", LS::next},
        {"replayMatch", LS::replayMatch},
        {"chooseLevel", LS::chooseLevel},
        {"nextLevel", LS::nextLevel},
        {"exitconfirm", LS::exitconfirm},
        {"restartconfirm", LS::restartconfirm},
        {"mmenuconfirm", LS::mmenuconfirm},
        {"resetConfirm", LS::resetConfirm},
        {"goldenBoard", LS::goldenBoard},
        {"gameEndedBoard", LS::gameEndedBoard},
        {"optionToggleText", LS::optionToggleText},
        {"menuButton", LS::menuButton},
        {"rateInstruction", LS::rateInstruction},
        {"timeScaleText", LS::timeScaleText},
        {"rateButtonText", LS::rateButtonText},
        {"emailButtonText", LS::emailButtonText},
        {"linkFailed", LS::linkFailed},
        {"screenIdleWarning", LS::screenIdleWarning},
        {"shareText", LS::shareText},
        {"goalText", LS::goalText},
        {"devModeEnabled", LS::devModeEnabled},
        {"unlocked", LS::unlocked},
        {"aboutGame", LS::aboutGame},
        {"devDesign", LS::devDesign},
        {"thanks", LS::thanks},
    };
    for (std::size_t i = 0; i < LS::teamNames.size(); ++i)
        t["teamNames[" + std::to_string(i) + "]"] = LS::teamNames[i];
    for (std::size_t r = 0; r < LS::difText.size(); ++r)
        for (std::size_t c = 0; c < LS::difText[r].size(); ++c)
            t["difText[" + std::to_string(r) + "][" + std::to_string(c) + "]"] = LS::difText[r][c];
    for (std::size_t i = 0; i < LS::tips.size(); ++i) t["tips[" + std::to_string(i) + "]"] = LS::tips[i];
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
