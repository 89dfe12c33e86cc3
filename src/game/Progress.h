#pragma once
// The single-player progress rules and the one-shot flags by which a scene tells the next one how to start.
// Everything here reads and writes the settings store (game/SettingsKeys.h); every write is saved at once.

namespace korvalo::progress {

// Levels are numbered 0 to 5, in the order of the opponents' names.
inline constexpr int kLevelCount = 6;

// True for 0 to 5; any other number names no level and must not index a per-level table.
bool isLevel(int level);
// Level 0 is always open, even before "openLevels" exists; level n is open when n < "openLevels"; a number
// outside 0 to 5 is never open. The pre-match dialogue's lock icon k (level k + 1) hides when this holds.
bool isLevelOpen(int level);
// "currentLevel" when it names a level, else 0 (a damaged or hand-edited store).
int currentLevel();
// The two-player level: "levelID" when it names a level, else 0 (absent, out of range, not a whole number).
// Reading it never writes: a damaged value stays stored until the next confirm stores a good one.
int twoPlayerLevel();
// The two-player mode is open exactly when all six levels are.
bool isTwoPlayerOpen();

// What a finished single-player match announces.
enum class MatchEndNews {
    None,
    NextLevelUnlocked,  // a win on the highest open level opened the next one
    TwoPlayerUnlocked,  // the first match ever ended on level 5 with every level open, won or lost
};
// Records the end of a single-player match on "currentLevel" with the final scores: a win on the highest open
// level below 5 opens the next level; otherwise, with all six levels open and the match on level 5, the
// two-player mode is announced once ("MP_notified" becomes 1). A win below the highest open level, and any
// loss apart from that one announcement, changes no key.
MatchEndNews recordMatchEnd(int playerScore, int opponentsScore);

// The developer hold: opens all six levels (and with them the two-player mode) and turns developer mode on.
// Returns true when it opened levels, so that the main menu hides its two-player lock at once.
bool openAllLevels();
// The full reset: clears the whole store, saves and logs it. The reloaded main menu recreates the defaults.
void clearAllSettings();

// Asks the next start of the current match scene to skip its pre-match dialogue; the caller then reloads it.
void requestFastRestart();
// At a pre-match dialogue's start: true once after requestFastRestart(), which it consumes (stores "no").
bool takeFastRestart();

// Tells the main menu that it is being entered from a match (a match scene start, the pause menu's way out).
void markFromGame();
// The main menu's start-up rule: with "OptionsToggle" "ON" the options panel opens unless the menu is entered
// from a match, in which case that mark is consumed instead; with "OFF" the panel stays shut and the mark is
// left alone.
bool optionsPanelOpensAtStart();

// At a match scene's start: true when "openMenu" asks for the pause menu, which deletes the request.
bool takeOpenMenu();

}  // namespace korvalo::progress
