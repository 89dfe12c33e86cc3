#pragma once
// How each kind of drawable component puts itself on screen. The scene drawer walks the scene, works out the
// smoothed pose of every object and the canvas box of every UI object, and hands each enabled component whose
// type has a registered kind to that kind's draw function. The built-in kinds (sprites, particles, UI images,
// labels, sliders, toggles, text fields) register themselves the same way as any other: a prop with a new kind
// of drawing registers it from its own file, and the drawer needs no edit.
//
//     drawKinds().addWorld<Lightning>({.sortingOrder = [](const Component& c) { ... },
//                                      .draw = [](DrawContext& dc, const Component& c, const Pose& pose) { ... }});

#include <cstdint>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Canvas.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/draw/Camera.h"
#include "platform/draw/Renderer.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiRect.h"

namespace korvalo {

// Where an object stands in the world this frame, between its body's last two physics states: local to
// world (Transform's childFrame, so drawing and the transform agree), the
// world turn and seen scale (a tilt about x or y foreshortens it; negative: mirrored).
struct Pose : Affine2 {
    float angle = 0;  // degrees
    Vec2 scale{1, 1};
    Pose() = default;
    Pose(const WorldFrame& f) : Affine2(f.matrix), angle(f.angle), scale(f.scale) {}
    WorldFrame frame() const { return {*this, angle, scale}; }
};

// A UI object's rectangle this frame as it is laid out, on the canvas and in window pixels, and the turn it
// shows with (its own and its parents', about their pivots). Draw functions lay out in `pixels` and draw
// through `drawInBox` and `fillInBox`, which turn what they draw with the box.
struct UiBox {
    CanvasRect canvas;
    PixelRect pixels;
    float angle = 0;   // degrees counter-clockwise on screen
    Vec2 scale{1, 1};  // the transforms' scales (a swelling icon)
    Affine2 toScreen;  // laid-out pixels to where they show
    bool turned() const { return angle != 0 || scale != Vec2{1, 1}; }
    Vec2 seen(Vec2 pixel) const { return toScreen.apply(pixel); }
    // The bounds of a laid-out rectangle (pixels) as it shows.
    PixelRect seenBounds(const PixelRect& r) const;
};

// What draw functions draw with: the renderer, the camera, and the drawer's caches. Textures made here
// belong to the drawer; each is cached per owner (usually the component), so an unchanged frame rasterises
// and allocates nothing.
class DrawContext {
  public:
    virtual ~DrawContext() = default;
    virtual Renderer& renderer() = 0;
    virtual const Camera& camera() const = 0;
    // Pixels per world unit this frame (96 for the default camera at 1080 x 1920).
    virtual float pixelsPerUnit() const = 0;
    // The picture (a path under assets/art, or absolute) rasterised at width x height pixels; halfTurned:
    // upside down, to be drawn upright in a box turned half round (see halfTurn).
    virtual TextureId picture(const void* owner, const std::string& picture, int width, int height,
                              bool halfTurned = false) = 0;
    // A 1 x 1 white texture, tinted by the draw (particles without a picture).
    virtual TextureId whiteTexture() = 0;
    // Draws the text aligned in the rectangle (pixels) and returns where its block went (laid out, unturned);
    // inside a turned box it turns with the box.
    virtual PixelRect drawText(const void* owner, const PixelRect& rect, std::string_view text,
                               const TextStyle& style, const UiBox* box = nullptr) = 0;
};

using WorldDrawFunction = void (*)(DrawContext& context, const Component& component, const Pose& pose);
using UiDrawFunction = void (*)(DrawContext& context, const Component& component, const UiBox& box);

// A kind drawn in the world, sorted by its sorting order (then by `rank` at equal order, then scene order).
struct WorldDrawKind {
    int (*sortingOrder)(const Component&) = nullptr;  // null: 0
    bool (*visible)(const Component&) = nullptr;      // null: always
    int rank = 0;                                     // sprites 0, particles 1, tints 2
    WorldDrawFunction draw = nullptr;
};

// A kind drawn on the canvas of a UI object, above everything in the world. Within one object the kinds are
// drawn by `layer` (images 0, widgets 1, labels 2).
struct UiDrawKind {
    bool (*visible)(const Component&) = nullptr;  // null: always
    int layer = 1;
    UiDrawFunction draw = nullptr;
};

class DrawKinds {
  public:
    template <class T>
    void addWorld(WorldDrawKind kind) {
        world_[std::type_index(typeid(T))] = kind;
    }
    template <class T>
    void addUi(UiDrawKind kind) {
        ui_[std::type_index(typeid(T))] = kind;
    }
    // The kind of a component's exact type, or null.
    const WorldDrawKind* world(const Component& c) const {
        auto it = world_.find(std::type_index(typeid(c)));
        return it == world_.end() ? nullptr : &it->second;
    }
    const UiDrawKind* ui(const Component& c) const {
        auto it = ui_.find(std::type_index(typeid(c)));
        return it == ui_.end() ? nullptr : &it->second;
    }

  private:
    friend DrawKinds& drawKinds();
    DrawKinds();
    std::unordered_map<std::type_index, WorldDrawKind> world_;
    std::unordered_map<std::type_index, UiDrawKind> ui_;
};

// The kinds of the process, with the built-in ones already in.
DrawKinds& drawKinds();

// A textured quad laid out in the box's pixels (its centre and angle), drawn turned with the box.
// upsideDownTexture: the texture is the picture already turned half round (the box is), so it is drawn
// upright where the box shows it.
void drawInBox(Renderer& renderer, const UiBox& box, TextureDraw draw, bool upsideDownTexture = false);
// Whether the box shows turned exactly half round (or one and a half, ...).
bool halfTurn(const UiBox& box);
// A flat rectangle laid out in the box's pixels, drawn turned with the box: quarter turns stay flat fills (the
// cheap blended path in software); other angles draw the white texture turned.
void fillInBox(DrawContext& context, const UiBox& box, const PixelRect& rect, Color color);

// Shared by draw functions: whether a square of half-side `reach` around `centre` misses the view.
bool outsideView(const PixelRect& view, Vec2 centre, float reach);
// A raster side for that many pixels: rounded, at least 1, at most the largest picture side.
int rasterSide(float pixels);

}  // namespace korvalo
