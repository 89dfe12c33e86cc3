#pragma once
// A flat colour over the whole view of the pitch: a thunderstorm's darkening, the white of a lightning flash.
// It is one blended rectangle, the cheapest thing the software renderer blends, drawn among the world's
// pictures by its sorting order (pictures above it stay lit) and under the UI.

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace korvalo {

class ScreenTint : public Component {
    K_COMPONENT(ScreenTint)
    Color color{0, 0, 0, 0};  // its alpha is how strongly it covers; 0 draws nothing
    int sortingOrder = 100;   // above the pitch's pictures unless lowered
};

}  // namespace korvalo
