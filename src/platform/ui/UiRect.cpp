#include "platform/ui/UiRect.h"

#include "platform/core/SceneObject.h"

namespace korvalo {

CanvasRect UiRect::canvasRect() const {
    CanvasRect parent{0, 0, kCanvasWidth, kCanvasHeight};
    float unit = 1;
    for (SceneObject* p = object().parent(); p; p = p->parent())
        if (UiRect* r = p->getComponent<UiRect>()) {
            parent = r->canvasRect();
            unit = r->childUnit;
            break;
        }
    float left = parent.x + parent.width * anchorMin.x;
    float right = parent.x + parent.width * anchorMax.x;
    float top = parent.y + parent.height * anchorMin.y;
    float bottom = parent.y + parent.height * anchorMax.y;
    float w = (right - left) + size.x * unit;
    float h = (bottom - top) + size.y * unit;
    float px = left + (right - left) * pivot.x + anchoredPosition.x * unit;
    float py = top + (bottom - top) * pivot.y + anchoredPosition.y * unit;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

float UiRect::frameUnit() const {
    for (SceneObject* p = object().parent(); p; p = p->parent())
        if (UiRect* r = p->getComponent<UiRect>()) return r->childUnit;
    return 1;
}

void stretchToParent(UiRect& rect) {
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.size = {0, 0};
    rect.anchoredPosition = {0, 0};
}

}  // namespace korvalo
