#include "scenes/SceneList.h"

#include "scenes/LoaderScene.h"
#include "scenes/SinglePlayerScene.h"

namespace korvalo {

void registerGameScenes() {
    registerLoaderScene();
    registerSinglePlayerScene();
}

}  // namespace korvalo
