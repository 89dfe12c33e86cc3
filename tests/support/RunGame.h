#pragma once
// Runs the real korvalo2 binary for end-to-end tests and collects what it printed.

#include <string>
#include <vector>

namespace korvalo::test {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs korvalo2 with these arguments (no shell), with extra environment entries "NAME=value".
RunResult runGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// A fresh temporary folder for one test, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};

}  // namespace korvalo::test
