/*
 * Turns a scene into renderer calls, one frame per draw(). It walks the object tree with
 * collect(), which fills a list of world items and a list of UI items; both are sorted, and the UI
 * is drawn over the world. Pictures come through picture() and component texts through drawText(),
 * cached in slots keyed by component and stamped with the frame number, which lets prune() drop
 * those out of use. draw() also sets the camera, pixel scale and interpolation that the drawing
 * helpers read, so they depend on running inside it. Overlay labels have slots of their own,
 * counted from one draw() to the next.
 */
#include "platform/draw/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/Assets.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/draw/ParticleEmitter.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"

namespace korvalo {
namespace {

// The look of the widgets that have no picture of their own.
constexpr Color kTrackColor{0.16f, 0.17f, 0.2f, 0.9f};
constexpr Color kFillColor{1.0f, 0.62f, 0.12f, 1};
constexpr Color kKnobColor{0.96f, 0.96f, 0.96f, 1};
constexpr Color kBoxEdgeColor{0.96f, 0.96f, 0.96f, 1};
constexpr Color kBoxColor{0.16f, 0.17f, 0.2f, 1};
constexpr Color kFieldTextColor{1, 1, 1, 1};
constexpr Color kPlaceholderColor{0.6f, 0.6f, 0.62f, 1};
// A button that cannot be pressed shows its picture greyed and half transparent.
constexpr Color kDimmed{0.6f, 0.6f, 0.6f, 0.5f};

// How far the transform may be from the body's current state and still count as the state the last physics
// step left (world units, degrees); further means game code moved the object since.
constexpr float kMovedDistance = 1e-3f;
constexpr float kMovedAngle = 0.05f;

// Stale caches are looked over this often (frames).
constexpr std::uint32_t kPruneInterval = 120;

// Channel by channel, alpha included: an image at alpha 0.8 multiplied by kDimmed comes out at
// 0.4.
Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// At least 1, so that a tiny picture still asks for a usable size, and at most kMaxPictureSide.
// Past that limit the texture is stretched, because the drawn size is set separately from the
// raster size.
int rasterSide(float pixels) { return std::clamp(static_cast<int>(std::lround(pixels)), 1, kMaxPictureSide); }

// A scale as pictures are rasterised for it: exact at 1, else rounded up to a quarter octave, so that an
// animated scale stretches a few textures instead of rasterising a new size every frame.
float rasterScale(float scale) {
    scale = std::fabs(scale);
    if (std::fabs(scale - 1) < 1e-3f) return 1;
    // For 1.3, log2 is 0.379, times 4 is 1.51, rounded up is 2, and 2^(2/4) gives 1.41. Taking off
    // 1e-3 first keeps a scale already on a step, such as 2, from being pushed to the next one by
    // rounding error.
    return std::exp2(std::ceil(std::log2(scale) * 4 - 1e-3f) / 4);
}

// Decides whether drawText() may keep a texture, so a style field that affects the rendered text
// has to be compared here; otherwise changing it would leave the old text on screen.
bool sameStyle(const TextStyle& a, const TextStyle& b) {
    return a.fontSize == b.fontSize && a.color == b.color && a.alignment == b.alignment &&
           a.wrapWidth == b.wrapWidth && a.lineSpacing == b.lineSpacing && a.overflow == b.overflow &&
           a.bold == b.bold && a.italic == b.italic && a.richText == b.richText;
}

// The shorter way round, in degrees: 359 and 1 are 358 apart, and 360 - 358 gives 2. Without this
// a body turning past a full circle would count as moved by game code.
float angleBetween(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360 - d);
}

// Tests an upright square of half-side `reach` around the centre, so rotation can be ignored as
// long as the caller's reach is no shorter than the half diagonal. Touching the edge still counts
// as inside.
bool outside(const PixelRect& view, Vec2 centre, float reach) {
    return centre.x + reach < view.x || centre.x - reach > view.x + view.w || centre.y + reach < view.y ||
           centre.y - reach > view.y + view.h;
}

PixelRect inset(const PixelRect& r, float by) { return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by}; }

// Not owned. The registered drawer's destructor resets it, so overlayDrawer() gives null
// afterwards.
SceneDrawer* g_overlayDrawer = nullptr;

}  // namespace

