/*
 * Hides the active objects among covers when enabled and notes them in hidden_, from which
 * onDisable shows them again.
 */
#include "menus/CardCover.h"

namespace korvalo {

void CardCover::onEnable() {
    for (const Ref<SceneObject>& o : covers)
        if (o && o->activeSelf()) {
            o->setActive(false);
            hidden_.push_back(o);
        }
}

void CardCover::onDisable() {
    for (const Ref<SceneObject>& o : hidden_)
        if (o) o->setActive(true);
    hidden_.clear();
}

}  // namespace korvalo
