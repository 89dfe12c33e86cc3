#include "scenes/SceneList.h"

#include "platform/core/Engine.h"
#include "scenes/SinglePlayerScene.h"

namespace korvalo {

void registerGameScenes() {
    // Until the loader and the menus exist, the run goes from scene 0 straight to the match.
    engine().registerScene(0, {"Loader", [](Scene& s) { s.create("Loader"); engine().loadScene(2); }, {}});
    registerSinglePlayerScene();
}

}  // namespace korvalo
