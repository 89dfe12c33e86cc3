#pragma once
// The real two-player scene in a headless engine, driven as two players meet it: taps on the screen where the
// buttons show, balls put into the drains behind the flippers.

#include <functional>
#include <string>

#include "platform/app/SettingsStore.h"
#include "scenes/TwoPlayerScene.h"
#include "two_player/TwoPlayerRig.h"

namespace korvalo::test {

class TwoPlayerMatch {
  public:
    explicit TwoPlayerMatch(const std::function<void()>& before = {}) {
        test::resetTwoPlayerStatics();
        setLogToStderr(false);
        if (before) before();
        headless.load(buildTwoPlayerScene, kTwoPlayerScene);
        headless.frames(1, 0.0);
        test::dispatchQueuedInput();
    }
    ~TwoPlayerMatch() {
        test::resetTwoPlayerStatics();
        input().clear();
        uiInput().reset();
        setLogToStderr(true);
    }

    // The running scene: a restart replaces it.
    Scene& scene() const { return *korvalo::engine().scene(); }
    template <class T>
    T* on(const std::string& path) const {
        SceneObject* o = scene().find(path);
        return o ? o->getComponent<T>() : nullptr;
    }
    template <class T>
    T& only() const {
        T* found = scene().findObjectOfType<T>();
        EXPECT_NE(found, nullptr);
        return *found;
    }
    bool shows(const std::string& path) const {
        SceneObject* o = scene().find(path);
        return o && o->activeInHierarchy();
    }
    // A finger's tap where the object shows on the screen; a reload it asks for has happened after it.
    void tap(const std::string& path) {
        SceneObject* o = scene().find(path);
        ASSERT_TRUE(o && o->activeInHierarchy()) << path << " is not shown";
        const Vec2 at = o->getComponent<UiRect>()->seenCentre();
        input().queuePointer(0, at, true);
        headless.frames(1);
        input().queuePointer(0, at, false);
        headless.frames(2);
    }
    // The kick-off tap, then the ball sent into the drain behind `defender`'s flippers until a goal takes it.
    void scoreAgainst(int defender) {
        tap("Canvas/ContinueButton");
        ASSERT_TRUE(MP_Script::ball) << "no ball after the kick-off tap";
        const float towards = defender == 0 ? -1.0f : 1.0f;
        MP_Script::ball->setPosition({0, 8.8f * towards});
        MP_Script::ball->setVelocity({0, 15 * towards});
        ASSERT_TRUE(test::runFramesUntil(headless, [] { return !MP_Script::ball; }, 60))
            << "no goal at player " << defender << "'s end";
    }
    int livesShown(int player) const {
        int shown = 0;
        for (int i = 0; i < 3; ++i) {
            auto* icon = on<UiImage>(std::string("Canvas/") + (player == 0 ? "Lives0" : "LivesTop") + "/Life" +
                                     std::to_string(i));
            shown += icon && icon->visible;
        }
        return shown;
    }

    TempSettings settings;
    HeadlessEngine headless;
};

}  // namespace korvalo::test