// An absolute path is kept as it is; anything else is looked up under art/. Prefetching and
// drawing both come through here, which keeps the names they give the picture cache alike.
std::string picturePath(const std::string& picture) {
    if (std::filesystem::path(picture).is_absolute()) return picture;
    return assetPath("art/" + picture);
}

void setOverlayDrawer(SceneDrawer* drawer) { g_overlayDrawer = drawer; }
SceneDrawer* overlayDrawer() { return g_overlayDrawer; }

SceneDrawer::SceneDrawer(Renderer& renderer, PictureCache& pictures)
    : renderer_(renderer), pictureCache_(pictures), pictureTextures_(renderer, pictures) {
    // Starting capacity only: the lists grow past it when needed, and clearing them for a new
    // frame keeps the memory, so a steady scene stops allocating.
    world_.reserve(256);
    ui_.reserve(128);
}

SceneDrawer::~SceneDrawer() {
    // Only the registered drawer resets the pointer; destroying another one leaves the
    // registration alone. The textures are then freed through the renderer, which therefore has to
    // outlive the drawer.
    if (g_overlayDrawer == this) g_overlayDrawer = nullptr;
    clear();
}

// The drawer stays usable after this: slots and the white texture are made again on demand. Text
// slots hold plain handles, so their textures are freed one by one before the containers are
// emptied.
void SceneDrawer::clear() {
    pictureTextures_.clear();
    pictures_.clear();
    for (auto& [owner, slot] : texts_) renderer_.free(slot.texture);
    texts_.clear();
    for (TextSlot& slot : overlay_) renderer_.free(slot.texture);
    overlay_.clear();
    // Has to be reset together with the slots. drawOverlayLabel() adds a slot only when count and
    // size are equal, so a count left above the size would index past the end.
    overlayUsed_ = 0;
    renderer_.free(white_);
    white_ = {};
}

// Counts live textures, not slots: a text that rendered to nothing keeps its slot but has no
// texture.
std::size_t SceneDrawer::textTextureCount() const {
    std::size_t count = 0;
    for (const auto& [owner, slot] : texts_) count += renderer_.isValid(slot.texture) ? 1 : 0;
    for (const TextSlot& slot : overlay_) count += renderer_.isValid(slot.texture) ? 1 : 0;
    return count;
}

