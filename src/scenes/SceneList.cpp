#include "scenes/SceneList.h"

#include "scenes/LoaderScene.h"
#include "scenes/MainMenuScene.h"
#include "scenes/SinglePlayerScene.h"

namespace korvalo {

void registerGameScenes() {
    registerLoaderScene();
    registerMainMenuScene();
    registerSinglePlayerScene();
}

}  // namespace korvalo
