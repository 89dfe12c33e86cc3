#pragma once
// Puts a running scene on screen through the draw function of each component's kind (DrawKinds.h), in this
// order: the world's sprites and particles (by sorting order, then
// scene order; at equal order sprites first), the scene camera's flash, then the UI on the 1080 x 1920 canvas (by the largest sorting
// order of the object's UI rectangles up to the root, then scene order, as pointer input picks the topmost
// widget). Only active objects and enabled components draw.
//
// Objects with a rigid body (and their children) are drawn between the body's last two physics states, so
// motion is smooth at any frame rate; an object whose transform game code wrote after the last step is drawn
// where the transform says.
//
// Pictures are rasterised at the pixel size they are drawn at (again after the window's size changes), text
// at the real pixel scale of the canvas; both are cached per component, so an unchanged frame rasterises
// nothing and allocates nothing.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/draw/Camera.h"
#include "platform/draw/PictureTextures.h"
#include "platform/draw/Renderer.h"
#include "platform/draw/Svg.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiRect.h"
#include "platform/view/DrawKinds.h"

namespace korvalo {

class Scene;
class SceneObject;
class Component;

// The file of a picture named as components name them: a path under assets/art ("flipper.svg"), or an
// absolute path as it is.
std::string picturePath(const std::string& picture);

class SceneDrawer final : public DrawContext {
  public:
    // Both must outlive the drawer; the textures it makes belong to this renderer.
    SceneDrawer(Renderer& renderer, PictureCache& pictures);
    ~SceneDrawer() override;
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    // Draws the scene into the frame the renderer has begun (after Renderer::beginFrame, before present).
    // interpolation: 0..1 between the last two physics states (Time::interpolation()). `camera` is the view
    // of a scene that has no SceneCamera; one that has is drawn through that.
    void draw(Scene& scene, const Camera& camera, float interpolation);

    // Queues every picture the scene would draw now, at the size it would draw it, for the picture cache's
    // worker threads (a scene that was just built): the first frame then waits for the slowest picture only,
    // not for all of them one after the other.
    void prefetch(Scene& scene, const Camera& camera);

    // Immediate-mode text in a canvas rectangle (the frame-time overlay): rich-text mark-up, wrapped at the
    // rectangle's width; fontSize in canvas units (the game's labels use 30 to 80). Call it every frame the
    // text should show, after draw(); the textures of labels no longer drawn are freed at the next draw().
    void drawOverlayLabel(const CanvasRect& rect, std::string_view text, float fontSize, TextAlign alignment,
                          Color color);

    // Frees every texture made here (they are made again when next drawn).
    void clear();

    // Textures held for text (labels, fields, overlay); pictures are counted by the picture textures.
    std::size_t textTextureCount() const;
    std::size_t pictureTextureCount() const { return pictureTextures_.size(); }
    // Whether the last frame put back the frozen pitch's pixels instead of drawing the world.
    bool pitchKept() const { return pitchRestored_; }
    // Whether it put back the UI drawn over that pitch too (a dialogue that stays as it is).
    bool panelsKept() const { return panelsRestored_; }

  private:
    // A picture's texture for one component at one pixel size.
    struct PictureSlot {
        std::string picture;  // as the component names it
        int width = 0, height = 0;
        bool halfTurned = false;
        int generation = -1;
        TextureId texture;
        std::uint32_t lastFrame = 0;
    };
    // A text rendered into a tight texture, with what it was rendered from.
    struct TextSlot {
        std::string text;
        TextStyle style;
        float scale = 0;
        TextureId texture;
        int width = 0, height = 0;  // pixels of the text block
        std::uint32_t lastFrame = 0;
    };
    struct WorldItem {
        int order;
        int rank;
        int sequence;
        const Component* component;
        const WorldDrawKind* kind;
        Pose pose;
    };
    struct UiItem {
        int order;
        int sequence;  // the object's place in the scene
        int layer;     // the kind's layer within the object
        const UiRect* rect;
        const Component* component;
        const UiDrawKind* kind;
        const UiRect* clip;  // the nearest parent that keeps its children inside it
        UiTurn turn;          // how the rectangle shows turned
        UiBox box{};          // the rectangle this frame, on the canvas and in pixels
        bool hidden = false;  // wholly under an opaque picture drawn after it
        bool inactive = false;  // under an inactive object (collected for listHiddenPictures only)
    };

