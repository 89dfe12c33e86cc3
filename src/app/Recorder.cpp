/*
 * Turns input events into script lines, each group preceded by the wait that brings a replay to
 * the same frame. The calls share one count, written_, of the frames already waited for, so they
 * must come in frame order. Until open succeeds, the event calls do nothing and finish reports
 * success.
 */
#include "app/Recorder.h"

#include <cstdio>

#include "app/Script.h"
#include "platform/app/Application.h"

namespace korvalo {
namespace {

// Canvas coordinates with enough digits that a replayed press lands on the same pixel and region edge.
std::string coordinate(float value) {
    // Nine significant digits bring any float back exactly; the longest such text, like
    // -1.17549435e-38, takes 15 characters.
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
    // The script has no command for the seed, so it goes in a comment. Quoting also turns a line
    // break in the path into \n, which keeps the header a comment.
    out_ << "# Recorded by korvalo2 " << app().appVersion() << ". Replay it with the same seed:\n"
         << "#   korvalo2 --headless --seed " << seed << " --script " << quoteScriptArgument(path) << "\n";
    return true;
}

void Recorder::write(ScriptCommand command, const std::vector<std::string>& args) {
    out_ << scriptLineText(command, args) << '\n';
}

// With written_ at 10 and an event after 25 frames, this writes "wait 15" and moves written_ to
// 25. A second event in that frame adds no wait, so both replay together.
void Recorder::catchUp(std::int64_t framesBefore) {
    if (framesBefore > written_) {
        write(ScriptCommand::Wait, {std::to_string(framesBefore - written_)});
        written_ = framesBefore;
    }
}

void Recorder::frame(const Input& input, std::int64_t framesBefore) {
    if (!out_.is_open()) return;
    // A quiet frame writes nothing; the next event's wait covers it.
    if (input.keyEvents().empty() && input.pointerEvents().empty() && input.text().empty()) return;
    catchUp(framesBefore);
    for (const KeyEvent& k : input.keyEvents())
        write(k.down ? ScriptCommand::KeyDown : ScriptCommand::KeyUp, {keyName(k.key)});
    for (const PointerEvent& p : input.pointerEvents()) {
        const ScriptCommand c = p.move   ? ScriptCommand::Move
                                : p.down ? ScriptCommand::Press
                                         : ScriptCommand::Release;
        write(c, {std::to_string(p.pointer), coordinate(p.canvas.x), coordinate(p.canvas.y)});
    }
    if (!input.text().empty()) write(ScriptCommand::Type, {input.text()});
}

void Recorder::appPaused(bool paused, std::int64_t framesBefore) {
    if (!out_.is_open()) return;
    catchUp(framesBefore);
    write(paused ? ScriptCommand::AppPause : ScriptCommand::AppResume);
}

void Recorder::scene(int buildIndex, std::int64_t framesBefore) {
    if (!out_.is_open()) return;
    catchUp(framesBefore);
    write(ScriptCommand::Scene, {std::to_string(buildIndex)});
}

bool Recorder::finish(std::int64_t framesRun) {
    if (!out_.is_open()) return true;
    catchUp(framesRun);
    write(ScriptCommand::Quit);
    out_.close();
    // Closing flushes what is still buffered, and the stream keeps earlier failures, so this one
    // test covers the whole recording.
    return !out_.fail();
}

}  // namespace korvalo
