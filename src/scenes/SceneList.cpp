#include "scenes/SceneList.h"

#include "platform/core/Engine.h"
#include "scenes/PitchScene.h"

namespace korvalo {

void registerGameScenes() {
    // Until the loader and the menus exist, the run goes from scene 0 straight to the match.
    engine().registerScene(0, {"Loader", [](Scene& s) { s.create("Loader"); engine().loadScene(2); }, {}});
    registerPitchScene();
}

}  // namespace korvalo