    // DrawContext
    Renderer& renderer() override { return renderer_; }
    const Camera& camera() const override { return *camera_; }
    float pixelsPerUnit() const override { return pixelsPerUnit_; }
    TextureId picture(const void* owner, const std::string& picture, int width, int height,
                      bool halfTurned) override;
    TextureId whiteTexture() override;
    PixelRect drawText(const void* owner, const PixelRect& rect, std::string_view text, const TextStyle& style,
                       const UiBox* box) override;

    void collect(const SceneObject& object, const Pose& parent, int uiOrder, const UiRect* clip, const UiTurn& turn);
    void drawUi(const UiItem& item);
    UiBox boxOf(const UiRect& rect, const UiTurn& turn) const;
    void hideCoveredUi();
    PixelRect drawTextInto(TextSlot& slot, const PixelRect& rect, std::string_view text, const TextStyle& style,
                           const UiBox* box = nullptr);
    void prune();
    // The pictures of the UI the scene keeps hidden (its pause menu, its dialogues), listed once the scene has
    // run for half a second and queued for the picture cache's workers; then made into textures one a frame as they
    // are finished. A panel then opens without reading and uploading its card in its first frame (which took
    // 8 to 20 ms at 1080 x 1920).
    void listHiddenPictures(Scene& scene);
    void warmOneHiddenPicture();

    Renderer& renderer_;
    PictureCache& pictureCache_;
    PictureTextures pictureTextures_;
    std::vector<PictureCache::Request>* prefetching_ = nullptr;  // set while prefetch() walks the scene
    const Camera* camera_ = nullptr;
    Camera view_;  // the camera this frame is drawn through
    float interpolation_ = 1;
    float pixelsPerUnit_ = 1;
    std::uint32_t frame_ = 0;
    int sceneIndex_ = -1;
    std::uint32_t sceneFrames_ = 0;  // frames drawn of this scene
    bool withHidden_ = false;        // collect() takes inactive objects too
    int inactiveDepth_ = 0;          // inactive objects collect() is inside
    struct HiddenPicture {
        std::string path;
        int width = 0, height = 0;
        bool halfTurned = false;
        bool operator==(const HiddenPicture&) const = default;
    };
    std::vector<HiddenPicture> hiddenPictures_;  // still to be made into textures
    TextureId white_;
    std::vector<WorldItem> world_;
    std::vector<UiItem> ui_;
    std::vector<PixelRect> occluders_;  // opaque insides of the pictures drawn later, this frame
    int sequence_ = 0;
    std::unordered_map<const void*, PictureSlot> pictures_;
    std::unordered_map<const void*, TextSlot> texts_;
    std::vector<TextSlot> overlay_;  // in the order drawn
    std::size_t overlayUsed_ = 0;    // overlay labels drawn since the last draw()
    FrameLayer pitch_;               // the world's picture while the game's time stands still
    bool pitchRestored_ = false;
    FrameLayer panels_;              // the whole frame, the UI over the kept pitch, while neither changes
    bool panelsRestored_ = false;
};

// While the game's time stands still (a dialogue or the pause menu over the match), the world under the UI is
// drawn once and its pixels reused for as long as it would draw exactly the same (on by default; benchmarks
// and tests compare with it off).
void setFrozenPitchKept(bool kept);
bool frozenPitchKept();

// The drawer that components' overlay hooks draw with: the window's, set by the application; null (the
// default) in headless runs, where overlay text is not drawn.
void setOverlayDrawer(SceneDrawer* drawer);
SceneDrawer* overlayDrawer();

}  // namespace korvalo
