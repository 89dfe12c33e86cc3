#include "platform/view/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <typeinfo>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/draw/SceneCamera.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"
#include "platform/view/PhysicsOverlay.h"

namespace korvalo {
namespace {

// How far the transform may be from the body's current state and still count as the state the last physics
// step left (world units, degrees); further means game code moved the object since.
constexpr float kMovedDistance = 1e-3f;
constexpr float kMovedAngle = 0.05f;

// Stale caches are looked over this often (frames).
constexpr std::uint32_t kPruneInterval = 120;

// A scene's hidden pictures are listed after this many frames (half a second): past the frames that load the
// scene, and before a player is likely to pause.
constexpr std::uint32_t kHiddenPicturesAfter = 30;

bool sameStyle(const TextStyle& a, const TextStyle& b) {
    return a.fontSize == b.fontSize && a.color == b.color && a.alignment == b.alignment &&
           a.wrapWidth == b.wrapWidth && a.lineSpacing == b.lineSpacing && a.overflow == b.overflow &&
           a.bold == b.bold && a.italic == b.italic && a.richText == b.richText;
}

float angleBetween(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360 - d);
}

SceneDrawer* g_overlayDrawer = nullptr;
bool g_frozenPitchKept = true;

}  // namespace

std::string picturePath(const std::string& picture) {
    if (std::filesystem::path(picture).is_absolute()) return picture;
    return assetPath("art/" + picture);
}

void setOverlayDrawer(SceneDrawer* drawer) { g_overlayDrawer = drawer; }
SceneDrawer* overlayDrawer() { return g_overlayDrawer; }

SceneDrawer::SceneDrawer(Renderer& renderer, PictureCache& pictures)
    : renderer_(renderer), pictureCache_(pictures), pictureTextures_(renderer, pictures) {
    world_.reserve(256);
    ui_.reserve(128);
    occluders_.reserve(16);
}

SceneDrawer::~SceneDrawer() {
    if (g_overlayDrawer == this) g_overlayDrawer = nullptr;
    clear();
}

void setFrozenPitchKept(bool kept) { g_frozenPitchKept = kept; }
bool frozenPitchKept() { return g_frozenPitchKept; }

void SceneDrawer::clear() {
    pitch_.release();
    panels_.release();
    pictureTextures_.clear();
    pictures_.clear();
    for (auto& [owner, slot] : texts_) renderer_.free(slot.texture);
    texts_.clear();
    for (TextSlot& slot : overlay_) renderer_.free(slot.texture);
    overlay_.clear();
    overlayUsed_ = 0;
    renderer_.free(white_);
    white_ = {};
}

std::size_t SceneDrawer::textTextureCount() const {
    std::size_t count = 0;
    for (const auto& [owner, slot] : texts_) count += renderer_.isValid(slot.texture) ? 1 : 0;
    for (const TextSlot& slot : overlay_) count += renderer_.isValid(slot.texture) ? 1 : 0;
    return count;
}

