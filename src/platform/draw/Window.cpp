/*
 * Turns normalised touch positions into renderer pixels and works out the default portrait window
 * size from a display's usable area.
 */
#include "platform/draw/Window.h"

#include <algorithm>
#include <cmath>

namespace korvalo {

Vec2 Window::touchToPixel(Vec2 normalised) {
    const Renderer& r = renderer();
    return {normalised.x * static_cast<float>(r.pixelWidth()),
            normalised.y * static_cast<float>(r.pixelHeight())};
}

void fitPortraitWindow(int usableWidth, int usableHeight, int* width, int* height) {
    double h = std::max(usableHeight, 16) * 0.9;
    double w = h * kViewAspect;
    const double widest = std::max(usableWidth, 9) * 0.9;
    // A 500 x 1600 area first gives 810 x 1440, then narrows to 450 x 800.
    if (w > widest) {
        w = widest;
        h = w / kViewAspect;
    }
    *width = static_cast<int>(std::lround(w));
    *height = static_cast<int>(std::lround(h));
}

}  // namespace korvalo
