#pragma once
// Drawing into the window: textures, textured quads, filled rectangles, whole frames and frame capture.
// Everything here is in window pixels (origin top-left, y down); Camera.h maps world and canvas points to
// them. The back ends sit behind this class in platform/backend: SDL's renderer, for a window or for the
// memory frames of headless runs.

#include <cstdint>
#include <future>
#include <optional>
#include <vector>

#include "platform/core/Types.h"
#include "platform/draw/BlendMode.h"
#include "platform/draw/Camera.h"
#include "platform/core/Image.h"

namespace korvalo {

// A texture held by a renderer. The generation tells a freed (and perhaps reused) slot from the texture it
// once held: drawing with a stale id draws nothing.
struct TextureId {
    std::uint32_t index = 0;  // 0: no texture
    std::uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    constexpr bool operator==(const TextureId&) const = default;
};

// Part of a texture, in texture pixels, origin top-left.
struct TextureRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const TextureRect&) const = default;
};

// One textured quad. The defaults draw the whole texture upright and untinted.
struct TextureDraw {
    TextureId texture;
    Vec2 centre;      // pixels
    Vec2 size;        // pixels; nothing is drawn unless both sides are positive
    float angle = 0;  // degrees counter-clockwise on screen, the way world rotations turn; about the centre
    Color tint;       // multiplies the texture's colour; its alpha fades the quad
    bool flipX = false;  // mirrored left to right before turning (a sprite facing the other way)
    std::optional<TextureRect> source;  // texture pixels; the whole texture when empty
    BlendMode blend = BlendMode::Alpha;
};

// A texture repeated across a quad, as a material with offset and scale shows it: a point at fraction (fx,
// fy) of the quad (from its bottom-left corner, y up) shows the texture at (offset + f * scale) with
// wrapping, where (0, 0) is the texture's bottom-left corner and 1 its width or height. A negative scale runs
// the texture the other way (mirrored); the quad itself may be mirrored too before it turns.
struct TiledDraw {
    TextureId texture;
    Vec2 centre;      // pixels
    Vec2 size;        // pixels
    float angle = 0;  // degrees counter-clockwise on screen, about the centre
    Color tint;
    Vec2 offset{0, 0};  // in texture repeats; (0.5, 0) starts halfway across the texture
    Vec2 scale{1, 1};   // repeats across the quad; 0 draws nothing, at most kMaxTileRepeats are drawn
    bool flipX = false;  // the whole quad mirrored left to right before turning
    bool flipY = false;  // and upside down
    BlendMode blend = BlendMode::Alpha;
};

constexpr int kMaxTileRepeats = 64;  // per axis; a larger scale is drawn as this many repeats

struct TextureSize {
    int width = 0, height = 0;
};

// The start of a frame kept as pixels: what the frame drew from its beginFrame() to the layer's end, and the
// pixels it left. A frame that draws exactly the same there (the same textures with the same pixels, the same
// quads, rectangles and clips, the same clear colour and window size) gets the pixels back instead of drawing
// it all again: the frozen pitch under a dialogue. Held by whoever draws the layer; see Renderer::beginLayer.
class FrameLayer {
  public:
    // Forgets the kept pixels: the next frame draws in full. Their memory stays for the next time the layer
    // keeps a frame (see Renderer::prepareLayerPixels).
    void reset() {
        commands_.clear();
        kept_ = false;
        sameFrames_ = 0;
    }
    // As reset(), and gives the pixels' memory back (another scene).
    void release() {
        reset();
        if (coming_.valid()) coming_.wait();
        coming_ = {};
        std::vector<std::uint8_t>().swap(pixels_);
    }
    bool kept() const { return kept_; }

