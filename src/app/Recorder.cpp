#include "app/Recorder.h"

#include <cstdio>

#include "platform/app/Application.h"

namespace korvalo {
namespace {

// Canvas coordinates with enough digits that a replayed press lands on the same pixel and region edge.
std::string coordinate(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

}  // namespace

std::string quoteScriptArgument(const std::string& text) {
    if (!text.empty() && text.find_first_of(" \t\r\n\"\\#") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\n') quoted += "\\n";
        else if (c == '"' || c == '\\') quoted += std::string("\\") + c;
        else quoted += c;
    }
    return quoted + "\"";
}

bool Recorder::open(const std::string& path, std::uint64_t seed, std::string& error) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write the recording \"" + path + "\"";
        return false;
    }
    path_ = path;
    out_ << "# Recorded by korvalo2 " << app().appVersion() << ". Replay it with the same seed:\n"
         << "#   korvalo2 --headless --seed " << seed << " --script " << quoteScriptArgument(path) << "\n";
    return true;
}

void Recorder::catchUp(std::int64_t framesBefore) {
    if (framesBefore > written_) {
        out_ << "wait " << (framesBefore - written_) << '\n';
        written_ = framesBefore;
    }
}

void Recorder::frame(const Input& input, std::int64_t framesBefore) {
    if (!out_.is_open()) return;
    if (input.keyEvents().empty() && input.pointerEvents().empty() && input.text().empty()) return;
    catchUp(framesBefore);
    for (const KeyEvent& k : input.keyEvents()) out_ << (k.down ? "key-down " : "key-up ") << keyName(k.key) << '\n';
    for (const PointerEvent& p : input.pointerEvents()) {
        const char* verb = p.move ? "move " : p.down ? "press " : "release ";
        out_ << verb << p.pointer << ' ' << coordinate(p.canvas.x) << ' ' << coordinate(p.canvas.y) << '\n';
    }
    if (!input.text().empty()) out_ << "type " << quoteScriptArgument(input.text()) << '\n';
}

void Recorder::appPaused(bool paused, std::int64_t framesBefore) {
    if (!out_.is_open()) return;
    catchUp(framesBefore);
    out_ << (paused ? "app-pause" : "app-resume") << '\n';
}

void Recorder::scene(int buildIndex, std::int64_t framesBefore) {
    if (!out_.is_open()) return;
    catchUp(framesBefore);
    out_ << "scene " << buildIndex << '\n';
}

bool Recorder::finish(std::int64_t framesRun) {
    if (!out_.is_open()) return true;
    catchUp(framesRun);
    out_ << "quit\n";
    out_.close();
    return !out_.fail();
}

}  // namespace korvalo
