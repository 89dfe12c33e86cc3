#include "scenes/LoaderScene.h"

#include "platform/core/Engine.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace korvalo {

void buildLoaderScene(Scene& scene) {
    SceneObject& canvas = scene.create("Canvas");
    stretchToParent(canvas.addComponent<UiRect>());
    canvas.addComponent<UiImage>().color = Color::rgba8(18, 52, 30);
    SceneObject& title = scene.create("Title", &canvas);
    auto& rect = title.addComponent<UiRect>();
    rect.size = {1000, 200};
    rect.anchoredPosition = {0, -80};
    auto& label = title.addComponent<TextLabel>();
    label.text = "Korvalo 2";
    label.fontSize = 120;
    label.bold = true;
    label.color = Color::rgba8(255, 214, 90);
    // Until the main menu exists, the run goes from here straight to the match, whose sounds render in the
    // background meanwhile.
    engine().loadSceneAsync(2);
}

void registerLoaderScene() { engine().registerScene(0, {"Loader", buildLoaderScene, {}}); }

}  // namespace korvalo