  private:
    friend class Renderer;
    enum class Kind : std::uint8_t { Quad, Rect, Clip };
    struct Command {
        Kind kind;
        std::uint32_t index = 0;     // Quad: the texture slot
        std::uint64_t contents = 0;  // Quad: the texture's uploads and updates so far
        TextureDraw draw;            // Quad
        TextureRect source;          // Quad: clipped to the texture
        PixelRect rect;              // Rect, Clip
        Color color;                 // Rect
        bool operator==(const Command& other) const;
    };
    std::vector<Command> commands_;     // what the layer drew the last time
    std::vector<std::uint8_t> pixels_;  // the frame's pixels after it, once it has drawn the same twice
    std::future<std::vector<std::uint8_t>> coming_;  // memory for pixels_, being touched on a worker
    bool kept_ = false;
    int sameFrames_ = 0;  // frames running that drew what the last one drew (an upper layer)
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Textures take straight-alpha images and blend over what is below. An empty image gives no texture
    // (logged).
    TextureId upload(const Image& image);
    // The same, taking the image's pixels over: a back end that keeps pixels as they are keeps these, with no copy
    // (and no new memory).
    TextureId upload(Image&& image);
    // Replaces the texture's pixels (its size may change); false for a stale id or an empty image.
    bool update(TextureId texture, const Image& image);
    // Frees the texture; its id (and every copy) goes stale. A stale or empty id is ignored.
    void free(TextureId texture);
    bool isValid(TextureId texture) const;
    // {0, 0} for a stale id.
    TextureSize textureSize(TextureId texture) const;
    // How far in from its edges the texture is opaque everywhere (0: all of it), or -1 when that is not known
    // or not so. What lies wholly under an opaque inside need not be drawn.
    int opaqueInset(TextureId texture) const { return isValid(texture) ? opaqueInsetOf(texture.index) : -1; }
    std::size_t textureCount() const { return liveTextures_; }

    // Starts a frame: black everywhere, the view filled with the clear colour (its alpha ignored), and drawing
    // clipped to the view.
    virtual void beginFrame(Color clear) = 0;
    void drawTexture(const TextureDraw& draw);
    void drawTiled(const TiledDraw& draw);
    // A rectangle in pixels blended with the colour's alpha.
    void fillRect(const PixelRect& rect, Color color);
    // Limits drawing to a rectangle in pixels (within the view) until the next setClip; nullptr: the whole
    // view again. A scrolling text stays inside its window this way.
    void setClip(const PixelRect* rect);
    // Shows the frame; when keepLastFrame is on, copies it first for captureFrame().
    virtual void present() = 0;

    // From just after beginFrame(): draws are only noted from here to endLayer(), which then either puts back
    // the pixels the layer kept from a frame that drew exactly the same (true), or draws what was noted. A
    // layer that drew the same in two frames running keeps that frame's pixels (a back end that cannot read its
    // pixels back always draws). Costs a whole-frame copy when it keeps or puts back, nothing else.
    void beginLayer();
    bool endLayer(FrameLayer& layer);
    // Two layers noted in one go: what is noted before splitLayer() is the lower one, the rest the upper one,
    // whose pixels hold the lower one's under it. When both draw as they kept, the upper one's pixels alone are
    // put back (one whole-frame copy for both: a dialogue over the frozen pitch).
    struct LayersKept {
        bool lower = false, upper = false;
    };
    void splitLayer();
    LayersKept endLayers(FrameLayer& lower, FrameLayer& upper);

    // Copying a frame costs a few milliseconds at 1080 x 1920, so it is done only while this is on
    // (screenshots, tests). Off by default.
    void setKeepLastFrame(bool keep) { keepLastFrame_ = keep; }
    bool keepsLastFrame() const { return keepLastFrame_; }
    // The last presented frame, the whole window in pixels including the bars, opaque; valid until the next
    // present. Empty when keepLastFrame was off then.
    const Image& captureFrame() const;

    // True when present() waits for the display's refresh; otherwise the frame loop paces itself.
    virtual bool hasVsync() const = 0;
    // The back end's renderer: "software", "opengl", ...
    virtual const char* name() const = 0;

    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    // The letterboxed 9:16 view inside the window, in pixels.
    const PixelRect& viewport() const { return viewport_; }
    // Goes up by one each time the window's pixel size changes: pictures rasterised for the old size are
    // stale.
    int sizeGeneration() const { return sizeGeneration_; }
    // Quads and rectangles drawn since beginFrame().
    int drawCount() const { return drawCount_; }
    // A rectangle in whole pixels that something opaque drawn later in the frame covers entirely (an opaque
    // card over the moving menu): a back end may leave out what would land there until the next call (nullptr:
    // nothing is covered). Only for what is drawn straight away, never inside a layer.
    void setCovered(const PixelRect* rect) { covered_ = rect ? *rect : PixelRect{}; }

