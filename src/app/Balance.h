#pragma once
// The balancing report: bot matches played headless, as fast as the machine runs them, on every level at
// every difficulty of the single-player match and on every level of the two-player match, summed up in one
// table on standard output (a progress bar goes to standard error). Each match has a seed of its own, drawn
// from the run's seed, its row and its number, so the same command prints the same table.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/backend/Backends.h"

namespace korvalo {

struct BalanceSettings {
    int matches = 1;          // matches a row
    float minutes = 2;        // a single-player match's length, minutes of game time
    std::uint64_t seed = 1;   // the run's seed
    long maxFramesPerMatch = 0;  // a match stops unfinished after this many frames; 0: ten times its length
    int level = -1;           // only this level's rows (seeded as in the whole table); -1: every level
};

// One row of the table: a level at a difficulty, or a level of the two-player match.
struct BalanceRow {
    int scene = 0;       // build index of the match scene
    int level = 0;
    int difficulty = -1;  // 0 easy, 1 normal, 2 hard; -1 for the two-player match
    int played = 0;
    int finished = 0;    // matches that reached their end dialogue
    int wins = 0;        // the player (the bottom player in the two-player match) won
    int goalsFor = 0;
    int goalsAgainst = 0;
    long framesInPlay = 0;  // frames with a ball on the pitch and the clock running
    long framesInTurbo = 0;
    int offsides = 0;
    long flips = 0;      // the near-ball player's flips, every flipper
    double gameSeconds = 0;
};

// Plays the report's matches on the given back ends with the near-ball bot; the settings store is kept in
// memory, so a balancing run changes no stored setting. Returns the rows in table order.
std::vector<BalanceRow> playBalance(Backends& backends, const BalanceSettings& settings, std::ostream& progress);
// The table as printed, with a heading line.
std::string balanceTable(const std::vector<BalanceRow>& rows);

}  // namespace korvalo
