/*
 * Turns the stored language code into a filled LS. LangSwitch picks the language class, and the
 * Azeri and English setters come back to applyLanguage with their own set.
 */
#include "localisation/LS.h"

#include "game/SettingsKeys.h"
#include "localisation/Azeri.h"
#include "localisation/English.h"
#include "localisation/LanguageSet.h"
#include "localisation/Russian.h"
#include "platform/core/Log.h"

namespace korvalo {

void applyLanguage(const LanguageSet& set) {
    // The enum value works as an index because kTextKeys is kept in LangKey order: back is 10, and
    // entry 10 points to LS::back.
    for (const LangText& t : set.texts) *kTextKeys[static_cast<std::size_t>(t.key)].entry = t.text;
    for (std::size_t i = 0; i < set.teamNames.size(); ++i) LS::teamNames[i] = set.teamNames[i];
    for (std::size_t r = 0; r < set.difText.size(); ++r)
        for (std::size_t c = 0; c < set.difText[r].size(); ++c) LS::difText[r][c] = set.difText[r][c];
    for (std::size_t i = 0; i < set.tips.size(); ++i) LS::tips[i] = set.tips[i];
}

void LS::LangSwitch() {
    // Codes must match exactly, including case: "aze" logs the error and gives English.
    const std::string code = settings::get(settings::language);
    if (code == "Aze") {
        Azeri::SetStringsToAzeri();
    } else if (code == "Rus") {
        Russian::SetStringsToRus();
    } else {
        // A store from before the first main menu has no language yet; anything else is a wrong code.
        if (code != "Eng" && !code.empty()) logError("lang error");
        English::SetStringsToEng();
    }
}

}  // namespace korvalo
