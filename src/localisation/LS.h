#pragma once
// The table of every UI text that changes with the language. All entries are class-wide and keep the texts of
// the last LangSwitch across scene loads; before the first one of a run the language entries are empty. A
// screen calls LangSwitch, then copies the entries it shows into its labels. Texts keep their leading and
// trailing blanks and the labels' mark-up (<color=orange>...</color>, <size=N>...</size>) as the labels need
// them.

#include <array>
#include <string>

namespace korvalo {

class LS {
  public:
    // Fills the table in the stored "language": "Eng", "Rus" or "Aze". Any other code gives English and logs
    // "lang error"; an absent or empty one gives English quietly. The stored code is left as it is.
    static void LangSwitch();

    inline static std::string startSP_ButtonText;
    inline static std::string startMP_ButtonText;
    inline static std::string exitButtonText;
    inline static std::string teamNameEmptyMessage;
    inline static std::string teamnamebox;
    // Under the team-name field once it holds as many characters as it takes.
    inline static std::string teamNameFull;
    inline static std::string namebox0;
    inline static std::string namebox1;
    // Suffix after the match-length value, with its leading blank.
    inline static std::string minute;
    inline static std::string confirm;
    inline static std::string back;
    // Declared for completeness; no language fills it and nothing shows it.
    inline static std::string pause;
    inline static std::string continuegame;
    inline static std::string mainmenu;
    inline static std::string mpLockMessage;
    // Match-end message: the two-player mode opened.
    inline static std::string mpUNLOCKED_Message;
    inline static std::string player;
    inline static std::string loadingText;
    inline static std::string emailSubjectText;
    inline static std::string yes;
    inline static std::string no;
    inline static std::string next;
    // The end dialogue's buttons: the same match again, the pre-match dialogue's level choice, and the level
    // that the match just opened.
    inline static std::string replayMatch;
    inline static std::string chooseLevel;
    inline static std::string nextLevel;
    inline static std::string exitconfirm;
    inline static std::string restartconfirm;
    inline static std::string mmenuconfirm;
    inline static std::string resetConfirm;
    inline static std::string goldenBoard;
    inline static std::string gameEndedBoard;
    inline static std::string optionToggleText;
    inline static std::string menuButton;
    inline static std::string rateInstruction;
    // Prefix of the developer time-scale readout, with its trailing blanks.
    inline static std::string timeScaleText;
    inline static std::string rateButtonText;
    inline static std::string emailButtonText;
    // About page: a link that this device could not open.
    inline static std::string linkFailed;
    inline static std::string screenIdleWarning;
    // Text shared from the About page; pinballLink follows it.
    inline static std::string shareText;
    // The LED board after a goal.
    inline static std::string goalText;
    inline static std::string devModeEnabled;
    // Match-end message: the next level opened.
    inline static std::string unlocked;
    inline static std::string aboutGame;
    inline static std::string devDesign;
    // Opponent of each single-player level, by level number 0 to 5; each name carries a blank at both ends.
    inline static std::array<std::string, 6> teamNames;
    // One row per difficulty (0 easy, 1 normal, 2 hard) of four alternative captions; one is shown at random.
    inline static std::array<std::array<std::string, 4>, 3> difText;
    // Hints, one of which the main menu shows at random.
    inline static std::array<std::string, 10> tips;
    // About page: thanks to the people who playtested the game.
    inline static std::string thanks;

    // The same in every language.
    // The game's store page, opened by the rate button and appended to the shared text.
    inline static std::string pinballLink =
        "https://play.google.com/store/apps/details?id=com.korvalostudio.korvalo2";
    // The About page's credit line: the makers, then the studio in parentheses, at text size 35.
    inline static std::string myName = "<size=35>The Korvalo 2 team\n(Korvalo Studio)</size>";
};

}  // namespace korvalo