void SceneDrawer::draw(Scene& scene, const Camera& camera, float interpolation) {
    if (scene.buildIndex() != sceneIndex_) {
        // Another scene shows other pictures: drop the last one's instead of keeping every scene's.
        clear();
        sceneIndex_ = scene.buildIndex();
        sceneFrames_ = 0;
        hiddenPictures_.clear();
    }
    ++frame_;
    prune();
    // A scene whose components reached for its camera is drawn through it (a shake moves the world's picture).
    const SceneCamera* sceneCamera = scene.findSystem<SceneCamera>();
    view_ = sceneCamera ? sceneCamera->view() : camera;
    camera_ = &view_;
    interpolation_ = std::clamp(interpolation, 0.0f, 1.0f);
    pixelsPerUnit_ = renderer_.pixelsPerWorldUnit(view_);

    world_.clear();
    ui_.clear();
    sequence_ = 0;
    for (const auto& root : scene.roots()) collect(*root, Pose{}, 0, nullptr, UiTurn{});

    std::sort(world_.begin(), world_.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.rank != b.rank) return a.rank < b.rank;
        return a.sequence < b.sequence;
    });
    std::sort(ui_.begin(), ui_.end(), [](const UiItem& a, const UiItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.sequence != b.sequence) return a.sequence < b.sequence;
        return a.layer < b.layer;
    });
    for (UiItem& item : ui_) item.box = boxOf(*item.rect, item.turn);
    if (!prefetching_) hideCoveredUi();
    // Under a frozen match the world usually draws the same frame after frame: the layer then puts its pixels
    // back instead (a dialogue's frame costs its UI only), and a dialogue that stays as it is over it the
    // whole frame's.
    const bool layered = g_frozenPitchKept && !prefetching_ && engine().time().timeScale == 0;
    if (layered) {
        renderer_.beginLayer();
    } else {
        pitch_.reset();
        panels_.reset();
    }
    // The world under the largest opaque card is left out where the card covers it.
    const PixelRect* covered = nullptr;
    if (!layered && !prefetching_)
        for (const PixelRect& o : occluders_)
            if (!covered || o.w * o.h > covered->w * covered->h) covered = &o;
    renderer_.setCovered(covered);
    for (const WorldItem& item : world_) item.kind->draw(*this, *item.component, item.pose);
    if (sceneCamera)
        if (const Color flash = sceneCamera->flashColor(); flash.a > 0) renderer_.fillRect(renderer_.viewport(), flash);
    if (physicsOverlay() && !prefetching_) drawPhysicsOverlay(*this, scene);
    renderer_.setCovered(nullptr);
    if (layered) renderer_.splitLayer();

    const UiRect* clip = nullptr;
    for (const UiItem& item : ui_) {
        if (item.hidden) continue;
        if (item.clip != clip) {
            clip = item.clip;
            if (clip) {
                // A turned window clips to its bounds as it shows.
                const UiBox window = boxOf(*clip, clip->seenTurn());
                const PixelRect px = window.seenBounds(window.pixels);
                renderer_.setClip(&px);
            } else {
                renderer_.setClip(nullptr);
            }
        }
        drawUi(item);
    }
    if (clip) renderer_.setClip(nullptr);
    const Renderer::LayersKept kept = layered ? renderer_.endLayers(pitch_, panels_) : Renderer::LayersKept{};
    pitchRestored_ = kept.lower;
    panelsRestored_ = kept.upper;
    if (prefetching_) return;
    if (++sceneFrames_ == kHiddenPicturesAfter) listHiddenPictures(scene);
    else warmOneHiddenPicture();
}

void SceneDrawer::listHiddenPictures(Scene& scene) {
    // The frame is drawn: its lists are free to hold the whole scene, hidden objects too.
    world_.clear();
    ui_.clear();
    sequence_ = 0;
    withHidden_ = true;
    for (const auto& root : scene.roots()) collect(*root, Pose{}, 0, nullptr, UiTurn{});
    withHidden_ = false;
    std::vector<PictureCache::Request> requests;
    for (const UiItem& item : ui_) {
        const Component& component = *item.component;
        if (!item.inactive || typeid(component) != typeid(UiImage)) continue;
        const auto& image = static_cast<const UiImage&>(component);
        if (image.picture.empty()) continue;
        // As drawImage asks for it.
        const UiBox box = boxOf(*item.rect, item.turn);
        HiddenPicture picture{picturePath(image.picture), rasterSide(box.pixels.w), rasterSide(box.pixels.h),
                              halfTurn(box)};
        if (pictureTextures_.has(picture.path, picture.width, picture.height, picture.halfTurned)) continue;
        if (std::find(hiddenPictures_.begin(), hiddenPictures_.end(), picture) != hiddenPictures_.end()) continue;
        requests.push_back({picture.path, picture.width, picture.height});
        hiddenPictures_.push_back(std::move(picture));
    }
    world_.clear();
    ui_.clear();
    pictureCache_.prefetch(std::move(requests));
}

