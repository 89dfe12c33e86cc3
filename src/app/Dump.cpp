/*
 * Builds two JSON views of the running game, which the script commands print one object to a line.
 * dumpState gathers the engine's clock, the settings, the log and the visible texts into one
 * object, then lets the match and whichever menu the scene holds add their own keys. dumpTree
 * visits the scene's objects and describes each active one by the components it carries. Both work
 * without a scene: the first reports index -1, the second returns an empty list.
 */
#include "app/Dump.h"

#include <nlohmann/json.hpp>

#include "game/MatchHooks.h"
#include "menus/MainMenuScript.h"
#include "menus/PauseMenuScript.h"
#include "platform/app/Application.h"
#include "platform/app/SettingsStore.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace korvalo {
namespace {

nlohmann::json colorJson(Color c) { return {c.r, c.g, c.b, c.a}; }

// False for an unset reference as well as for a panel that is inactive or under an inactive
// parent, so a menu without one of its panels can still be dumped.
bool panelShown(const Ref<SceneObject>& panel) { return panel && panel->activeInHierarchy(); }

}  // namespace

// Keys that depend on the scene, such as gravity, ball and panels, are absent when their source
// is, so a reader has to test for them.
nlohmann::json dumpState() {
    using nlohmann::json;
    Engine& e = engine();
    json d;
    Scene* scene = e.scene();
    d["scene"] = scene ? scene->buildIndex() : -1;
    d["frame"] = e.time().frameCount;
    d["timeScale"] = e.time().timeScale;
    d["gameTime"] = e.time().gameTime;
    d["realTime"] = e.time().realTime;
    if (scene)
        if (auto* physics = scene->findSystem<PhysicsScene>()) {
            Vec2 g = physics->gravity();
            d["gravity"] = {g.x, g.y};
        }
    // Starts as an empty array, not a default json value, so that a scene with no text prints []
    // instead of null.
    json texts = json::array();
    if (scene)
        for (TextLabel* label : scene->findObjectsOfType<TextLabel>())
            if (label->isActiveAndEnabled() && !label->text.empty()) texts.push_back(plainText(label->text));
    d["texts"] = texts;
    d["settings"] = settingsStore().toJson();
    d["opened"] = app().openedUrls();
    d["log"] = recentLogLines();
    if (MatchHooks* match = scene ? scene->findSystem<MatchHooks>() : nullptr) {
        // In a match scene the key is there even with no ball in play, with the value null;
        // outside a match there is no key.
        json ball = nullptr;
        if (RigidBody* rb = match->ball ? match->ball() : nullptr) {
            Vec2 p = rb->position(), v = rb->velocity();
            // Pairs that start with a string make a JSON object here, while the plain numbers
            // given for gravity make an array.
            ball = {{"x", p.x}, {"y", p.y}, {"vx", v.x}, {"vy", v.y}, {"layer", rb->object().layer()}};
        }
        d["ball"] = ball;
        // The hook gets the same object and runs after the common keys are set, so a key it reuses
        // replaces the value above.
        if (match->dump) match->dump(d);
    }
    // The match's menu.
    if (PauseMenuScript* pms = scene ? scene->findObjectOfType<PauseMenuScript>() : nullptr) {
        // Indexing creates the object on first use. The main menu below writes to the same one,
        // under some of the same names.
        json& panels = d["panels"];
        panels["pause"] = panelShown(pms->PauseMenu);
        panels["options"] = panelShown(pms->OptionsMenu);
        panels["dialogue"] = panelShown(pms->Dialogue);
    }
    // The main menu's panels.
    if (MainMenuScript* mm = scene ? scene->findObjectOfType<MainMenuScript>() : nullptr) {
        json& panels = d["panels"];
        panels["options"] = panelShown(mm->OptionsMenu);
        panels["dialogue"] = panelShown(mm->Dialogue);
        panels["about"] = panelShown(mm->AboutMenu);
        panels["mpLock"] = panelShown(mm->mpLock);
        // Reads the other way round from its neighbours: true while med is set and its menu is not
        // shown, false when med is unset.
        panels["hiddenMenu"] = mm->med && !mm->med->menuShown();
    }
    return d;
}

std::vector<nlohmann::json> dumpTree() {
    std::vector<nlohmann::json> out;
    Scene* scene = engine().scene();
    if (!scene) return out;
    scene->forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        nlohmann::json j;
        j["path"] = o.path();
        j["tag"] = o.tag;
        j["layer"] = o.layer();
        nlohmann::json components = nlohmann::json::array();
        for (auto& c : o.components()) components.push_back(c->typeName());
        j["components"] = components;
        // Objects with a UiRect report canvas coordinates and the others their transform's
        // position, so x and y compare only within one kind; the rect key tells them apart.
        if (auto* rect = o.getComponent<UiRect>()) {
            // Where it shows (turned with its parents); the rectangle as laid out.
            CanvasRect r = rect->canvasRect();
            const Vec2 centre = rect->seenCentre();
            j["x"] = centre.x;
            j["y"] = centre.y;
            j["rect"] = {r.x, r.y, r.width, r.height};
        } else {
            Vec3 p = o.transform().position();
            j["x"] = p.x;
            j["y"] = p.y;
        }
        const Vec3 angles = o.transform().eulerAngles();
        j["rot"] = angles.z;
        // A tilt out of the screen's plane (a dummy falling over) is reported only while there is one.
        if (angles.x != 0) j["rotX"] = angles.x;
        if (angles.y != 0) j["rotY"] = angles.y;
        // Only the x factor is reported, so an uneven scale does not show.
        j["scale"] = o.transform().lossyScale().x;
        if (auto* sprite = o.getComponent<SpriteRenderer>()) {
            j["picture"] = sprite->picture;
            j["color"] = colorJson(sprite->color);
            j["visible"] = sprite->visible && sprite->isActiveAndEnabled();
        }
        // Runs after the sprite's block, so on an object with both the image's colour and
        // visibility win, and its picture too unless that is empty.
        if (auto* image = o.getComponent<UiImage>()) {
            if (!image->picture.empty()) j["picture"] = image->picture;
            j["color"] = colorJson(image->color);
            j["visible"] = image->visible && image->isActiveAndEnabled();
        }
        if (auto* label = o.getComponent<TextLabel>()) j["text"] = plainText(label->text);
        if (auto* button = o.getComponent<Button>())
            j["button"] = button->interactable && button->isActiveAndEnabled();
        // What the object sounds: one entry per audio source, in component order.
        nlohmann::json audio = nlohmann::json::array();
        // Goes through all the components, since an object can carry several sources and each gets
        // its own entry.
        for (auto& c : o.components())
            if (const auto* source = dynamic_cast<const AudioSource*>(c.get()))
                audio.push_back({{"clip", source->clip},
                                 {"playing", source->isPlaying()},
                                 {"volume", source->volume},
                                 {"pitch", source->pitch}});
        if (!audio.empty()) j["audio"] = std::move(audio);
        out.push_back(std::move(j));
    });
    return out;
}

}  // namespace korvalo
