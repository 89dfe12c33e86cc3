// The headless back end: the same bookkeeping as a real window (textures, view, size generation, draw counts)
// with nothing drawn, for tests, replays, bots and benchmarks.
#include "platform/draw/Window.h"

namespace korvalo {
namespace {

// Leaves the texture and draw bookkeeping to Renderer and fills in the drawing hooks with stubs
// that do nothing or report success.
class HeadlessRenderer final : public Renderer {
  public:
    HeadlessRenderer(int width, int height) { setOutputSize(width, height); }
    // Called here and not left to the base destructor, because by then virtual calls no longer
    // reach this class's overrides.
    ~HeadlessRenderer() override { freeAllTextures(); }

    void resize(int width, int height) { setOutputSize(width, height); }

    // Restarts the count, so that it covers one frame; the clear colour is ignored.
    void beginFrame(Color) override { resetDrawCount(); }
    void present() override {}
    bool hasVsync() const override { return false; }
    const char* name() const override { return "headless"; }

  protected:
    // Reports success without looking at the pixels, so a caller goes on as if the texture
    // existed.
    bool createTexture(std::uint32_t, const Image&) override { return true; }
    bool updateTexture(std::uint32_t, const Image&, bool) override { return true; }
    void destroyTexture(std::uint32_t) override {}
    void drawQuad(std::uint32_t, const TextureDraw&, const TextureRect&) override {}
    void drawRect(const PixelRect&, Color) override {}
    void applyClip(const PixelRect&) override {}
};

// Owns its renderer by value, so the two share one lifetime and a reference from renderer() must
// not outlive the window.
class HeadlessWindow final : public Window {
  public:
    HeadlessWindow(int width, int height, bool fullscreen) : renderer_(width, height) {
        // Set in the body because an inherited member cannot appear in the initialiser list.
        fullscreen_ = fullscreen;
    }

    Renderer& renderer() override { return renderer_; }
    void pollEvents(const EventHandler&) override {}
    // Only the flag flips; the output size stays as it was.
    void toggleFullscreen() override { fullscreen_ = !fullscreen_; }
    void setIcon(const Image&) override {}
    void setSize(int width, int height) override {
        // A size with a zero or negative side is ignored and the previous one stays.
        if (width > 0 && height > 0) renderer_.resize(width, height);
    }
    Vec2 pointToPixel(Vec2 point) const override { return point; }
    bool isHeadless() const override { return true; }

  private:
    HeadlessRenderer renderer_;
};

}  // namespace

std::unique_ptr<Window> openHeadlessWindow(const WindowSettings& settings) {
    // Both sides must be positive for either to count: 800 x 0 opens at the full canvas size, not
    // at 800 wide.
    const bool sized = settings.width > 0 && settings.height > 0;
    return std::make_unique<HeadlessWindow>(sized ? settings.width : static_cast<int>(kCanvasWidth),
                                            sized ? settings.height : static_cast<int>(kCanvasHeight),
                                            settings.fullscreen);
}

}  // namespace korvalo