void SceneDrawer::warmOneHiddenPicture() {
    while (!hiddenPictures_.empty()) {
        const HiddenPicture& next = hiddenPictures_.front();
        if (pictureTextures_.has(next.path, next.width, next.height, next.halfTurned)) {
            // Shown meanwhile.
        } else if (pictureCache_.ready(next.path, next.width, next.height)) {
            pictureTextures_.get(next.path, next.width, next.height, next.halfTurned);
            hiddenPictures_.erase(hiddenPictures_.begin());
            return;
        } else if (pictureCache_.pendingPrefetches() > 0) {
            return;  // still being read or rasterised
        }
        // Made, or dropped with the cache (it is made when it shows).
        hiddenPictures_.erase(hiddenPictures_.begin());
    }
}

void SceneDrawer::hideCoveredUi() {
    // From the top down: a panel's card over the pause menu's card hides all of the pause menu it covers, which
    // the software renderer would otherwise draw in full (two stacked cards: 2 ms a frame at 1080 x 1920).
    occluders_.clear();
    for (auto it = ui_.rbegin(); it != ui_.rend(); ++it) {
        const PixelRect px = it->box.seenBounds(it->box.pixels);
        for (const PixelRect& o : occluders_)
            if (px.x >= o.x && px.y >= o.y && px.x + px.w <= o.x + o.w && px.y + px.h <= o.y + o.h) {
                it->hidden = true;
                break;
            }
        // Only a picture that shows upright or upside down covers its bounds exactly.
        const bool square = it->box.scale == Vec2{1, 1} &&
                            (it->box.angle == 0 || std::fabs(std::remainder(it->box.angle, 180.0f)) < 1e-3f);
        if (it->hidden || it->clip || !square) continue;
        const Component& component = *it->component;
        if (typeid(component) != typeid(UiImage)) continue;
        const auto& image = static_cast<const UiImage&>(component);
        if (!image.visible || image.picture.empty() || image.fadeDown || !(image.color.a >= 1)) continue;
        if (const Button* button = image.object().getComponent<Button>(); button && !button->interactable) continue;
        const int inset = renderer_.opaqueInset(
            picture(&image, image.picture, rasterSide(px.w), rasterSide(px.h), halfTurn(it->box)));
        if (inset < 0) continue;
        const float in = static_cast<float>(inset) + 1;
        if (px.w > 2 * in && px.h > 2 * in) occluders_.push_back({px.x + in, px.y + in, px.w - 2 * in, px.h - 2 * in});
    }
}

void SceneDrawer::prefetch(Scene& scene, const Camera& camera) {
    // A dry run of drawing: pictures are only listed (their textures stay empty, so nothing shows), and
    // whatever else it draws is cleared by the next frame.
    std::vector<PictureCache::Request> requests;
    prefetching_ = &requests;
    draw(scene, camera, 1);
    prefetching_ = nullptr;
    pictureCache_.prefetch(std::move(requests));
}

