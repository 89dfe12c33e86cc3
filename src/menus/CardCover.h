#pragma once
// A card that opens over another card either covers it whole or hides it: while the object carrying this
// component shows, the objects it covers (the card below, the buttons a dialogue would half cover) are
// hidden, and when it goes they come back. Only what it hid itself comes back, so an object that was already
// hidden stays hidden.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace korvalo {

class CardCover : public Component {
    K_COMPONENT(CardCover)
    std::vector<Ref<SceneObject>> covers;  // hidden while this object shows

    void onEnable() override;
    void onDisable() override;

  private:
    std::vector<Ref<SceneObject>> hidden_;  // what this cover hid and gives back
};

}  // namespace korvalo
