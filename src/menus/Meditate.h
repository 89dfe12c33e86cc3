#pragma once
// The main menu's hidden-menu mode: every menu element goes, the backdrop stays on screen, and the screen
// does not go to sleep while the player watches it. A button that shows only in this mode, or the back key,
// brings the menu back.

#include "platform/core/Component.h"
#include "platform/ui/Widgets.h"

namespace korvalo {

class Meditate : public Component {
    K_COMPONENT(Meditate)
    Ref<SceneObject> MM_elements;  // parent of every menu element that hides together
    Ref<Button> unHideButton;      // shown only in hidden-menu mode

    void onStart() override;
    void Hide_MM();
    void UnHide_MM();
    // The menu's elements are on screen (false in hidden-menu mode).
    bool menuShown() const;
};

}  // namespace korvalo
