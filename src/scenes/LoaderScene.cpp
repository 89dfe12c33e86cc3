#include "scenes/LoaderScene.h"

#include "menus/LoadMM.h"
#include "platform/core/Engine.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace korvalo {

void buildLoaderScene(Scene& scene) {
    // The main menu's backdrop: its picture is ready when the menu shows.
    auto& backdrop = scene.create("Backdrop").addComponent<SpriteRenderer>();
    backdrop.picture = "menu_backdrop.svg";
    backdrop.size = {11.25f, 20};
    backdrop.sortingOrder = -10;
    SceneObject& ball = scene.create("Ball");
    ball.transform().setLocalPosition({0, -1.5f});
    auto& sprite = ball.addComponent<SpriteRenderer>();
    sprite.picture = "ball_level1.svg";
    sprite.size = {1.6f, 1.6f};

    SceneObject& canvas = scene.create("Canvas");
    stretchToParent(canvas.addComponent<UiRect>());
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

void registerLoaderScene() { engine().registerScene(0, {"Loader", buildLoaderScene, {}}); }

}  // namespace korvalo
