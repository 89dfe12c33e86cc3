#pragma once
// The developer's frame-rate readout, "60 fps (16.7 ms)", over everything else in the pitch's bottom-left
// corner, under the match clock, where it hides nothing in play. It sits
// on the pause menu's object, which enables it only in developer mode; the pause menu's frame-time button
// turns the readout on and off. The average follows real time, so it keeps running while the match is paused.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/ui/TextAlign.h"

namespace korvalo {

class DEBUG_TOOLS : public Component {
    K_COMPONENT(DEBUG_TOOLS)
    // Screen pixels, origin at the top-left corner, y down.
    struct PixelRectangle {
        int x = 0, y = 0, width = 0, height = 0;
    };
    struct TextStyle {
        int fontSize = 0;  // screen pixels
        TextAlign alignment = TextAlign::UpperLeft;
        Color color;
    };

    bool fpsBool = false;  // the readout is on
    Color FPS_textColor = Color::rgba8(255, 255, 255);
    float deltaTime = 0;  // smoothed real frame time, seconds
    float msec = 0;       // last shown frame time, milliseconds
    float fps = 0;        // last shown frame rate
    std::string fpsText;  // last shown text
    TextStyle style;
    PixelRectangle rect;

    // The rectangle is the corner under the clock in screen pixels, the font a fiftieth of the view's height:
    // 38 pixels on a 1920-pixel-high portrait screen.
    void onStart() override;
    void onFrame() override;
    void onOverlay() override;

  private:
    void place();
};

}  // namespace korvalo
