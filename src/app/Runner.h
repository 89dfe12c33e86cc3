#pragma once
// Starts the game from the command line: in a window, or headless with a simulated clock.

namespace korvalo {

int runGame(int argc, char** argv);

}  // namespace korvalo
