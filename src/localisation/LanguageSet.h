#pragma once
// A language as a table: one text for every key of the string table LS, checked when the game is compiled.
// The keys are named after LS's entries; adding an entry to LS means adding it to LangKey and kTextKeys, and
// then every language set that leaves it out stops compiling.

#include <array>
#include <cstddef>
#include <string>
#include <tuple>

#include "localisation/LS.h"

namespace korvalo {

// The entries of LS that each language fills with one text, in the order of LS. Left out on purpose: `pause`,
// which no language fills, and `pinballLink` and `myName`, which are the same in every language. The lists
// follow in LanguageSet.
enum class LangKey {
    startSP_ButtonText, startMP_ButtonText, exitButtonText, teamNameEmptyMessage, teamnamebox, teamNameFull,
    namebox0, namebox1, minute, confirm, back, continuegame, mainmenu, mpLockMessage, mpUNLOCKED_Message,
    player, loadingText, emailSubjectText, yes, no, next, replayMatch, chooseLevel, nextLevel, exitconfirm,
    restartconfirm, mmenuconfirm, resetConfirm, goldenBoard, gameEndedBoard, optionToggleText, menuButton,
    rateInstruction, timeScaleText, rateButtonText, emailButtonText, linkFailed, screenIdleWarning, shareText,
    goalText, devModeEnabled, unlocked, aboutGame, devDesign, thanks,
    Count
};
inline constexpr std::size_t kLangKeyCount = static_cast<std::size_t>(LangKey::Count);

// A key, the entry of LS it fills, and its name for messages.
struct TextKey {
    LangKey key;
    std::string* entry;
    const char* name;
};

inline constexpr std::array<TextKey, kLangKeyCount> kTextKeys = {{
    {LangKey::startSP_ButtonText, &LS::startSP_ButtonText, "startSP_ButtonText"},
    {LangKey::startMP_ButtonText, &LS::startMP_ButtonText, "startMP_ButtonText"},
    {LangKey::exitButtonText, &LS::exitButtonText, "exitButtonText"},
    {LangKey::teamNameEmptyMessage, &LS::teamNameEmptyMessage, "teamNameEmptyMessage"},
    {LangKey::teamnamebox, &LS::teamnamebox, "teamnamebox"},
    {LangKey::teamNameFull, &LS::teamNameFull, "teamNameFull"},
    {LangKey::namebox0, &LS::namebox0, "namebox0"},
    {LangKey::namebox1, &LS::namebox1, "namebox1"},
    {LangKey::minute, &LS::minute, "minute"},
    {LangKey::confirm, &LS::confirm, "confirm"},
    {LangKey::back, &LS::back, "back"},
    {LangKey::continuegame, &LS::continuegame, "continuegame"},
    {LangKey::mainmenu, &LS::mainmenu, "mainmenu"},
    {LangKey::mpLockMessage, &LS::mpLockMessage, "mpLockMessage"},
    {LangKey::mpUNLOCKED_Message, &LS::mpUNLOCKED_Message, "mpUNLOCKED_Message"},
    {LangKey::player, &LS::player, "player"},
    {LangKey::loadingText, &LS::loadingText, "loadingText"},
    {LangKey::emailSubjectText, &LS::emailSubjectText, "emailSubjectText"},
    {LangKey::yes, &LS::yes, "yes"},
    {LangKey::no, &LS::no, "no"},
    {LangKey::next, &LS::next, "next"},
    {LangKey::replayMatch, &LS::replayMatch, "replayMatch"},
    {LangKey::chooseLevel, &LS::chooseLevel, "chooseLevel"},
    {LangKey::nextLevel, &LS::nextLevel, "nextLevel"},
    {LangKey::exitconfirm, &LS::exitconfirm, "exitconfirm"},
    {LangKey::restartconfirm, &LS::restartconfirm, "restartconfirm"},
    {LangKey::mmenuconfirm, &LS::mmenuconfirm, "mmenuconfirm"},
    {LangKey::resetConfirm, &LS::resetConfirm, "resetConfirm"},
    {LangKey::goldenBoard, &LS::goldenBoard, "goldenBoard"},
    {LangKey::gameEndedBoard, &LS::gameEndedBoard, "gameEndedBoard"},
    {LangKey::optionToggleText, &LS::optionToggleText, "optionToggleText"},
    {LangKey::menuButton, &LS::menuButton, "menuButton"},
    {LangKey::rateInstruction, &LS::rateInstruction, "rateInstruction"},
    {LangKey::timeScaleText, &LS::timeScaleText, "timeScaleText"},
    {LangKey::rateButtonText, &LS::rateButtonText, "rateButtonText"},
    {LangKey::emailButtonText, &LS::emailButtonText, "emailButtonText"},
    {LangKey::linkFailed, &LS::linkFailed, "linkFailed"},
    {LangKey::screenIdleWarning, &LS::screenIdleWarning, "screenIdleWarning"},
    {LangKey::shareText, &LS::shareText, "shareText"},
    {LangKey::goalText, &LS::goalText, "goalText"},
    {LangKey::devModeEnabled, &LS::devModeEnabled, "devModeEnabled"},
    {LangKey::unlocked, &LS::unlocked, "unlocked"},
    {LangKey::aboutGame, &LS::aboutGame, "aboutGame"},
    {LangKey::devDesign, &LS::devDesign, "devDesign"},
    {LangKey::thanks, &LS::thanks, "thanks"},
}};

consteval bool keysInOrder() {
    for (std::size_t i = 0; i < kTextKeys.size(); ++i)
        if (static_cast<std::size_t>(kTextKeys[i].key) != i) return false;
    return true;
}
static_assert(keysInOrder(), "kTextKeys lists the keys out of the order of LangKey");

// One text of a language set, and the key it fills.
struct LangText {
    LangKey key;
    const char* text;
};

template <class List>
inline constexpr std::size_t kListSize = std::tuple_size_v<List>;

// Every text of one language.
struct LanguageSet {
    std::array<LangText, kLangKeyCount> texts;  // one for each key, in any order
    std::array<const char*, kListSize<decltype(LS::teamNames)>> teamNames;
    using CaptionRow = std::array<const char*, kListSize<decltype(LS::difText)::value_type>>;
    std::array<CaptionRow, kListSize<decltype(LS::difText)>> difText;
    std::array<const char*, kListSize<decltype(LS::tips)>> tips;
};

constexpr bool isFilled(const char* text) { return text && *text; }

// Each key of kTextKeys has exactly one text, and no text, single or in a list, is missing or empty. A list
// given fewer texts than it holds has missing ones.
consteval bool fillsEveryEntry(const LanguageSet& set) {
    for (const TextKey& key : kTextKeys) {
        int found = 0;
        for (const LangText& t : set.texts)
            if (t.key == key.key) found += isFilled(t.text) ? 1 : 2;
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
