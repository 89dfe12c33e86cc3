#include "scenes/SceneList.h"

#include "platform/core/Engine.h"
#include "scenes/SinglePlayerScene.h"

namespace korvalo {

void registerGameScenes() {
    // Until the loader and the menus exist, the run goes from scene 0 straight to the match, whose sounds are
    // rendered in the background meanwhile.
    engine().registerScene(0, {"Loader", [](Scene& s) {
                                   s.create("Loader");
                                   engine().loadSceneAsync(2);
                               }, {}});
    registerSinglePlayerScene();
}

}  // namespace korvalo
