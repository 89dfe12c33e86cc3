#include "platform/core/Assets.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"

namespace korvalo {

namespace {

// An installed game keeps its assets in <prefix>/share/korvalo2 beside <prefix>/bin; a build inside the source
// tree finds them one folder up, in ../assets.
std::string besideExecutable() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) return {};
    for (const char* relative : {"../share/korvalo2", "../assets"}) {
        const std::filesystem::path candidate = executable.parent_path() / relative;
        if (!std::filesystem::is_directory(candidate, error)) continue;
        const std::filesystem::path found = std::filesystem::weakly_canonical(candidate, error);
        if (!error) return found.string();
    }
    return {};
}

std::string foundOnce() {
    std::string root = besideExecutable();
#ifdef KORVALO_SOURCE_DIR
    if (root.empty()) root = KORVALO_SOURCE_DIR "/assets";
#else
    if (root.empty()) root = "assets";
#endif
    logInfo("Assets: " + root);
    return root;
}

}  // namespace

std::string assetsRoot() {
    if (const char* overridden = std::getenv("KORVALO_ASSETS"); overridden && *overridden) return overridden;
    // The executable does not move during a run, so its folders are looked up once.
    static const std::string found = foundOnce();
    return found;
}

std::string assetPath(const std::string& relative) {
    return (std::filesystem::path(assetsRoot()) / relative).string();
}

std::string cacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return (std::filesystem::path(xdg) / "korvalo2").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return (std::filesystem::path(home) / ".cache" / "korvalo2").string();
    return {};
}

}  // namespace korvalo
