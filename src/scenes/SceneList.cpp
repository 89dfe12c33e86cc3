// Registers the game's scenes by build index.
