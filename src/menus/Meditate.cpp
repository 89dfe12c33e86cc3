/*
 * Switches the menu between shown and hidden by flipping two objects in opposite directions, so
 * the un-hide button is active just while the menu elements are not. The sleep timeout changes
 * with them.
 */
#include "menus/Meditate.h"

#include "platform/app/Application.h"
#include "platform/core/SceneObject.h"

namespace korvalo {

void Meditate::onStart() {
    if (wired(unHideButton, "unHideButton")) unHideButton->object().setActive(false);
}

void Meditate::Hide_MM() {
    app().setScreenSleepTimeout(Application::kNeverSleep);
    if (wired(MM_elements, "MM_elements")) MM_elements->setActive(false);
    if (wired(unHideButton, "unHideButton")) unHideButton->object().setActive(true);
}

void Meditate::UnHide_MM() {
    app().setScreenSleepTimeout(Application::kSystemSetting);
    if (wired(MM_elements, "MM_elements")) MM_elements->setActive(true);
    if (wired(unHideButton, "unHideButton")) unHideButton->object().setActive(false);
}

// Without a wired MM_elements nothing can hide, so the menu counts as shown.
bool Meditate::menuShown() const { return !MM_elements || MM_elements->activeSelf(); }

}  // namespace korvalo
