#pragma once
// Where the game's assets live. One function answers for every layer, so that a packaged build, a build tree and
// a test run with its own asset folder all find pictures and sound recipes the same way.
#include <string>

namespace korvalo {

// The assets folder, first found of: the KORVALO_ASSETS environment variable (tests), the folder
// "../share/korvalo2" next to the running executable (installed), "../assets" next to it (a build inside the
// source tree), the source tree's "assets" (KORVALO_SOURCE_DIR at build time). The folder found beside the
// executable or in the source tree is logged once ("Assets: PATH").
std::string assetsRoot();

// A path below the assets folder: assetPath("audio/flipper_up.json"). The file need not exist.
std::string assetPath(const std::string& relative);

// The game's cache folder (rendered sounds, rasterised pictures): $XDG_CACHE_HOME/korvalo2 when that is an
// absolute path, else ~/.cache/korvalo2; empty when neither can be told. It need not exist yet.
std::string cacheFolder();

}  // namespace korvalo
