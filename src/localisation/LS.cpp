#include "localisation/LS.h"

#include "game/SettingsKeys.h"
#include "localisation/Azeri.h"
#include "localisation/English.h"
#include "localisation/Russian.h"
#include "platform/core/Log.h"

namespace korvalo {

void LS::LangSwitch() {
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