void SceneDrawer::draw(Scene& scene, const Camera& camera, float interpolation) {
    // Compared by build index, so loading the same scene again keeps the textures; slots of its
    // former components go later, through prune().
    if (scene.buildIndex() != sceneIndex_) {
        // Another scene shows other pictures: drop the last one's instead of keeping every scene's.
        clear();
        sceneIndex_ = scene.buildIndex();
    }
    // Counted up before anything else uses it: prune() measures the age of slots against this
    // number, and the drawing below stamps the slots it touches with it.
    ++frame_;
    prune();
    // Borrowed from the caller for the length of this call; drawSprite() and drawParticles() read
    // it to place things on screen.
    camera_ = &camera;
    interpolation_ = std::clamp(interpolation, 0.0f, 1.0f);
    pixelsPerUnit_ = renderer_.pixelsPerWorldUnit(camera);

    world_.clear();
    ui_.clear();
    sequence_ = 0;
    // The roots start from an identity pose, sorting order 0 and no clip. The items collected hold
    // raw pointers to components, so they are good for this frame only and are thrown away at the
    // start of the next.
    for (const auto& root : scene.roots()) collect(*root, Pose{}, 0, nullptr);

    // std::sort does not keep equal items in their order, so the sequence number, unique within a
    // frame, settles ties and stops overlapping pictures from swapping between frames. Ties follow
    // the tree, a parent before its children. At one sorting order, sprites (kind 0) lie under
    // particles (kind 1).
    std::sort(world_.begin(), world_.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.sequence < b.sequence;
    });
    for (const WorldItem& item : world_) {
        if (item.kind == 0) {
            drawSprite(static_cast<const SpriteRenderer&>(*item.component), item.pose);
        } else {
            drawParticles(static_cast<const ParticleEmitter&>(*item.component));
        }
    }

    std::sort(ui_.begin(), ui_.end(), [](const UiItem& a, const UiItem& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    const UiRect* clip = nullptr;
    for (const UiItem& item : ui_) {
        // Sorting can mix items of different clips, so the clip is followed from item to item and
        // the renderer is told only when it changes. The rectangle goes from canvas units to
        // pixels the same way as in drawUi().
        if (item.clip != clip) {
            clip = item.clip;
            if (clip) {
                const CanvasRect r = clip->canvasRect();
                const float k = renderer_.pixelsPerCanvasUnit();
                const Vec2 topLeft = renderer_.canvasToPixel({r.x, r.y});
                const PixelRect px{topLeft.x, topLeft.y, r.width * k, r.height * k};
                renderer_.setClip(&px);
            } else {
                renderer_.setClip(nullptr);
            }
        }
        drawUi(item);
    }
    // Lifts a clip left by the last item, which would otherwise cut whatever is drawn next, such
    // as overlay labels.
    if (clip) renderer_.setClip(nullptr);
}

void SceneDrawer::prefetch(Scene& scene, const Camera& camera) {
    // A dry run of drawing: pictures are only listed (their textures stay empty, so nothing shows), and
    // whatever else it draws is cleared by the next frame.
    std::vector<PictureCache::Request> requests;
    prefetching_ = &requests;
    // Running the real drawing code means the listed names and sizes come from the same
    // calculations as a real frame. Texts are rendered into their slots on the way, so those are
    // ready too.
    draw(scene, camera, 1);
    // Reset before the list is handed over: it points at a local vector, and while it is set
    // picture() returns empty textures.
    prefetching_ = nullptr;
    pictureCache_.prefetch(std::move(requests));
}

// Adds an object's drawable parts to the lists, then its children's. Pose, UI order and clip are
// passed down by argument, so siblings cannot affect one another. An inactive or destroyed object
// hides its whole subtree.
void SceneDrawer::collect(const SceneObject& object, const Pose& parent, int uiOrder, const UiRect* clip) {
    if (!object.activeSelf() || object.destroyed()) return;

    // Local to world as Transform composes it: the parent's, then position, turn and scale.
    const Transform& t = object.transform();
    const Vec2 position = t.localPosition().xy();
    const float angle = t.localEulerAngles().z;
    const Vec2 scale = t.localScale().xy();
    float cs = 1, sn = 0;
    if (angle != 0) {
        cs = std::cos(angle * kDegToRad);
        sn = std::sin(angle * kDegToRad);
    }
    // The local matrix has the columns (la, lb) and (lc, ld): the x axis turned and scaled, then
    // the y axis. A 90 degree turn with scale (2, 1) gives (0, 2) and (-1, 0). Multiplying by the
    // parent's matrix from the left applies the parent's turn and scale last.
    const float la = cs * scale.x, lb = sn * scale.x, lc = -sn * scale.y, ld = cs * scale.y;
    Pose pose;
    pose.a = parent.a * la + parent.c * lb;
    pose.b = parent.b * la + parent.d * lb;
    pose.c = parent.a * lc + parent.c * ld;
    pose.d = parent.b * lc + parent.d * ld;
    pose.tx = parent.a * position.x + parent.c * position.y + parent.tx;
    pose.ty = parent.b * position.x + parent.d * position.y + parent.ty;
    // Angle and signed scale are carried beside the matrix because sprites are drawn from a size,
    // an angle and a flip, and the signs that tell a mirrored sprite cannot be read off the matrix
    // alone.
    pose.angle = parent.angle + angle;
    pose.scale = {parent.scale.x * scale.x, parent.scale.y * scale.y};

    const UiRect* rect = nullptr;
    const RigidBody* body = nullptr;
    // A pass of its own, since rectangle and body must be known before items are made below,
    // whatever order the components come in. The first of each kind counts. A disabled rectangle
    // is still found, for its sorting order, but a disabled body is not.
    for (const auto& c : object.components()) {
        if (!c->life()->alive) continue;
        if (!rect) rect = dynamic_cast<const UiRect*>(c.get());
        if (!body && c->enabled()) body = dynamic_cast<const RigidBody*>(c.get());
    }
    if (body) {
        // The transform holds the body's current state after each step; drawing goes back towards the one
        // before by the time not yet stepped.
        const Vec2 now = body->interpolatedPosition(1);
        // Interpolating an object that game code has just moved would show it at the place it
        // left. It is therefore drawn where its transform says when position or angle differs from
        // the body's current state.
        const bool moved = std::fabs(now.x - pose.tx) > kMovedDistance ||
                           std::fabs(now.y - pose.ty) > kMovedDistance ||
                           angleBetween(body->interpolatedRotation(1), pose.angle) > kMovedAngle;
        if (!moved) {
            const Vec2 p = body->interpolatedPosition(interpolation_);
            const float turn = body->interpolatedRotation(interpolation_);
            const float c = std::cos(turn * kDegToRad), s = std::sin(turn * kDegToRad);
            // The matrix is built anew from the body's world rotation and the scale gathered so
            // far. Children are collected with this pose, so they follow the smoothed motion along
            // with the body.
            pose.a = c * pose.scale.x;
            pose.b = s * pose.scale.x;
            pose.c = -s * pose.scale.y;
            pose.d = c * pose.scale.y;
            pose.tx = p.x;
            pose.ty = p.y;
            pose.angle = turn;
        }
    }

    UiItem ui{};
    if (rect) {
        // A child never sorts below its ancestors: under a parent at 5, a rectangle asking for 2
        // still gets 5, while one asking for 8 gets 8 and passes it on.
        uiOrder = std::max(uiOrder, rect->sortingOrder);
        ui.rect = rect->enabled() ? rect : nullptr;
    }
    // Sprites and emitters each become an item, while the widgets of one object are gathered into
    // a single UI item. Widgets count only with an enabled rectangle, and of several of one kind
    // the last is kept.
    for (const auto& c : object.components()) {
        const Component* component = c.get();
        if (!component->life()->alive || !component->enabled()) continue;
        if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(component)) {
            if (sprite->visible) world_.push_back({sprite->sortingOrder, 0, sequence_++, sprite, pose});
        } else if (const auto* emitter = dynamic_cast<const ParticleEmitter*>(component)) {
            world_.push_back({emitter->sortingOrder, 1, sequence_++, emitter, pose});
        } else if (ui.rect) {
            if (const auto* image = dynamic_cast<const UiImage*>(component)) {
                if (image->visible) ui.image = image;
            } else if (const auto* label = dynamic_cast<const TextLabel*>(component)) {
                ui.label = label;
            } else if (const auto* button = dynamic_cast<const Button*>(component)) {
                ui.button = button;
            } else if (const auto* slider = dynamic_cast<const Slider*>(component)) {
                ui.slider = slider;
            } else if (const auto* toggle = dynamic_cast<const Toggle*>(component)) {
                ui.toggle = toggle;
            } else if (const auto* field = dynamic_cast<const TextInput*>(component)) {
                ui.input = field;
            }
        }
    }
    // A button alone makes no item: it has no look of its own and only changes the tint of the
    // image beside it.
    if (ui.rect && (ui.image || ui.label || ui.slider || ui.toggle || ui.input)) {
        ui.order = uiOrder;
        ui.sequence = sequence_++;
        ui.clip = clip;
        ui_.push_back(ui);
    }

    // Set after the object's own item was stored, so a clipping rectangle cuts its descendants but
    // not itself. The nearest clipping ancestor is the one that applies.
    if (ui.rect && ui.rect->clipsChildren) clip = ui.rect;
    for (const auto& child : object.children()) collect(*child, pose, uiOrder, clip);
}

