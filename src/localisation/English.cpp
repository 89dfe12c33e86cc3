/*
 * Holds the English wording as a compile-time constant and copies it into LS on request. It is
 * also the fallback: LangSwitch comes here for "Eng", for an empty code and for a code it does not
 * know, so these texts are the ones shown whenever no usable language is stored. Filling LS goes
 * through applyLanguage, which walks the whole set, so no entry it covers keeps a text from the
 * language before.
 */
#include "localisation/English.h"

#include "localisation/LanguageSet.h"

namespace korvalo {
namespace {

// Blanks, line breaks and mark-up are part of the text and reach LS unchanged. " min." needs its
// leading blank because it is joined to a number, and "Player " and "Time Scale:  " end in blanks
// for whatever follows them. An opening tag and its closing tag may sit in different literals, as
// in the golden goal tip, where "GOLDEN " and "GOAL</color>" join into one string. The four
// captions in a row are alternatives for one difficulty, so a caption moved to another row would
// describe the wrong difficulty.
constexpr LanguageSet kEnglish{
    .texts = {{
        {LangKey::startSP_ButtonText, "1  PLAYER"},
        {LangKey::startMP_ButtonText, "2  PLAYERS"},
        {LangKey::exitButtonText, "Exit"},
        {LangKey::teamNameEmptyMessage, "Insert Team name and\nclick Confirm"},
        {LangKey::teamnamebox, "team name"},
        {LangKey::teamNameFull, "The name is full: 16 characters"},
        {LangKey::namebox0, "Insert 1st player's name"},
        {LangKey::namebox1, "Insert 2nd player's name"},
        {LangKey::minute, " min."},
        {LangKey::confirm, "CONFIRM"},
        {LangKey::back, "Back"},
        {LangKey::continuegame, "RESUME"},
        {LangKey::mainmenu, "Main Menu"},
        {LangKey::mpLockMessage, "To unlock 2 PLAYERS mode,\nFinish 1 PLAYER mode first"},
        {LangKey::mpUNLOCKED_Message, "2 PLAYERS mode unlocked"},
        {LangKey::player, "Player "},
        {LangKey::loadingText, "Loading . . ."},
        {LangKey::emailSubjectText, "Email about Korvalo 2"},
        {LangKey::yes, "YES"},
        {LangKey::no, "NO"},
        {LangKey::next, "NEXT"},
        {LangKey::replayMatch, "PLAY AGAIN"},
        {LangKey::chooseLevel, "CHOOSE LEVEL"},
        {LangKey::nextLevel, "NEXT LEVEL"},
        {LangKey::exitconfirm, "Quit game?"},
        {LangKey::restartconfirm, "Restart Game?"},
        {LangKey::mmenuconfirm, "Quit to Main Menu?"},
        {LangKey::resetConfirm, "Reset progress?"},
        {LangKey::goldenBoard, "Golden Goal"},
        {LangKey::gameEndedBoard, "Match Ended"},
        {LangKey::optionToggleText, "Show\nat startup"},
        {LangKey::menuButton, "MENU"},
        {LangKey::rateInstruction, "Scroll down a bit\n to write a review"},
        {LangKey::timeScaleText, "Time Scale:  "},
        {LangKey::rateButtonText, "SAY\n<size=55>THANKS</size>\nTO AUTHOR"},
        {LangKey::emailButtonText, "<size=35>REPORT A</size>\n<size=44>PROBLEM</size>"},
        {LangKey::linkFailed, "The link could not be opened"},
        {LangKey::screenIdleWarning,
         "In this mode screen will not turn off.\nWhile long use, battery can be exhausted"},
        {LangKey::shareText, "Get\nKorvalo 2\nfrom Google Play:\n"},
        {LangKey::goalText, "GOAL ! ! !"},
        {LangKey::devModeEnabled, "Developer mode Enabled"},
        {LangKey::unlocked, "Next Level Unlocked"},
        {LangKey::aboutGame,
         "Short Guide:\n* Every victory unlocks next locked level.\n* Victory on last level unlocks 2 Players "
         "Game mode.\n* If liked this game, You can rate it with 5 stars on Google Play"},
        {LangKey::devDesign, "Development, design and everything else:"},
        {LangKey::thanks,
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
// Catches a forgotten comma between two tips as well. The two literals would merge into one, nine
// texts would fill a list of ten, and the last pointer would be null, which isFilled rejects. A
// tip too many does not even reach this check, because the array has no room for it.
static_assert(fillsEveryEntry(kEnglish), "the English set leaves out, repeats or empties a text");

}  // namespace

const LanguageSet& English::texts() { return kEnglish; }

// Leaves LS::pause, LS::pinballLink and LS::myName untouched, as the set has no place for them.
// Labels hold their own copies, so a screen already showing must copy its entries again after this
// call to change language.
void English::SetStringsToEng() { applyLanguage(kEnglish); }

}  // namespace korvalo
