/*
 * Creates first-use defaults for whole scenes; a value already stored is left alone, so repeating
 * a call is harmless.
 */
#include "game/SettingsKeys.h"

namespace korvalo::settings {

void createMainMenuDefaults() {
    createIfAbsent(soundVolume);
    createIfAbsent(musicVolume);
    createIfAbsent(effects);
    createIfAbsent(OptionsToggle);
    createIfAbsent(FromGame);
    createIfAbsent(openLevels);
    createIfAbsent(currentLevel);
}

void storeLanguageIfEmpty() {
    // Tests the value, not the key's presence: createIfAbsent would leave a stored "" in place.
    if (get(language).empty()) set(language, std::string(language.byDefault));
}

void createMatchSceneDefaults(bool singlePlayer) {
    createIfAbsent(language);
    if (!singlePlayer) return;
    createIfAbsent(currentLevel);
    createIfAbsent(dif);
}

}  // namespace korvalo::settings
