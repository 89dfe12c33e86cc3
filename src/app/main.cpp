/*
 * Passes the command line to runGame() and exits with its result.
 */
#include "app/Runner.h"

int main(int argc, char** argv) { return korvalo::runGame(argc, argv); }