void SceneDrawer::drawSprite(const SpriteRenderer& sprite, const Pose& pose) {
    const Material& material = sprite.material;
    const std::string& name = material.mainTexture.empty() ? sprite.picture : material.mainTexture;
    if (name.empty() || !(sprite.color.a > 0)) return;
    const float width = std::fabs(sprite.size.x * pose.scale.x) * pixelsPerUnit_;
    const float height = std::fabs(sprite.size.y * pose.scale.y) * pixelsPerUnit_;
    // Written as a negated comparison so that a NaN size is turned away as well as one under half
    // a pixel.
    if (!(width >= 0.5f) || !(height >= 0.5f)) return;
    const Vec2 world =
        pose.apply({(0.5f - sprite.pivot.x) * sprite.size.x, (0.5f - sprite.pivot.y) * sprite.size.y});
    const Vec2 centre = renderer_.worldToPixel(*camera_, world);
    // Half of width plus height is never less than the half diagonal, so a sprite at any angle is
    // covered: 30 by 40 pixels gives a reach of 35, against a half diagonal of 25.
    if (outside(renderer_.viewport(), centre, 0.5f * (width + height))) return;

    // A negative scale mirrors: across x it is a flip, across y a flip and half a turn.
    const bool mirrored = (pose.scale.x < 0) != (pose.scale.y < 0);
    // For scale (1, -1) the flip takes a point (x, y) to (-x, y) and the half turn takes that to
    // (x, -y), which is the upside-down picture wanted. With both signs negative no flip is
    // needed, only the half turn.
    const float angle = pose.angle + (pose.scale.y < 0 ? 180.0f : 0.0f);
    // Raster size and drawn size part here. A 100 pixel sprite at scale 1.1 is drawn 110 wide from
    // a texture 119 wide, and that texture serves until the scale passes about 1.19.
    const float rasterX = std::fabs(sprite.size.x) * pixelsPerUnit_ * rasterScale(pose.scale.x);
    const float rasterY = std::fabs(sprite.size.y) * pixelsPerUnit_ * rasterScale(pose.scale.y);

    const bool tiled = material.mainTextureOffset != Vec2{0, 0} || material.mainTextureScale != Vec2{1, 1};
    if (!tiled) {
        TextureDraw draw;
        draw.texture = picture(&sprite, name, rasterSide(rasterX), rasterSide(rasterY));
        draw.centre = centre;
        draw.size = {width, height};
        draw.angle = angle;
        draw.tint = sprite.color;
        draw.flipX = sprite.flipX != mirrored;
        renderer_.drawTexture(draw);
        return;
    }
    // Each repeat of a tiled texture covers 1 / scale of the quad, so that is the size it is rasterised at.
    // Tiles are not mirrored.
    const Vec2 repeats = material.mainTextureScale;
    // Also keeps the divisions below from dividing by zero.
    if (!(repeats.x > 0) || !(repeats.y > 0)) return;
    const float maxRepeats = static_cast<float>(kMaxTileRepeats);
    TiledDraw draw;
    // A quad 400 pixels wide with 4 repeats needs a texture only 100 wide. The cap on repeats
    // stops the raster size from shrinking further, while the draw itself still gets the full
    // number.
    draw.texture = picture(&sprite, name, rasterSide(rasterX / std::min(repeats.x, maxRepeats)),
                           rasterSide(rasterY / std::min(repeats.y, maxRepeats)));
    draw.centre = centre;
    draw.size = {width, height};
    draw.angle = angle;
    draw.tint = sprite.color;
    draw.offset = material.mainTextureOffset;
    draw.scale = repeats;
    renderer_.drawTiled(draw);
}

