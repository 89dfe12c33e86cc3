#pragma once
// The single-player pre-match dialogue. For now it holds only the scoreboard caption that the LED board
// shows.

#include <string>

namespace korvalo {

class HelloScript_SP {
  public:
    // The player's team name, " -" and the opponent's name; empty until a dialogue builds it.
    inline static std::string teamNameTextForBoard;
};

}  // namespace korvalo
