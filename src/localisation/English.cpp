#include "localisation/English.h"

#include "localisation/LanguageSet.h"

namespace korvalo {
namespace {

constexpr LanguageSet kEnglish{
    .texts = {{
        {&LS::startSP_ButtonText, "1  PLAYER"},
        {&LS::startMP_ButtonText, "2  PLAYERS"},
        {&LS::exitButtonText, "Exit"},
        {&LS::teamNameEmptyMessage, "Insert Team name and\nclick Confirm"},
        {&LS::teamnamebox, "team name"},
        {&LS::teamNameFull, "The name is full: 16 characters"},
        {&LS::namebox0, "Insert 1st player's name"},
        {&LS::namebox1, "Insert 2nd player's name"},
        {&LS::minute, " min."},
        {&LS::confirm, "CONFIRM"},
        {&LS::back, "Back"},
        {&LS::continuegame, "RESUME"},
        {&LS::mainmenu, "Main Menu"},
        {&LS::mpLockMessage, "To unlock 2 PLAYERS mode,\nFinish 1 PLAYER mode first"},
        {&LS::mpUNLOCKED_Message, "2 PLAYERS mode unlocked"},
        {&LS::player, "Player "},
        {&LS::loadingText, "Loading . . ."},
        {&LS::emailSubjectText, "Email about Korvalo 2"},
        {&LS::yes, "YES"},
        {&LS::no, "NO"},
        {&LS::next, "NEXT"},
        {&LS::replayMatch, "PLAY AGAIN"},
        {&LS::chooseLevel, "CHOOSE LEVEL"},
        {&LS::nextLevel, "NEXT LEVEL"},
        {&LS::exitconfirm, "Quit game?"},
        {&LS::restartconfirm, "Restart Game?"},
        {&LS::mmenuconfirm, "Quit to Main Menu?"},
        {&LS::resetConfirm, "Reset progress?"},
        {&LS::goldenBoard, "Golden Goal"},
        {&LS::gameEndedBoard, "Match Ended"},
        {&LS::optionToggleText, "Show\nat startup"},
        {&LS::menuButton, "MENU"},
        {&LS::rateInstruction, "Scroll down a bit\n to write a review"},
        {&LS::timeScaleText, "Time Scale:  "},
        {&LS::rateButtonText, "SAY\n<size=55>THANKS</size>\nTO AUTHOR"},
        {&LS::emailButtonText, "<size=35>REPORT A</size>\n<size=44>PROBLEM</size>"},
        {&LS::linkFailed, "The link could not be opened"},
        {&LS::screenIdleWarning,
         "In this mode screen will not turn off.\nWhile long use, battery can be exhausted"},
        {&LS::shareText, "Get\nKorvalo 2\nfrom Google Play:\n"},
        {&LS::goalText, "GOAL ! ! !"},
        {&LS::devModeEnabled, "Developer mode Enabled"},
        {&LS::unlocked, "Next Level Unlocked"},
        {&LS::aboutGame,
         "Short Guide:\n* Every victory unlocks next locked level.\n* Victory on last level unlocks 2 Players "
         "Game mode.\n* If liked this game, You can rate it with 5 stars on Google Play"},
        {&LS::devDesign, "Development, design and everything else:"},
        {&LS::thanks,
         "Many thanks to everyone who playtested the game for their ideas and support, which made it more "
         "interesting."},
    }},
    .teamNames = {" Backyard Team ",  " Pinball-FC ", " New Year Holiday ",
                  " Novruz Holiday ", " Ninjas ",     " Robots "},
    .difText = {{
        {"Never played Pinball", "It will be easy to win", "Easy", "Your shoots will be dangerous"},
        {"I play Pinball sometimes", "Balanced gameplay", "Normal", "Golden mean"},
        {"I was born with Pinball in my hands", "It will be easy to lose", "Hard",
         "Opponents will be dangerous"},
    }},
    .tips = {
        "A locked level <color=orange>WILL BE UNLOCKED</color> after winning on previous level",
        "You can <color=orange>RESET PROGRESS</color> at any time, from options menu",
        "Too easy? <color=orange>INCREASE</color> diffculty level",
        "If stucked, try to <color=orange>DECREASE</color> diffculty level",
        "Try to disable <color=orange>EFFECTS</color>, if game is lagging",
        "After time-out, if score is equal, a winner will be determined with <color=orange>GOLDEN "
        "GOAL</color> rule",
        "To <color=orange>CONTROL</color> flippers, touch left and right sides of screen",
        "When all the flags are raised at the same time, an <color=orange>OFFSIDE</color> will be considered "
        "for opponent",
        "In <color=orange>TURBO</color> mode, ball is unstopable!",
        "Concentrate not on offsides, but on scoring <color=orange>GOALS</color>",
    },
};
static_assert(fillsEveryEntry(kEnglish), "the English set leaves a text out, gives one twice or leaves one empty");

}  // namespace

const LanguageSet& English::texts() { return kEnglish; }

void English::SetStringsToEng() { applyLanguage(kEnglish); }

}  // namespace korvalo
