#pragma once
// Every key the game keeps in the settings store, with its type and the default its creator stores, and typed
// access to them. No other file spells a key's name.
//
// Reads are plain store reads: an absent key reads 0, 0.0 or "" (the main menu relies on "openLevels" reading
// 0 on a first launch). A key is created lazily by the component that first needs it, with createIfAbsent()
// or getOrCreate(); the comment on each key names that component. Every write saves the store at once.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/app/SettingsStore.h"

namespace korvalo::settings {

// A key of type T (std::int32_t, float or std::string_view for strings) that no one creates.
template <class T>
struct Key {
    std::string_view name;
};
// A key whose creator stores `byDefault` when the key is absent.
template <class T>
struct DefaultKey : Key<T> {
    T byDefault;
};

// Number of open single-player levels, 1 to 6 (levels 0 to value - 1 are open). Main menu start.
inline constexpr DefaultKey<std::int32_t> openLevels{{"openLevels"}, 1};
// Level the single-player scene plays, 0 to 5. Main menu start, and the pause menu at single-player start.
inline constexpr DefaultKey<std::int32_t> currentLevel{{"currentLevel"}, 0};
// 1 once the two-player unlock has been announced at a match end; absent reads 0.
inline constexpr Key<std::int32_t> MP_notified{"MP_notified"};
// Sound slider value, 0 to 10; the audio volume is value / 10. Main menu start.
inline constexpr DefaultKey<float> soundVolume{{"soundVolume"}, 5.0f};
// Music slider value, 0 to 10; the audio volume is value / 10. Main menu start.
inline constexpr DefaultKey<float> musicVolume{{"musicVolume"}, 5.0f};
// "on" or "off": optional particle effects. Main menu start.
inline constexpr DefaultKey<std::string_view> effects{{"effects"}, "on"};
// "ON" or "OFF": the main menu opens its options panel at start-up. Main menu start.
inline constexpr DefaultKey<std::string_view> OptionsToggle{{"OptionsToggle"}, "ON"};
// "Eng", "Rus" or "Aze". Main menu start when it reads "", and the pause menu at match start when absent.
inline constexpr DefaultKey<std::string_view> language{{"language"}, "Eng"};
// The player's team name as typed. HelloScript_SP at single-player start.
inline constexpr DefaultKey<std::string_view> TeamName{{"TeamName"}, "Team Name"};
// Match length in minutes (the match-length slider). Timer_SP at single-player start.
inline constexpr DefaultKey<float> timerValue{{"timerValue"}, 2.0f};
// Difficulty: 0 easy, 1 normal, 2 hard. The pause menu at single-player start.
inline constexpr DefaultKey<std::int32_t> dif{{"dif"}, 1};
// Index of the chosen two-player level; never created, read as 0 while absent. Read it through
// progress::twoPlayerLevel(), which also reads a damaged value as 0.
inline constexpr Key<std::int32_t> levelID{"levelID"};
// "yes": developer mode; no other value is written, and only the full reset removes it.
inline constexpr Key<std::string_view> cheatsEnabled{"cheatsEnabled"};
// "yes" or "no": the next start of a match scene is a fast restart (see takeFastRestart()).
inline constexpr Key<std::string_view> fastRestart{"fastRestart"};
// "yes" or "no": the main menu is being entered from a match. Main menu start.
inline constexpr DefaultKey<std::string_view> FromGame{{"FromGame"}, "no"};
// "yes": open the pause menu when the next match scene starts (see takeOpenMenu()); nothing in the game
// writes it.
inline constexpr Key<std::string_view> openMenu{"openMenu"};

// What a read of a Key<T> gives: strings come back as std::string.
template <class T>
using Stored = std::conditional_t<std::is_same_v<T, std::string_view>, std::string, T>;

template <class T>
Stored<T> get(const Key<T>& key) {
    SettingsStore& store = settingsStore();
    const std::string name(key.name);
    if constexpr (std::is_same_v<T, std::int32_t>)
        return store.getInt(name);
    else if constexpr (std::is_same_v<T, float>)
        return store.getFloat(name);
    else
        return store.getString(name);
}

// Writes the value and saves the store.
template <class T>
void set(const Key<T>& key, const Stored<T>& value) {
    SettingsStore& store = settingsStore();
    const std::string name(key.name);
    if constexpr (std::is_same_v<T, std::int32_t>)
        store.setInt(name, value);
    else if constexpr (std::is_same_v<T, float>)
        store.setFloat(name, value);
    else
        store.setString(name, value);
    store.save();
}

template <class T>
bool has(const Key<T>& key) {
    return settingsStore().hasKey(std::string(key.name));
}

// Deletes the key and saves the store.
template <class T>
void remove(const Key<T>& key) {
    settingsStore().deleteKey(std::string(key.name));
    settingsStore().save();
}

// Stores the key's default and saves when the key is absent; true when it did so.
template <class T>
bool createIfAbsent(const DefaultKey<T>& key) {
    if (has(key)) return false;
    set(key, Stored<T>(key.byDefault));
    return true;
}

// The stored value, after creating the key with its default if it was absent.
template <class T>
Stored<T> getOrCreate(const DefaultKey<T>& key) {
    createIfAbsent(key);
    return get(key);
}

// The stored value, or the default the creator would store, without creating the key.
template <class T>
Stored<T> getOrDefault(const DefaultKey<T>& key) {
    return has(key) ? get(key) : Stored<T>(key.byDefault);
}

// The defaults the main menu creates when its scene starts, each only if absent, in this order:
// "soundVolume", "musicVolume", "effects", "OptionsToggle", "FromGame", "openLevels", "currentLevel". Read
// "openLevels" for the two-player lock before calling this: on a first launch it must still read 0.
void createMainMenuDefaults();
// The main menu's language rule: stores "Eng" when "language" reads "" (absent or empty).
void storeLanguageIfEmpty();
// The defaults the pause menu creates when a match scene starts: "language" in both match scenes, and
// "currentLevel" and "dif" in the single-player scene.
void createMatchSceneDefaults(bool singlePlayer);

}  // namespace korvalo::settings
