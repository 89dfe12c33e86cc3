#include "platform/core/Assets.h"


#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace korvalo {

namespace {

std::string besideExecutable() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) return {};
    std::filesystem::path candidate = executable.parent_path() / ".." / "assets";
    if (!std::filesystem::is_directory(candidate, error)) return {};
    return std::filesystem::weakly_canonical(candidate, error).string();
}

}  // namespace

std::string assetsRoot() {
    if (const char* overridden = std::getenv("KORVALO_ASSETS"); overridden && *overridden) return overridden;
    // The executable does not move during a run, so its neighbour is looked up once.
    static const std::string beside = besideExecutable();
    if (!beside.empty()) return beside;
#ifdef KORVALO_SOURCE_DIR
    return KORVALO_SOURCE_DIR "/assets";
#else
    return "assets";
#endif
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
