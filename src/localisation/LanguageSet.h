#pragma once
// A language as a table: one text for every key of the string table LS, checked when the game is compiled.
// The keys are LS's own entries, so a language set reads as the entries it fills; adding an entry to LS means
// adding it to kTextKeys, and then every language set that leaves it out stops compiling.

#include <array>
#include <cstddef>
#include <string>
#include <tuple>

#include "localisation/LS.h"

namespace korvalo {

// An entry of LS that each language fills with one text, and its name for messages.
struct TextKey {
    std::string* entry;
    const char* name;
};

// Every single-text entry a language fills (the lists follow in LanguageSet). Left out on purpose: `pause`,
// which no language fills, and `pinballLink` and `myName`, which are the same in every language.
inline constexpr std::array kTextKeys = {
    TextKey{&LS::startSP_ButtonText, "startSP_ButtonText"},
    TextKey{&LS::startMP_ButtonText, "startMP_ButtonText"},
    TextKey{&LS::exitButtonText, "exitButtonText"},
    TextKey{&LS::teamNameEmptyMessage, "teamNameEmptyMessage"},
    TextKey{&LS::teamnamebox, "teamnamebox"},
    TextKey{&LS::teamNameFull, "teamNameFull"},
    TextKey{&LS::namebox0, "namebox0"},
    TextKey{&LS::namebox1, "namebox1"},
    TextKey{&LS::minute, "minute"},
    TextKey{&LS::confirm, "confirm"},
    TextKey{&LS::back, "back"},
    TextKey{&LS::continuegame, "continuegame"},
    TextKey{&LS::mainmenu, "mainmenu"},
    TextKey{&LS::mpLockMessage, "mpLockMessage"},
    TextKey{&LS::mpUNLOCKED_Message, "mpUNLOCKED_Message"},
    TextKey{&LS::player, "player"},
    TextKey{&LS::loadingText, "loadingText"},
    TextKey{&LS::emailSubjectText, "emailSubjectText"},
    TextKey{&LS::yes, "yes"},
    TextKey{&LS::no, "no"},
    TextKey{&LS::next, "next"},
    TextKey{&LS::replayMatch, "replayMatch"},
    TextKey{&LS::chooseLevel, "chooseLevel"},
    TextKey{&LS::nextLevel, "nextLevel"},
    TextKey{&LS::exitconfirm, "exitconfirm"},
    TextKey{&LS::restartconfirm, "restartconfirm"},
    TextKey{&LS::mmenuconfirm, "mmenuconfirm"},
    TextKey{&LS::resetConfirm, "resetConfirm"},
    TextKey{&LS::goldenBoard, "goldenBoard"},
    TextKey{&LS::gameEndedBoard, "gameEndedBoard"},
    TextKey{&LS::optionToggleText, "optionToggleText"},
    TextKey{&LS::menuButton, "menuButton"},
    TextKey{&LS::rateInstruction, "rateInstruction"},
    TextKey{&LS::timeScaleText, "timeScaleText"},
    TextKey{&LS::rateButtonText, "rateButtonText"},
    TextKey{&LS::emailButtonText, "emailButtonText"},
    TextKey{&LS::linkFailed, "linkFailed"},
    TextKey{&LS::screenIdleWarning, "screenIdleWarning"},
    TextKey{&LS::shareText, "shareText"},
    TextKey{&LS::goalText, "goalText"},
    TextKey{&LS::devModeEnabled, "devModeEnabled"},
    TextKey{&LS::unlocked, "unlocked"},
    TextKey{&LS::aboutGame, "aboutGame"},
    TextKey{&LS::devDesign, "devDesign"},
    TextKey{&LS::thanks, "thanks"},
};

consteval bool keysAreDistinct() {
    for (std::size_t i = 0; i < kTextKeys.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (kTextKeys[i].entry == kTextKeys[j].entry) return false;
    return true;
}
static_assert(keysAreDistinct(), "an entry of LS is listed twice in kTextKeys");

// One text of a language set, and the entry of LS it goes to.
struct LangText {
    std::string* entry;
    const char* text;
};

template <class List>
inline constexpr std::size_t kListSize = std::tuple_size_v<List>;

// Every text of one language.
struct LanguageSet {
    std::array<LangText, kTextKeys.size()> texts;  // one for each key, in any order
    std::array<const char*, kListSize<decltype(LS::teamNames)>> teamNames;
    std::array<std::array<const char*, kListSize<decltype(LS::difText)::value_type>>, kListSize<decltype(LS::difText)>>
            difText;
    std::array<const char*, kListSize<decltype(LS::tips)>> tips;
};

constexpr bool isFilled(const char* text) { return text && *text; }

// Each key of kTextKeys has exactly one text, and no text, single or in a list, is missing or empty. A list
// given fewer texts than it holds has missing ones.
consteval bool fillsEveryEntry(const LanguageSet& set) {
    for (const TextKey& key : kTextKeys) {
        int found = 0;
        for (const LangText& t : set.texts)
            if (t.entry == key.entry) found += isFilled(t.text) ? 1 : 2;
        if (found != 1) return false;
    }
    for (const char* name : set.teamNames)
        if (!isFilled(name)) return false;
    for (const auto& row : set.difText)
        for (const char* caption : row)
            if (!isFilled(caption)) return false;
    for (const char* tip : set.tips)
        if (!isFilled(tip)) return false;
    return true;
}

// Copies every text of the set into LS, the lists made anew.
void applyLanguage(const LanguageSet& set);

}  // namespace korvalo