void SceneDrawer::drawParticles(const ParticleEmitter& emitter) {
    const std::vector<Particle>& particles = emitter.particles();
    if (particles.empty()) return;
    // One texture at the largest size a particle reaches; smaller ones are drawn shrunk.
    const float largest = std::max({emitter.startSize, emitter.endSize, 0.0f}) * pixelsPerUnit_;
    // Sizes run from a particle's own size to the emitter's end size; when even the largest is
    // under half a pixel there is nothing worth a texture.
    if (!(largest >= 0.5f)) return;
    const TextureId texture = emitter.texture.empty() ? whiteTexture()
                                                      : picture(&emitter, emitter.texture,
                                                                rasterSide(largest), rasterSide(largest));
    const PixelRect& view = renderer_.viewport();
    TextureDraw draw;
    draw.texture = texture;
    for (const Particle& p : particles) {
        // Share of the life used up, 0 at birth and 1 at the end; a lifetime of zero counts as the
        // end instead of dividing by it. A particle of size 0.2 with end size 0 is 0.1 across at
        // 0.5.
        const float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        draw.tint = emitter.colorAt(life);
        if (!(draw.tint.a > 0)) continue;
        const float side = (p.size + (emitter.endSize - p.size) * life) * pixelsPerUnit_;
        if (!(side >= 0.5f)) continue;
        draw.centre = renderer_.worldToPixel(*camera_, emitter.worldPosition(p));
        if (outside(view, draw.centre, side)) continue;
        draw.size = {side, side};
        renderer_.drawTexture(draw);
    }
}

