#include "app/Recorder.h"

#include <cstdio>

#include "app/Script.h"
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
        out_ << scriptLineText(ScriptCommand::Wait, {std::to_string(framesBefore - written_)}) << '\n';
        written_ = framesBefore;
    }
}

void Recorder::frame(const Input& input, std::int64_t framesBefore) {
    if (!out_.is_open()) return;
    if (input.keyEvents().empty() && input.pointerEvents().empty() && input.text().empty()) return;
    catchUp(framesBefore);
    for (const KeyEvent& k : input.keyEvents())
        out_ << scriptLineText(k.down ? ScriptCommand::KeyDown : ScriptCommand::KeyUp, {keyName(k.key)}) << '\n';
    for (const PointerEvent& p : input.pointerEvents()) {
        const ScriptCommand c = p.move ? ScriptCommand::Move : p.down ? ScriptCommand::Press : ScriptCommand::Release;
        out_ << scriptLineText(c, {std::to_string(p.pointer), coordinate(p.canvas.x), coordinate(p.canvas.y)}) << '\n';
    }
    if (!input.text().empty()) out_ << scriptLineText(ScriptCommand::Type, {input.text()}) << '\n';
}

void Recorder::appPaused(bool paused, std::int64_t framesBefore) {
    if (!out_.is_open()) return;
    catchUp(framesBefore);
    out_ << scriptLineText(paused ? ScriptCommand::AppPause : ScriptCommand::AppResume) << '\n';
}

void Recorder::scene(int buildIndex, std::int64_t framesBefore) {
    if (!out_.is_open()) return;
    catchUp(framesBefore);
    out_ << scriptLineText(ScriptCommand::Scene, {std::to_string(buildIndex)}) << '\n';
}

bool Recorder::finish(std::int64_t framesRun) {
    if (!out_.is_open()) return true;
    catchUp(framesRun);
    out_ << scriptLineText(ScriptCommand::Quit) << '\n';
    out_.close();
    return !out_.fail();
}

}  // namespace korvalo