    float pixelsPerWorldUnit(const Camera& camera) const {
        return korvalo::pixelsPerWorldUnit(camera, viewport_);
    }
    float pixelsPerCanvasUnit() const { return korvalo::pixelsPerCanvasUnit(viewport_); }
    Vec2 worldToPixel(const Camera& camera, Vec2 world) const {
        return korvalo::worldToPixel(camera, viewport_, world);
    }
    Vec2 pixelToWorld(const Camera& camera, Vec2 pixel) const {
        return korvalo::pixelToWorld(camera, viewport_, pixel);
    }
    Vec2 canvasToPixel(Vec2 canvas) const { return korvalo::canvasToPixel(viewport_, canvas); }
    Vec2 pixelToCanvas(Vec2 pixel) const { return korvalo::pixelToCanvas(viewport_, pixel); }

  protected:
    Renderer() = default;

    const PixelRect& covered() const { return covered_; }

    // Records the drawable size in pixels; a change recomputes the view and bumps the size generation.
    void setOutputSize(int width, int height);
    void resetDrawCount() { drawCount_ = 0; }
    // Frees every back-end texture; back ends call it from their destructor, while they can still free them.
    void freeAllTextures();

    // Back-end work for one texture slot (index >= 1), called with checked ids and non-empty images.
    virtual bool createTexture(std::uint32_t index, const Image& image) = 0;
    virtual bool createTextureFrom(std::uint32_t index, Image&& image) { return createTexture(index, image); }
    virtual bool updateTexture(std::uint32_t index, const Image& image, bool sizeChanged) = 0;
    virtual void destroyTexture(std::uint32_t index) = 0;
    virtual int opaqueInsetOf(std::uint32_t /*index*/) const { return -1; }
    // Draws a quad with a positive size and a source rectangle clipped to the texture.
    virtual void drawQuad(std::uint32_t index, const TextureDraw& draw, const TextureRect& source) = 0;
    virtual void drawRect(const PixelRect& rect, Color color) = 0;
    // Drawing from now on stays inside this rectangle (already within the view).
    virtual void applyClip(const PixelRect& rect) = 0;
    // Copies the whole frame drawn so far out or back in, for layers; false (the default) when the back end
    // cannot, or the size does not match.
    virtual bool savePixels(std::vector<std::uint8_t>& /*pixels*/) { return false; }
    virtual bool savesPixels() const { return false; }
    virtual bool restorePixels(const std::vector<std::uint8_t>& /*pixels*/) { return false; }
    // The clear colour of the frame begun last (layers compare it).
    void noteClear(Color clear) { clear_ = clear; }

    bool keepLastFrame_ = false;
    Image lastFrame_;
    bool lastFrameKept_ = false;  // lastFrame_ is the last presented frame (its memory is kept for the next)

  private:
    struct TextureSlot {
        std::uint32_t generation = 0;
        bool live = false;
        TextureSize size;
        std::uint64_t contents = 0;  // the upload or update that gave it its pixels
    };
    void emitQuad(std::uint32_t index, const TextureDraw& draw, const TextureRect& source);
    void emitRect(const PixelRect& rect, Color color);
    void emitClip(const PixelRect& rect);
    void replay(const std::vector<FrameLayer::Command>& commands, bool clipsOnly);
    void replay(const FrameLayer::Command* first, const FrameLayer::Command* last, bool clipsOnly);
    void prepareLayerPixels(FrameLayer& layer);
    bool keepLayerPixels(FrameLayer& layer);
    // The slot of a live texture, or null.
    const TextureSlot* slotOf(TextureId texture) const;
    // A new slot for an image of that size, filled by create(index); an empty id when it fails.
    template <class Create>
    TextureId makeTexture(const Image& image, Create create);

    std::vector<TextureSlot> slots_{1};  // slot 0 is never used, so that index 0 means "no texture"
    std::vector<std::uint32_t> freeSlots_;
    std::size_t liveTextures_ = 0;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    PixelRect viewport_;
    int sizeGeneration_ = 0;
    int drawCount_ = 0;
    std::uint64_t uploads_ = 0;
    // While a layer notes its draws: what it drew, with the clear colour and window size first.
    std::vector<FrameLayer::Command>* noting_ = nullptr;
    std::vector<FrameLayer::Command> noted_;
    PixelRect covered_;
    std::size_t split_ = 0;  // where the upper layer's commands start in noted_
    Color clear_;
};

}  // namespace korvalo