// The parts of one item are painted back to front: image, slider, toggle, input field, label. A
// label on the same object as an image therefore reads on top of it.
void SceneDrawer::drawUi(const UiItem& item) {
    const CanvasRect r = item.rect->canvasRect();
    if (!(r.width > 0) || !(r.height > 0)) return;
    const float k = renderer_.pixelsPerCanvasUnit();
    const Vec2 topLeft = renderer_.canvasToPixel({r.x, r.y});
    const PixelRect px{topLeft.x, topLeft.y, r.width * k, r.height * k};
    const PixelRect& view = renderer_.viewport();
    if (px.x > view.x + view.w || px.y > view.y + view.h || px.x + px.w < view.x || px.y + px.h < view.y)
        return;

    if (item.image) {
        Color tint = item.image->color;
        if (item.button && !item.button->interactable) tint = multiply(tint, kDimmed);
        if (item.image->picture.empty() && item.image->fadeDown && tint.a > 0) {
            // Flat bands of falling alpha: filling is several times cheaper than blending a picture in
            // software, and steps of a few alpha levels do not show.
            constexpr int kBands = 24;
            const float band = px.h / kBands;
            for (int i = 0; i < kBands; ++i) {
                Color c = tint;
                // Each band takes the alpha at its middle, from about 0.98 of the tint's at the
                // top to 0.02 at the bottom. The extra half pixel of height below closes the gaps
                // that fractional band edges could leave.
                c.a *= 1.0f - (static_cast<float>(i) + 0.5f) / kBands;
                renderer_.fillRect({px.x, px.y + band * static_cast<float>(i), px.w, band + 0.5f}, c);
            }
        } else if (item.image->picture.empty()) {
            renderer_.fillRect(px, tint);
        } else if (tint.a > 0) {
            TextureDraw draw;
            draw.texture = picture(item.image, item.image->picture, rasterSide(px.w), rasterSide(px.h));
            draw.centre = {px.x + px.w * 0.5f, px.y + px.h * 0.5f};
            draw.size = {px.w, px.h};
            draw.tint = tint;
            renderer_.drawTexture(draw);
        }
    }
    if (item.slider) {
        const Slider& s = *item.slider;
        const float range = s.maxValue - s.minValue;
        // Works for a reversed range too: from 10 down to 0, a value of 5 gives -5 / -10 = 0.5. A
        // range of zero shows an empty track.
        const float f = range != 0 ? std::clamp((s.value() - s.minValue) / range, 0.0f, 1.0f) : 0.0f;
        const float trackHeight = px.h * 0.3f;
        const PixelRect track{px.x, px.y + (px.h - trackHeight) * 0.5f, px.w, trackHeight};
        renderer_.fillRect(track, kTrackColor);
        renderer_.fillRect({track.x, track.y, track.w * f, track.h}, kFillColor);
        const float knob = std::min(px.h * 0.8f, px.w);
        // Centred on the end of the fill, so at either end of the range half the knob reaches past
        // the track.
        renderer_.fillRect({px.x + px.w * f - knob * 0.5f, px.y + (px.h - knob) * 0.5f, knob, knob},
                           kKnobColor);
    }
    if (item.toggle) {
        const float side = std::min(px.w, px.h);
        const PixelRect box{px.x, px.y + (px.h - side) * 0.5f, side, side};
        renderer_.fillRect(box, kBoxEdgeColor);
        // The edge is what the smaller box leaves uncovered: a side of 40 gives a border of 4, and
        // a mark 20 wide when the toggle is on.
        renderer_.fillRect(inset(box, side * 0.1f), kBoxColor);
        if (item.toggle->isOn()) renderer_.fillRect(inset(box, side * 0.25f), kFillColor);
    }
    if (item.input) {
        const TextInput& field = *item.input;
        // Typed text is shown as typed: no mark-up.
        TextStyle style;
        style.fontSize = r.height * 0.5f;
        style.alignment = TextAlign::MiddleLeft;
        style.richText = false;
        const bool empty = field.text.empty();
        style.color = empty ? kPlaceholderColor : kFieldTextColor;
        const float padding = px.h * 0.25f;
        const PixelRect inner{px.x + padding, px.y, std::max(px.w - 2 * padding, 0.0f), px.h};
        const PixelRect block =
            drawText(texts_[item.input], inner, empty ? field.placeholder : field.text, style);
        if (field.focused) {
            const float caretHeight = style.fontSize * k * 1.2f;
            // The caret stands after the text's last column. In an empty field the block returned
            // is the placeholder's, so the caret goes to the left edge instead.
            const float caretX = empty ? inner.x : block.x + block.w;
            renderer_.fillRect({std::round(caretX + 1), std::round(px.y + (px.h - caretHeight) * 0.5f),
                                std::max(2.0f, std::round(style.fontSize * k * 0.06f)), caretHeight},
                               kFieldTextColor);
        }
    }
    if (item.label) {
        const TextLabel& label = *item.label;
        drawText(texts_[item.label], px, label.text, label.style(r.width));
    }
}

