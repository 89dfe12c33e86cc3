/*
 * Counts the match length down and decides when the match is over. onStart fills the slider from
 * the settings, SetTime turns its minutes into seconds and raises gameStarted, and onFrame does
 * nothing until then. Once the time is used up, onFrame compares SP_Script's two static scores
 * every frame, so the first difference ends the match.
 */
#include "match/Timer_SP.h"

#include <array>
#include <charconv>
#include <string>

#include "game/SettingsKeys.h"
#include "localisation/LS.h"
#include "match/GameEnded_SP.h"
#include "match/SP_Script.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace korvalo {
namespace {

// A number in its shortest form: 2 reads "2", 2.5 reads "2.5".
std::string shortest(float value) {
    std::array<char, 32> buffer{};
    // to_chars writes no terminating zero, so the text is cut at `end`.
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : std::to_string(value);
}

}  // namespace

void Timer_SP::onStart() {
    if (wired(timerSlider, "timerSlider")) {
        if (settings::has(settings::timerValue)) {
            timerSlider->setValue(settings::get(settings::timerValue));
        } else {
            timerSlider->setValue(settings::timerValue.byDefault);
            settings::set(settings::timerValue, settings::timerValue.byDefault);
        }
    }
    // The string table is filled first because showSliderMinutes appends LS::minute.
    LS::LangSwitch();
    showSliderMinutes();
    if (wired(timerSlider, "timerSlider")) timerSlider->addListener([this](float) { showSliderMinutes(); });
}

void Timer_SP::showSliderMinutes() {
    if (wired(sliderMinutes, "sliderMinutes") && timerSlider) sliderMinutes->text = shortest(timerSlider->value()) + LS::minute;
}

void Timer_SP::SetTime() {
    const float length = timerSlider ? timerSlider->value() : settings::getOrDefault(settings::timerValue);
    timerValue = length * 60;
    settings::set(settings::timerValue, length);
    gameStarted = true;
}

void Timer_SP::onFrame() {
    if (!gameStarted) return;
    if (timerValue > 0) {
        // The fraction is cut off: 150.0 shows as 02:30 and 65.9 as 01:05. The fixed leading "0"
        // expects fewer than ten minutes.
        const int t = static_cast<int>(timerValue);
        minutes = t / 60;
        seconds = t % 60;
        if (wired(timerText, "timerText"))
            timerText->text = "0" + std::to_string(minutes) + (seconds > 9 ? ":" : ":0") + std::to_string(seconds);
        timerValue -= static_cast<float>(engine().time().deltaTime);
        return;
    }
    if (SP_Script::opponentsScore == SP_Script::playerScore) {
        if (wired(timerText, "timerText")) timerText->text = LS::goldenBoard;
        return;
    }
    if (wired(threeWhistles, "threeWhistles")) threeWhistles->play();
    if (wired(timerText, "timerText")) timerText->text = LS::gameEndedBoard;
    if (SP_Script::ball) object().scene()->destroy(SP_Script::ball->object());
    if (wired(gameEndSP, "gameEndSP")) gameEndSP->GameEND();
    // Without this the whistle and GameEND would run again on the next frame.
    gameStarted = false;
}

}  // namespace korvalo
