/*
 * Gathers the four scenes' register functions into one call, so that its caller needs no scene's
 * own header.
 */
#include "scenes/SceneList.h"

#include "scenes/LoaderScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SinglePlayerScene.h"
#include "scenes/TwoPlayerScene.h"

namespace korvalo {

void registerGameScenes() {
    registerLoaderScene();
    registerMainMenuScene();
    registerSinglePlayerScene();
    registerTwoPlayerScene();
}

}  // namespace korvalo
