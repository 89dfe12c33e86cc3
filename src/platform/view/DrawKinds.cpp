#include "platform/view/DrawKinds.h"

#include <algorithm>
#include <cmath>

#include "platform/draw/Svg.h"
#include "platform/view/BuiltInDrawKinds.h"

namespace korvalo {

DrawKinds::DrawKinds() {
    registerWorldDrawKinds(*this);
    registerUiDrawKinds(*this);
}

DrawKinds& drawKinds() {
    static DrawKinds kinds;
    return kinds;
}

bool outsideView(const PixelRect& view, Vec2 centre, float reach) {
    return centre.x + reach < view.x || centre.x - reach > view.x + view.w || centre.y + reach < view.y ||
           centre.y - reach > view.y + view.h;
}

int rasterSide(float pixels) { return std::clamp(static_cast<int>(std::lround(pixels)), 1, kMaxPictureSide); }

}  // namespace korvalo
