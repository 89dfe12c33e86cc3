#include "platform/ui/UiRect.h"

#include "platform/core/SceneObject.h"

namespace korvalo {

CanvasRect UiRect::canvasRect() const {
    CanvasRect parent{0, 0, kCanvasWidth, kCanvasHeight};
    for (SceneObject* p = object().parent(); p; p = p->parent())
        if (UiRect* r = p->getComponent<UiRect>()) {
            parent = r->canvasRect();
            break;
        }
    float left = parent.x + parent.width * anchorMin.x;
    float right = parent.x + parent.width * anchorMax.x;
    float top = parent.y + parent.height * anchorMin.y;
    float bottom = parent.y + parent.height * anchorMax.y;
    float w = (right - left) + size.x;
    float h = (bottom - top) + size.y;
    float px = left + (right - left) * pivot.x + anchoredPosition.x;
    float py = top + (bottom - top) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

void stretchToParent(UiRect& rect) {
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.size = {0, 0};
    rect.anchoredPosition = {0, 0};
}

}  // namespace korvalo
