#pragma once
// The match clock. It holds the match length chosen on the pre-match dialogue's slider, counts it down in game
// time once the dialogue is confirmed, and shows what is left as 0M:SS. When time is up with the scores apart
// the match ends at once; with the scores level it goes on as golden goal until they differ.

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/ui/Widgets.h"

namespace korvalo {

class GameEnded_SP;

class Timer_SP : public Component {
    K_COMPONENT(Timer_SP)
    Ref<Slider> timerSlider;       // match length in minutes
    Ref<TextLabel> sliderMinutes;  // the slider's value with the localised unit
    Ref<TextLabel> timerText;      // the match clock
    Ref<AudioSource> threeWhistles;  // the final whistle
    Ref<GameEnded_SP> gameEndSP;
    float timerValue = 1;      // seconds of game time left
    bool gameStarted = false;  // the clock runs while true
    int minutes = 0;           // minutes part last shown
    int seconds = 0;           // seconds part last shown

    // Starts the clock with the slider's minutes and stores them (each confirm, and a fast restart).
    void SetTime();

    // Loads the stored match length into the slider. The pre-match dialogue's start may call SetTime at once
    // (a fast restart), so the scene starts this component first.
    void onStart() override;
    // Runs while the match is frozen too: a golden goal decided by a lost ball ends at once, not at the tap.
    void onFrame() override;

  private:
    void showSliderMinutes();
};

}  // namespace korvalo
