#include "platform/draw/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <tuple>
#include <utility>

#include "platform/core/Log.h"

namespace korvalo {
namespace {

// The one texel at `at` (kept inside 0 .. size - 1), as a span from and to.
std::pair<int, int> oneTexel(int at, int size) {
    const int from = std::clamp(at, 0, std::max(size - 1, 0));
    return {from, from + 1};
}

bool wellFormed(const Image& image) {
    return !image.empty() && image.rgba.size() == static_cast<std::size_t>(image.width) * image.height * 4;
}

// The source rectangle clipped to the texture; empty when nothing of it lies inside.
TextureRect clippedSource(const std::optional<TextureRect>& source, TextureSize size) {
    if (!source) return {0, 0, size.width, size.height};
    const int left = std::max(source->x, 0);
    const int top = std::max(source->y, 0);
    const int right = std::min(source->x + source->w, size.width);
    const int bottom = std::min(source->y + source->h, size.height);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

// One run of whole or partial repeats along an axis: [start, end) in texture repeats, split at whole numbers.
struct TileSpan {
    float from, to;        // fractions of the quad, 0..1
    float texFrom, texTo;  // fractions of the texture within one repeat, 0..1
};

// At most kMaxTileRepeats + 1 spans (a partial repeat at each end), kept on the stack: a tiled sprite is drawn
// every frame.
struct TileSpans {
    std::array<TileSpan, kMaxTileRepeats + 1> spans;
    int count = 0;
    const TileSpan* begin() const { return spans.data(); }
    const TileSpan* end() const { return spans.data() + count; }
};

// scale: at most kMaxTileRepeats.
TileSpans tileSpans(float offset, float scale) {
    TileSpans out;
    const float start = offset - std::floor(offset);  // wrapping: only the fraction matters
    const float end = start + scale;
    for (int cell = 0; cell < static_cast<int>(std::ceil(end)) && out.count < kMaxTileRepeats + 1; ++cell) {
        const float lo = std::max(start, static_cast<float>(cell));
        const float hi = std::min(end, static_cast<float>(cell + 1));
        if (hi <= lo) continue;
        out.spans[static_cast<std::size_t>(out.count++)] = {(lo - start) / scale, (hi - start) / scale, lo - cell,
                                                            hi - cell};
    }
    return out;
}

}  // namespace

const Renderer::TextureSlot* Renderer::slotOf(TextureId texture) const {
    if (texture.index == 0 || texture.index >= slots_.size()) return nullptr;
    const TextureSlot& slot = slots_[texture.index];
    return slot.live && slot.generation == texture.generation ? &slot : nullptr;
}

template <class Create>
TextureId Renderer::makeTexture(const Image& image, Create create) {
    if (!wellFormed(image)) {
        logError("texture not made: the image is empty (" + std::to_string(image.width) + " x " +
                 std::to_string(image.height) + ")");
        return {};
    }
    std::uint32_t index = 0;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    const TextureSize size{image.width, image.height};
    if (!create(index)) {
        freeSlots_.push_back(index);
        return {};
    }
    TextureSlot& slot = slots_[index];
    slot.live = true;
    slot.size = size;
    slot.contents = ++uploads_;
    ++liveTextures_;
    return {index, slot.generation};
}

TextureId Renderer::upload(const Image& image) {
    return makeTexture(image, [&](std::uint32_t index) { return createTexture(index, image); });
}

TextureId Renderer::upload(Image&& image) {
    return makeTexture(image, [&](std::uint32_t index) { return createTextureFrom(index, std::move(image)); });
}

bool Renderer::update(TextureId texture, const Image& image) {
    if (!slotOf(texture) || !wellFormed(image)) return false;
    TextureSlot& slot = slots_[texture.index];
    const bool sizeChanged = slot.size.width != image.width || slot.size.height != image.height;
    slot.contents = ++uploads_;
    if (!updateTexture(texture.index, image, sizeChanged)) return false;
    slot.size = {image.width, image.height};
    return true;
}

void Renderer::free(TextureId texture) {
    if (!slotOf(texture)) return;
    destroyTexture(texture.index);
    TextureSlot& slot = slots_[texture.index];
    slot.live = false;
    ++slot.generation;
    freeSlots_.push_back(texture.index);
    --liveTextures_;
}

void Renderer::freeAllTextures() {
    for (std::uint32_t index = 1; index < slots_.size(); ++index) {
        if (slots_[index].live) free({index, slots_[index].generation});
    }
}

bool Renderer::isValid(TextureId texture) const { return slotOf(texture) != nullptr; }

TextureSize Renderer::textureSize(TextureId texture) const {
    const TextureSlot* slot = slotOf(texture);
    return slot ? slot->size : TextureSize{};
}

void Renderer::drawTexture(const TextureDraw& draw) {
    const TextureSlot* slot = slotOf(draw.texture);
    if (!slot || !(draw.size.x > 0) || !(draw.size.y > 0)) return;
    const TextureRect source = clippedSource(draw.source, slot->size);
    if (source.w <= 0 || source.h <= 0) return;
    ++drawCount_;
    emitQuad(draw.texture.index, draw, source);
}

void Renderer::drawTiled(const TiledDraw& draw) {
    const TextureSlot* slot = slotOf(draw.texture);
    if (!slot || !(draw.size.x > 0) || !(draw.size.y > 0) || !(draw.scale.x != 0) || !(draw.scale.y != 0))
        return;
    // A texture running backwards is the same tiling running forwards from the far end, mirrored: at fraction
    // f the texture shows at offset - f k, which is (offset - k) + (1 - f) k.
    bool mirrorX = draw.flipX, mirrorY = draw.flipY;
    Vec2 offset = draw.offset, scale = draw.scale;
    if (scale.x < 0) {
        scale.x = -scale.x;
        offset.x -= scale.x;
        mirrorX = !mirrorX;
    }
    if (scale.y < 0) {
        scale.y = -scale.y;
        offset.y -= scale.y;
        mirrorY = !mirrorY;
    }
    const auto repeats = [](float s) { return std::min(s, static_cast<float>(kMaxTileRepeats)); };
    const TileSpans across = tileSpans(offset.x, repeats(scale.x));
    const TileSpans up = tileSpans(offset.y, repeats(scale.y));
    const float turn = draw.angle * kDegToRad;
    const float c = std::cos(turn), s = std::sin(turn);
    const int tw = slot->size.width, th = slot->size.height;

    TextureDraw piece;
    piece.texture = draw.texture;
    // Upside down is mirrored left to right and turned half round.
    piece.flipX = mirrorX != mirrorY;
    piece.angle = draw.angle + (mirrorY ? 180.0f : 0.0f);
    piece.tint = draw.tint;
    piece.blend = draw.blend;
    // The pixel edge at fraction f across (from the quad's left edge) or up (from its bottom edge).
    const float left = draw.centre.x - draw.size.x * 0.5f, top = draw.centre.y - draw.size.y * 0.5f;
    const auto snappedX = [&](float f) { return std::round(left + (mirrorX ? 1 - f : f) * draw.size.x); };
    const auto snappedY = [&](float f) { return std::round(top + (mirrorY ? f : 1 - f) * draw.size.y); };
    for (const TileSpan& v : up) {
        // Texture rows run top to bottom while v runs bottom to top.
        int rowTop = static_cast<int>(std::lround((1 - v.texTo) * th));
        int rowBottom = static_cast<int>(std::lround((1 - v.texFrom) * th));
        // A sliver thinner than a texel still covers its pixels: it shows the nearest texel.
        if (rowBottom <= rowTop) std::tie(rowTop, rowBottom) = oneTexel(rowTop, th);
        for (const TileSpan& u : across) {
            int colLeft = static_cast<int>(std::lround(u.texFrom * tw));
            int colRight = static_cast<int>(std::lround(u.texTo * tw));
            if (colRight <= colLeft) std::tie(colLeft, colRight) = oneTexel(colLeft, tw);
            // The piece's centre relative to the quad's centre before turning, in pixels (y down); each piece
            // then turns about the quad's centre, which is the same as turning it about its own centre after
            // moving that centre round.
            float lx = ((u.from + u.to) * 0.5f - 0.5f) * draw.size.x;
            float ly = (0.5f - (v.from + v.to) * 0.5f) * draw.size.y;
            if (mirrorX) lx = -lx;
            if (mirrorY) ly = -ly;
            piece.centre = {draw.centre.x + lx * c + ly * s, draw.centre.y - lx * s + ly * c};
            piece.size = {(u.to - u.from) * draw.size.x, (v.to - v.from) * draw.size.y};
            if (draw.angle == 0) {
                // Unturned pieces lie on whole pixels, neighbours sharing each edge: a back end that rounds
                // every rectangle on its own would leave a seam of one pixel between two repeats.
                const float x0 = snappedX(u.from), x1 = snappedX(u.to), y0 = snappedY(v.from), y1 = snappedY(v.to);
                if (x0 == x1 || y0 == y1) continue;
                piece.centre = {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
                piece.size = {std::fabs(x1 - x0), std::fabs(y1 - y0)};
            }
            piece.source = TextureRect{colLeft, rowTop, colRight - colLeft, rowBottom - rowTop};
            drawTexture(piece);
        }
    }
}

void Renderer::fillRect(const PixelRect& rect, Color color) {
    if (!(rect.w > 0) || !(rect.h > 0) || !(color.a > 0)) return;
    ++drawCount_;
    emitRect(rect, color);
}

void Renderer::setClip(const PixelRect* rect) {
    PixelRect clip = viewport_;
    if (rect) {
        float left = std::max(clip.x, rect->x), top = std::max(clip.y, rect->y);
        float right = std::min(clip.x + clip.w, rect->x + rect->w);
        float bottom = std::min(clip.y + clip.h, rect->y + rect->h);
        clip = {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
    }
    emitClip(clip);
}

const Image& Renderer::captureFrame() const {
    static const Image none;
    return lastFrameKept_ ? lastFrame_ : none;
}

bool FrameLayer::Command::operator==(const Command& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
        case Kind::Quad:
            return index == o.index && contents == o.contents && draw.texture == o.draw.texture &&
                   draw.centre == o.draw.centre && draw.size == o.draw.size && draw.angle == o.draw.angle &&
                   draw.tint == o.draw.tint && draw.flipX == o.draw.flipX && draw.blend == o.draw.blend &&
                   source == o.source;
        case Kind::Rect:
            return rect == o.rect && color == o.color;
        case Kind::Clip:
            return rect == o.rect;
    }
    return false;
}

void Renderer::emitQuad(std::uint32_t index, const TextureDraw& draw, const TextureRect& source) {
    if (!noting_) {
        drawQuad(index, draw, source);
        return;
    }
    FrameLayer::Command& c = noting_->emplace_back();
    c.kind = FrameLayer::Kind::Quad;
    c.index = index;
    c.contents = slots_[index].contents;
    c.draw = draw;
    c.draw.source.reset();
    c.source = source;
}

void Renderer::emitRect(const PixelRect& rect, Color color) {
    if (!noting_) {
        drawRect(rect, color);
        return;
    }
    FrameLayer::Command& c = noting_->emplace_back();
    c.kind = FrameLayer::Kind::Rect;
    c.rect = rect;
    c.color = color;
}

void Renderer::emitClip(const PixelRect& rect) {
    if (!noting_) {
        applyClip(rect);
        return;
    }
    FrameLayer::Command& c = noting_->emplace_back();
    c.kind = FrameLayer::Kind::Clip;
    c.rect = rect;
}

void Renderer::replay(const std::vector<FrameLayer::Command>& commands, bool clipsOnly) {
    // The first command is the frame's start, no draw.
    if (commands.size() > 1) replay(commands.data() + 1, commands.data() + commands.size(), clipsOnly);
}

void Renderer::replay(const FrameLayer::Command* first, const FrameLayer::Command* last, bool clipsOnly) {
    for (; first != last; ++first) {
        const FrameLayer::Command& c = *first;
        switch (c.kind) {
            case FrameLayer::Kind::Quad:
                if (!clipsOnly) drawQuad(c.index, c.draw, c.source);
                break;
            case FrameLayer::Kind::Rect:
                if (!clipsOnly) drawRect(c.rect, c.color);
                break;
            case FrameLayer::Kind::Clip:
                applyClip(c.rect);
                break;
        }
    }
}

void Renderer::beginLayer() {
    noted_.clear();
    // The frame's start belongs to the layer: its clear colour and size, as a rectangle that is never drawn.
    FrameLayer::Command& start = noted_.emplace_back();
    start.kind = FrameLayer::Kind::Rect;
    start.rect = {static_cast<float>(pixelWidth_), static_cast<float>(pixelHeight_),
                  static_cast<float>(sizeGeneration_), 0};
    start.color = clear_;
    noting_ = &noted_;
}

bool Renderer::endLayer(FrameLayer& layer) {
    if (noting_ != &noted_) return false;
    noting_ = nullptr;
    const bool same = noted_ == layer.commands_;
    if (same && layer.kept_ && restorePixels(layer.pixels_)) {
        // The clips as drawing the layer would have left them.
        replay(noted_, true);
        return true;
    }
    replay(noted_, false);
    prepareLayerPixels(layer);
    if (same) {
        // The second frame running that drew the same: the next one takes these pixels.
        layer.kept_ = keepLayerPixels(layer);
    } else {
        layer.kept_ = false;
        layer.commands_.swap(noted_);
    }
    return false;
}

// New memory costs its page faults where it is first touched: 8 MiB at 1080 x 1920 took 5 to 8 ms here, a copy
// into memory already touched 1 ms. A layer's pixels are therefore made on a worker from the first frame it
// draws in full, and the frame that keeps them (the second at the soonest) takes them from there; they then
// stay with the layer until it is released.
void Renderer::prepareLayerPixels(FrameLayer& layer) {
    const std::size_t bytes = static_cast<std::size_t>(pixelWidth_) * static_cast<std::size_t>(pixelHeight_) * 4;
    if (!savesPixels() || layer.pixels_.size() == bytes || layer.coming_.valid()) return;
    try {
        layer.coming_ = std::async(std::launch::async, [bytes] { return std::vector<std::uint8_t>(bytes); });
    } catch (const std::exception&) {
        // No thread to be had: the frame that keeps the pixels makes them itself.
    }
}

bool Renderer::keepLayerPixels(FrameLayer& layer) {
    if (layer.coming_.valid()) {
        try {
            layer.pixels_ = layer.coming_.get();
        } catch (const std::exception&) {
            // Out of memory on the worker: savePixels tries again here.
        }
    }
    return savePixels(layer.pixels_);
}

void Renderer::splitLayer() {
    if (noting_ == &noted_) split_ = noted_.size();
}

// Frames running an upper layer draws the same before its pixels are kept (a fifth of a second).
constexpr int kUpperLayerSettles = 12;

Renderer::LayersKept Renderer::endLayers(FrameLayer& lower, FrameLayer& upper) {
    LayersKept kept;
    if (noting_ != &noted_) return kept;
    noting_ = nullptr;
    const FrameLayer::Command* begin = noted_.data();
    const FrameLayer::Command* split = begin + std::min(split_, noted_.size());
    const FrameLayer::Command* end = begin + noted_.size();
    const bool lowerSame = std::equal(begin, split, lower.commands_.data(),
                                      lower.commands_.data() + lower.commands_.size());
    const bool upperSame = std::equal(split, end, upper.commands_.data(),
                                      upper.commands_.data() + upper.commands_.size());
    if (lowerSame && lower.kept_ && upperSame && upper.kept_ && restorePixels(upper.pixels_)) {
        replay(noted_, true);
        kept.lower = kept.upper = true;
        return kept;
    }
    if (lowerSame && lower.kept_ && restorePixels(lower.pixels_)) {
        kept.lower = true;
        replay(begin + 1, split, true);
        replay(split, end, false);
        // Over the lower layer's kept pixels: a panel that drew the same for a few frames running keeps them (one
        // that changes every other frame, a counter or a blinking light, would pay for a copy never put back).
        if (upperSame) {
            if (++upper.sameFrames_ >= kUpperLayerSettles) upper.kept_ = keepLayerPixels(upper);
        } else {
            upper.kept_ = false;
            upper.sameFrames_ = 0;
            upper.commands_.assign(split, end);
        }
        return kept;
    }
    replay(begin + 1, split, false);
    prepareLayerPixels(lower);
    prepareLayerPixels(upper);
    if (lowerSame) {
        lower.kept_ = keepLayerPixels(lower);
    } else {
        lower.kept_ = false;
        lower.commands_.assign(begin, split);
    }
    replay(split, end, false);
    // Over pixels drawn anew, which the next frame may not put back the same: nothing of it is kept yet.
    upper.kept_ = false;
    upper.sameFrames_ = 0;
    upper.commands_.assign(split, end);
    return kept;
}

void Renderer::setOutputSize(int width, int height) {
    if (width == pixelWidth_ && height == pixelHeight_) return;
    pixelWidth_ = width;
    pixelHeight_ = height;
    viewport_ = letterboxViewport(width, height);
    ++sizeGeneration_;
}

}  // namespace korvalo