void SceneDrawer::collect(const SceneObject& object, const Pose& parent, int uiOrder, const UiRect* clip,
                          const UiTurn& parentTurn) {
    if ((!object.activeSelf() && !withHidden_) || object.destroyed()) return;
    const bool inactive = !object.activeSelf();
    inactiveDepth_ += inactive ? 1 : 0;

    Pose pose = childFrame(parent.frame(), object.transform());

    const UiRect* rect = nullptr;
    const RigidBody* body = nullptr;
    for (const auto& c : object.components()) {
        if (!c->life()->alive) continue;
        if (!rect) rect = dynamic_cast<const UiRect*>(c.get());
        if (!body && c->enabled()) body = dynamic_cast<const RigidBody*>(c.get());
    }
    if (body) {
        // The transform holds the body's current state after each step; drawing goes back towards the one
        // before by the time not yet stepped.
        const Vec2 now = body->interpolatedPosition(1);
        const bool moved = std::fabs(now.x - pose.tx) > kMovedDistance ||
                           std::fabs(now.y - pose.ty) > kMovedDistance ||
                           angleBetween(body->interpolatedRotation(1), pose.angle) > kMovedAngle;
        if (!moved) {
            const Vec2 p = body->interpolatedPosition(interpolation_);
            const float turn = body->interpolatedRotation(interpolation_);
            const float c = std::cos(turn * kDegToRad), s = std::sin(turn * kDegToRad);
            pose.a = c * pose.scale.x;
            pose.b = s * pose.scale.x;
            pose.c = -s * pose.scale.y;
            pose.d = c * pose.scale.y;
            pose.tx = p.x;
            pose.ty = p.y;
            pose.angle = turn;
        }
    }

    const UiRect* drawRect = nullptr;
    UiTurn turn = parentTurn;
    if (rect) {
        uiOrder = std::max(uiOrder, rect->sortingOrder);
        if (rect->enabled()) drawRect = rect;
        // As UiRect::seenTurn composes it, carried down instead of walked up for every object.
        turn = turn.withOwn(*rect);
    }
    const DrawKinds& kinds = drawKinds();
    const int objectSequence = sequence_++;
    for (const auto& c : object.components()) {
        const Component* component = c.get();
        if (!component->life()->alive || !component->enabled()) continue;
        if (const WorldDrawKind* kind = kinds.world(*component)) {
            if (kind->visible && !kind->visible(*component)) continue;
            const int order = kind->sortingOrder ? kind->sortingOrder(*component) : 0;
            world_.push_back({order, kind->rank, sequence_++, component, kind, pose});
        } else if (drawRect) {
            if (const UiDrawKind* kind = kinds.ui(*component)) {
                if (kind->visible && !kind->visible(*component)) continue;
                ui_.push_back({uiOrder, objectSequence, kind->layer, drawRect, component, kind, clip, turn, UiBox{},
                               false, inactiveDepth_ > 0});
            }
        }
    }

    if (drawRect && drawRect->clipsChildren) clip = drawRect;
    for (const auto& child : object.children()) collect(*child, pose, uiOrder, clip, turn);
    inactiveDepth_ -= inactive ? 1 : 0;
}

UiBox SceneDrawer::boxOf(const UiRect& rect, const UiTurn& turn) const {
    const CanvasRect r = rect.canvasRect();
    const float k = renderer_.pixelsPerCanvasUnit();
    const Vec2 topLeft = renderer_.canvasToPixel({r.x, r.y});
    UiBox box;
    box.canvas = r;
    box.pixels = {topLeft.x, topLeft.y, r.width * k, r.height * k};
    if (turn.turned()) {
        // The canvas turn in pixels: pixel = view + k * canvas, so the same linear part about moved points.
        const Affine2& m = turn.map;
        const Vec2 view{renderer_.viewport().x, renderer_.viewport().y};
        box.angle = turn.angle;
        box.scale = turn.scale;
        box.toScreen = {m.a, m.b, m.c, m.d, view.x + k * m.tx - (m.a * view.x + m.c * view.y),
                        view.y + k * m.ty - (m.b * view.x + m.d * view.y)};
    }
    return box;
}

void SceneDrawer::drawUi(const UiItem& item) {
    const CanvasRect& r = item.box.canvas;
    if (!(r.width > 0) || !(r.height > 0)) return;
    const PixelRect px = item.box.seenBounds(item.box.pixels);
    const PixelRect& view = renderer_.viewport();
    if (px.x > view.x + view.w || px.y > view.y + view.h || px.x + px.w < view.x || px.y + px.h < view.y)
        return;
    item.kind->draw(*this, *item.component, item.box);
}

PixelRect SceneDrawer::drawText(const void* owner, const PixelRect& rect, std::string_view text,
                                const TextStyle& style, const UiBox* box) {
    return drawTextInto(texts_[owner], rect, text, style, box);
}