PixelRect SceneDrawer::drawText(TextSlot& slot, const PixelRect& rect, std::string_view text,
                                const TextStyle& style) {
    const float scale = renderer_.pixelsPerCanvasUnit();
    slot.lastFrame = frame_;
    // Rendering text is the costly part, so it is done only when pixel scale, text or style differ
    // from what the slot holds. The colour is rendered into the texture, so a label that changes
    // colour each frame is rendered each frame.
    if (slot.scale != scale || slot.text != text || !sameStyle(slot.style, style)) {
        slot.text.assign(text);
        slot.style = style;
        slot.scale = scale;
        const Image image = renderText(layoutText(slot.text, style, scale));
        slot.width = image.width;
        slot.height = image.height;
        if (image.empty()) {
            renderer_.free(slot.texture);
            slot.texture = {};
        } else if (!renderer_.update(slot.texture, image)) {
            slot.texture = renderer_.upload(image);
        }
    }
    // The block is placed in the rectangle by the alignment's column and row, on whole pixels so that the
    // glyphs stay crisp.
    const int column = static_cast<int>(style.alignment) % 3;
    // Relies on the alignments being numbered row by row, three to a row. The column then shifts
    // the block by 0, half or all of the free width: a 40 wide text in a 100 wide rectangle starts
    // at 0, 30 or 60.
    const int row = static_cast<int>(style.alignment) / 3;
    const float x = std::floor(rect.x + (rect.w - static_cast<float>(slot.width)) * 0.5f * column + 0.5f);
    const float y = std::floor(rect.y + (rect.h - static_cast<float>(slot.height)) * 0.5f * row + 0.5f);
    const PixelRect block{x, y, static_cast<float>(slot.width), static_cast<float>(slot.height)};
    if (slot.texture) {
        TextureDraw draw;
        draw.texture = slot.texture;
        draw.centre = {block.x + block.w * 0.5f, block.y + block.h * 0.5f};
        draw.size = {block.w, block.h};
        renderer_.drawTexture(draw);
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
    // Taken after the slot is added, since growing the container may move its elements.
    TextSlot* slot = &overlay_[overlayUsed_++];
    const Vec2 topLeft = renderer_.canvasToPixel({rect.x, rect.y});
    drawText(*slot, {topLeft.x, topLeft.y, rect.width * scale, rect.height * scale}, text, style);
}

// Each owner has one slot, so it can keep one picture at a time; two names asked for under the
// same owner would replace each other on every call. The owner serves only as a key and is never
// read through.
TextureId SceneDrawer::picture(const void* owner, const std::string& name, int width, int height) {
    if (prefetching_) {
        prefetching_->push_back({picturePath(name), width, height});
        return {};
    }
    PictureSlot& slot = pictures_[owner];
    slot.lastFrame = frame_;
    // A changed size generation makes the texture be fetched again even when name and size are the
    // same.
    if (slot.width != width || slot.height != height || slot.generation != renderer_.sizeGeneration() ||
        slot.picture != name) {
        slot.picture = name;
        slot.width = width;
        slot.height = height;
        slot.generation = renderer_.sizeGeneration();
        slot.texture = pictureTextures_.get(picturePath(name), width, height);
    }
    return slot.texture;
}

TextureId SceneDrawer::whiteTexture() {
    // Made on first use, and again whenever the handle is no longer valid, as after clear().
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
    // The slots hold plain handles, which is why the loop above has to free the textures before
    // this drops them.
    overlay_.resize(overlayUsed_);
    overlayUsed_ = 0;
    // At frame 240 a slot last used in frame 119 goes, as 119 + 120 is less than 240, while one
    // used in frame 120 stays.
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
