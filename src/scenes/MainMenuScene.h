#pragma once
// The main menu (build index 1): the title and the start buttons on a backdrop of our own, the options panel,
// the About page, the confirmation dialogue, the spinning yin-yang of the developer hold and the hidden-menu
// mode.

#include "platform/core/Scene.h"
#include "scenes/kit/Builders.h"

namespace korvalo {

void buildMainMenuScene(Scene& scene);
// The clips the menu plays: what its preparation renders.
kit::SceneClips mainMenuClips();
void registerMainMenuScene();

}  // namespace korvalo
