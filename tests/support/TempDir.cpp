/*
 * Makes a uniquely named folder under the system's temporary directory and deletes it recursively
 * at destruction, ignoring errors; path_ is empty when creation fails.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace korvalo::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvalo-test-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself, so pattern then holds the real path.
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
    std::string path = file(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

}  // namespace korvalo::test