PixelRect SceneDrawer::drawTextInto(TextSlot& slot, const PixelRect& rect, std::string_view text,
                                    const TextStyle& style, const UiBox* box) {
    const float scale = renderer_.pixelsPerCanvasUnit();
    slot.lastFrame = frame_;
    if (slot.scale != scale || slot.text != text || !sameStyle(slot.style, style)) {
        slot.text.assign(text);
        slot.style = style;
        slot.scale = scale;
        Image image = renderText(layoutText(slot.text, style, scale));
        slot.width = image.width;
        slot.height = image.height;
        if (image.empty()) {
            renderer_.free(slot.texture);
            slot.texture = {};
        } else if (!renderer_.update(slot.texture, image)) {
            slot.texture = renderer_.upload(std::move(image));
        }
    }
    // The block is placed in the rectangle by the alignment's column and row, on whole pixels so that the
    // glyphs stay crisp.
    const int column = static_cast<int>(style.alignment) % 3;
    const int row = static_cast<int>(style.alignment) / 3;
    const float x = std::floor(rect.x + (rect.w - static_cast<float>(slot.width)) * 0.5f * column + 0.5f);
    const float y = std::floor(rect.y + (rect.h - static_cast<float>(slot.height)) * 0.5f * row + 0.5f);
    const PixelRect block{x, y, static_cast<float>(slot.width), static_cast<float>(slot.height)};
    if (slot.texture) {
        TextureDraw draw;
        draw.texture = slot.texture;
        draw.centre = {block.x + block.w * 0.5f, block.y + block.h * 0.5f};
        draw.size = {block.w, block.h};
        if (box) {
            drawInBox(renderer_, *box, draw);
        } else {
            renderer_.drawTexture(draw);
        }
    }
    return block;
}

void SceneDrawer::drawOverlayLabel(const CanvasRect& rect, std::string_view text, float fontSize,
                                   TextAlign alignment, Color color) {
    TextStyle style;
    style.fontSize = fontSize;
    style.color = color;
    style.alignment = alignment;
    style.wrapWidth = rect.width;
    const float scale = renderer_.pixelsPerCanvasUnit();
    // Immediate mode: the n-th label of a frame reuses the n-th label's texture of the last frame, so a
    // steady text costs nothing and a changing one (a frame-time counter) re-renders into its own texture.
    if (overlayUsed_ == overlay_.size()) overlay_.emplace_back();
    TextSlot* slot = &overlay_[overlayUsed_++];
    const Vec2 topLeft = renderer_.canvasToPixel({rect.x, rect.y});
    drawTextInto(*slot, {topLeft.x, topLeft.y, rect.width * scale, rect.height * scale}, text, style);
}

TextureId SceneDrawer::picture(const void* owner, const std::string& name, int width, int height, bool halfTurned) {
    if (prefetching_) {
        prefetching_->push_back({picturePath(name), width, height});
        return {};
    }
    PictureSlot& slot = pictures_[owner];
    slot.lastFrame = frame_;
    if (slot.width != width || slot.height != height || slot.generation != renderer_.sizeGeneration() ||
        slot.picture != name || slot.halfTurned != halfTurned) {
        slot.picture = name;
        slot.width = width;
        slot.height = height;
        slot.halfTurned = halfTurned;
        slot.generation = renderer_.sizeGeneration();
        slot.texture = pictureTextures_.get(picturePath(name), width, height, halfTurned);
    }
    return slot.texture;
}

TextureId SceneDrawer::whiteTexture() {
    if (!renderer_.isValid(white_)) {
        Image white(1, 1);
        std::fill(white.rgba.begin(), white.rgba.end(), std::uint8_t{255});
        white_ = renderer_.upload(white);
    }
    return white_;
}

void SceneDrawer::prune() {
    // Overlay labels beyond the number drawn in the last frame are gone.
    for (std::size_t i = overlayUsed_; i < overlay_.size(); ++i) renderer_.free(overlay_[i].texture);
    overlay_.resize(overlayUsed_);
    overlayUsed_ = 0;
    if (frame_ % kPruneInterval != 0) return;
    // Components not drawn for a while (destroyed, or hidden) give up their slots and text textures; picture
    // textures stay with the picture textures, which other components may share.
    std::erase_if(pictures_,
                  [&](const auto& entry) { return entry.second.lastFrame + kPruneInterval < frame_; });
    std::erase_if(texts_, [&](auto& entry) {
        if (entry.second.lastFrame + kPruneInterval >= frame_) return false;
        renderer_.free(entry.second.texture);
        return true;
    });
}

}  // namespace korvalo
