#include "scenes/LoaderScene.h"

#include "game/SceneIndex.h"
#include "menus/LoadMM.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/Memory.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"
#include "scenes/kit/Builders.h"
#include "scenes/kit/MenuPanels.h"
#include "scenes/MainMenuScene.h"

namespace korvalo {

void buildLoaderScene(Scene& scene) {
    // On a first run the main menu's song is rendered here, before the first picture is drawn: its whole mix
    // in floats then comes and goes before the picture library and its pictures take their memory, instead of
    // on top of them (a first run's peak to the match: about 3 MiB less). Its render delays the first frame
    // of a first run only; later runs read the song from the clip cache as the menu loads.
    AudioLibrary& sounds = AudioLibrary::instance();
    for (const std::string& song : mainMenuClips().later) {
        if (!sounds.wouldRender(song)) continue;
        sounds.get(song);
        releaseFreeMemory();
    }
    // The main menu's backdrop: its picture is ready when the menu shows.
    kit::addSprite(scene.create("Backdrop"), "menu_backdrop.svg", {11.25f, 20}, -10);
    SceneObject& ball = scene.create("Ball");
    ball.transform().setLocalPosition({0, -1.5f});
    kit::addSprite(ball, "ball_level1.svg", {1.6f, 1.6f}, 0);

    SceneObject& canvas = scene.create("Canvas");
    kit::stretchRect(canvas);
    SceneObject& title = scene.create("Title", &canvas);
    auto& rect = title.addComponent<UiRect>();
    rect.size = {1000, 200};
    rect.anchoredPosition = {0, -300};
    auto& label = title.addComponent<TextLabel>();
    label.text = "Korvalo 2";
    label.fontSize = 130;
    label.bold = true;
    label.color = Color::rgba8(255, 214, 90);

    auto& loader = scene.create("Loader").addComponent<LoadMM>();
    loader.ball = ball;
    loader.speed = 6;
}

void registerLoaderScene() { engine().registerScene(kLoaderScene, {"Loader", buildLoaderScene, {}}); }

}  // namespace korvalo
