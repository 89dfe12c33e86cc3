#include "menus/Meditate.h"

#include "platform/app/Application.h"
#include "platform/core/SceneObject.h"

namespace korvalo {

void Meditate::onStart() {
    if (unHideButton) unHideButton->object().setActive(false);
}

void Meditate::Hide_MM() {
    app().setScreenSleepTimeout(Application::kNeverSleep);
    if (MM_elements) MM_elements->setActive(false);
    if (unHideButton) unHideButton->object().setActive(true);
}

void Meditate::UnHide_MM() {
    app().setScreenSleepTimeout(Application::kSystemSetting);
    if (MM_elements) MM_elements->setActive(true);
    if (unHideButton) unHideButton->object().setActive(false);
}

bool Meditate::menuShown() const { return !MM_elements || MM_elements->activeSelf(); }

}  // namespace korvalo
