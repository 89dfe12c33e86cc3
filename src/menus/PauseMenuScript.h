#pragma once
// The in-match pause menu. For now it holds only the class-wide values that the match reads; the menu itself
// (options, dialogues, developer controls) grows here.

namespace korvalo {

class PauseMenuScript {
  public:
    // Time scale at which the match runs while playing; 1 unless the developer override changes it.
    inline static float gamePlayTimeScaleValue = 1;
    // The developer time-scale override is active.
    inline static bool timeCheatBool = false;
    // Current difficulty: 0 easy, 1 normal, 2 hard.
    inline static int difLevel = 1;
    // Build index of the running match scene (2 or 3).
    inline static int sceneIndex = 0;
};

}  // namespace korvalo
