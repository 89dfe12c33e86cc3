#include "platform/draw/Svg.h"

#include <cairo.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/core/Memory.h"
#include "platform/core/SharedLibrary.h"

namespace korvalo {
namespace {

// librsvg and cairo, with glib and some forty libraries behind them, are loaded the first time a picture is
// drawn rather than when the game starts: a start whose pictures all come from the raster cache never loads
// them, which halves the time to the first frame. Their headers give the types; the calls go through here.
struct SvgLibrary {
    decltype(&rsvg_handle_new_from_file) handleNewFromFile = nullptr;
    decltype(&rsvg_handle_render_document) renderDocument = nullptr;
    decltype(&rsvg_handle_get_intrinsic_size_in_pixels) intrinsicSizeInPixels = nullptr;
    decltype(&rsvg_handle_get_intrinsic_dimensions) intrinsicDimensions = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
    decltype(&cairo_image_surface_create_for_data) imageSurfaceCreateForData = nullptr;
    decltype(&cairo_format_stride_for_width) formatStrideForWidth = nullptr;
    decltype(&cairo_create) create = nullptr;
    decltype(&cairo_destroy) destroy = nullptr;
    decltype(&cairo_surface_status) surfaceStatus = nullptr;
    decltype(&cairo_status_to_string) statusToString = nullptr;
    decltype(&cairo_surface_flush) surfaceFlush = nullptr;
    decltype(&cairo_surface_destroy) surfaceDestroy = nullptr;
    std::string problem;  // why the libraries are not there; empty when they are
};

const SvgLibrary& svgLibrary() {
    static SvgLibrary lib;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        void* rsvg = dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_LOCAL);
        void* cairo = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!rsvg || !cairo) {
            lib.problem = std::string("the SVG library cannot be loaded: ") + dlerror();
            return;
        }
        // glib's functions come with librsvg, which depends on it.
        const bool all = bindSymbol(rsvg, "rsvg_handle_new_from_file", lib.handleNewFromFile) &&
                         bindSymbol(rsvg, "rsvg_handle_render_document", lib.renderDocument) &&
                         bindSymbol(rsvg, "rsvg_handle_get_intrinsic_size_in_pixels",
                                    lib.intrinsicSizeInPixels) &&
                         bindSymbol(rsvg, "rsvg_handle_get_intrinsic_dimensions", lib.intrinsicDimensions) &&
                         bindSymbol(rsvg, "g_object_unref", lib.objectUnref) &&
                         bindSymbol(rsvg, "g_error_free", lib.errorFree) &&
                         bindSymbol(cairo, "cairo_image_surface_create_for_data", lib.imageSurfaceCreateForData) &&
                         bindSymbol(cairo, "cairo_format_stride_for_width", lib.formatStrideForWidth) &&
                         bindSymbol(cairo, "cairo_create", lib.create) &&
                         bindSymbol(cairo, "cairo_destroy", lib.destroy) &&
                         bindSymbol(cairo, "cairo_surface_status", lib.surfaceStatus) &&
                         bindSymbol(cairo, "cairo_status_to_string", lib.statusToString) &&
                         bindSymbol(cairo, "cairo_surface_flush", lib.surfaceFlush) &&
                         bindSymbol(cairo, "cairo_surface_destroy", lib.surfaceDestroy);
        if (!all) lib.problem = "the SVG library lacks a function the game uses (librsvg 2.52 or later is needed)";
    });
    return lib;
}

// Takes over a GError: its message, then frees it.
std::string takeMessage(GError* gerror, const char* fallback) {
    if (!gerror) return fallback;
    std::string message = gerror->message ? gerror->message : fallback;
    svgLibrary().errorFree(gerror);
    return message;
}

// The document's handle, which the caller unrefs.
Loaded<RsvgHandle*> openSvg(const std::string& path) {
    const SvgLibrary& lib = svgLibrary();
    if (!lib.problem.empty()) return LoadFailure{lib.problem};
    GError* gerror = nullptr;
    RsvgHandle* handle = lib.handleNewFromFile(path.c_str(), &gerror);
    if (!handle) return LoadFailure{takeMessage(gerror, "not a readable SVG file")};
    return handle;
}

// cairo keeps ARGB32 premultiplied in native-endian words; the image wants straight RGBA bytes. Rounding to
// the nearest value keeps a 50% red fill at 255 instead of 254. cairo draws straight into the image's own
// pixels, which are turned over in place, pixel by pixel (a word read, then its four bytes written), so a
// picture never lies in memory twice while it is made.
void unpremultiplyInPlace(Image& image) {
    std::uint8_t* out = image.rgba.data();
    const std::size_t count = image.rgba.size() / 4;
    for (std::size_t i = 0; i < count; ++i, out += 4) {
        std::uint32_t argb = 0;
        std::memcpy(&argb, out, sizeof argb);
        const std::uint32_t a = argb >> 24;
        if (a == 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            continue;
        }
        const auto straight = [a](std::uint32_t c) {
            return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
        };
        out[0] = straight((argb >> 16) & 0xff);
        out[1] = straight((argb >> 8) & 0xff);
        out[2] = straight(argb & 0xff);
        out[3] = static_cast<std::uint8_t>(a);
    }
}

}  // namespace

Loaded<Image> rasteriseSvg(const std::string& path, int width, int height) {
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) {
        return LoadFailure{"size " + std::to_string(width) + " x " + std::to_string(height) + " is outside 1.." +
                           std::to_string(kMaxPictureSide) + " pixels"};
    }
    const Loaded<RsvgHandle*> opened = openSvg(path);
    if (!opened) return LoadFailure{opened.error};
    RsvgHandle* handle = *opened;
    const SvgLibrary& lib = svgLibrary();

    // Starts transparent (all zeros), as cairo's own surfaces do.
    Image drawn(width, height);
    if (lib.formatStrideForWidth(CAIRO_FORMAT_ARGB32, width) != width * 4) {
        lib.objectUnref(handle);
        return LoadFailure{"no pixel layout for a width of " + std::to_string(width)};
    }
    cairo_surface_t* surface =
        lib.imageSurfaceCreateForData(drawn.rgba.data(), CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = lib.create(surface);
    const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    GError* gerror = nullptr;
    const bool rendered = lib.renderDocument(handle, cr, &viewport, &gerror);
    lib.destroy(cr);
    lib.objectUnref(handle);

    std::string problem;
    if (!rendered) {
        problem = takeMessage(gerror, "the document could not be rendered");
    } else if (lib.surfaceStatus(surface) != CAIRO_STATUS_SUCCESS) {
        problem = lib.statusToString(lib.surfaceStatus(surface));
    } else {
        lib.surfaceFlush(surface);
    }
    lib.surfaceDestroy(surface);
    if (!problem.empty()) return LoadFailure{problem};
    unpremultiplyInPlace(drawn);
    return drawn;
}

Loaded<Vec2> readSvgSize(const std::string& path) {
    const Loaded<RsvgHandle*> opened = openSvg(path);
    if (!opened) return LoadFailure{opened.error};
    RsvgHandle* handle = *opened;
    const SvgLibrary& lib = svgLibrary();
    double w = 0, h = 0;
    bool known = lib.intrinsicSizeInPixels(handle, &w, &h);
    if (!known) {
        // Width and height in percent (or absent) leave only the viewBox to go by.
        gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
        RsvgLength lw, lh;
        RsvgRectangle viewBox{};
        lib.intrinsicDimensions(handle, &hasWidth, &lw, &hasHeight, &lh, &hasViewBox, &viewBox);
        if (hasViewBox) {
            w = viewBox.width;
            h = viewBox.height;
            known = true;
        }
    }
    lib.objectUnref(handle);
    if (!known || w <= 0 || h <= 0) return LoadFailure{"the document has neither a size nor a viewBox"};
    return Vec2{static_cast<float>(w), static_cast<float>(h)};
}

Image placeholderImage(int width, int height) {
    Image image(std::max(width, 0), std::max(height, 0));
    const int cell = std::max(1, std::min(image.width, image.height) / 8);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            const bool magenta = ((x / cell) + (y / cell)) % 2 == 0;
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    return image;
}

struct PictureCache::Slot {
    std::once_flag filled;
    std::atomic<bool> started{false};  // a thread is filling it or has filled it
    std::atomic<bool> done{false};
    Image image;
};

PictureCache::PictureCache(int workers, std::string diskFolder) : disk_(std::move(diskFolder)) {
    if (workers <= 0) {
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        workers = std::clamp(cores - 1, 1, 4);
    }
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { workerLoop(); });
}

PictureCache::~PictureCache() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    workAvailable_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

std::shared_ptr<PictureCache::Slot> PictureCache::slotLocked(const std::string& path, int width, int height) {
    std::shared_ptr<Slot>& slot = slots_[Key{path, width, height}];
    if (!slot) slot = std::make_shared<Slot>();
    return slot;
}

void PictureCache::fill(Slot& slot, const std::string& path, int width, int height) {
    std::call_once(slot.filled, [&] {
        slot.started = true;
        struct MarkDone {
            std::atomic<bool>& done;
            ~MarkDone() { done = true; }
        } markDone{slot.done};
        const std::uint64_t key = RasterCache::keyOf(path, width, height);
        Loaded<Image> kept = disk_.load(path, width, height, key);
        if (kept) {
            slot.image = std::move(*kept);
            return;
        }
        if (!kept.error.empty()) logInfo("Pictures: " + kept.error + "; drawing it again");
        ++rasterised_;
        Loaded<Image> drawn = rasteriseSvg(path, width, height);
        if (drawn) {
            slot.image = std::move(*drawn);
            disk_.store(path, width, height, key, slot.image);
            return;
        }
        slot.image =
            placeholderImage(std::clamp(width, 1, kMaxPictureSide), std::clamp(height, 1, kMaxPictureSide));
        std::string message = "picture '" + path + "' cannot be drawn (" + drawn.error + "); showing a placeholder";
        bool first = false;
        {
            std::lock_guard lock(mutex_);
            first = loggedProblems_.insert(message).second;
        }
        if (first) logError(message);
    });
}

std::shared_ptr<PictureCache::Slot> PictureCache::filledSlot(const std::string& path, int width, int height) {
    std::unique_lock lock(mutex_);
    std::shared_ptr<Slot> slot = slotLocked(path, width, height);
    // A picture that a worker is making right now: the queued ones are made here meanwhile, rather than this
    // thread waiting idle for it (on a busy machine a worker may not run again for milliseconds).
    while (slot->started && !slot->done && !stopping_ && runOneQueued(lock)) {
    }
    lock.unlock();
    fill(*slot, path, width, height);
    return slot;
}

const Image& PictureCache::get(const std::string& path, int width, int height) {
    return filledSlot(path, width, height)->image;
}

void PictureCache::prefetch(std::vector<Request> requests) {
    {
        std::lock_guard lock(mutex_);
        for (Request& request : requests) queue_.push_back(std::move(request));
    }
    workAvailable_.notify_all();
}

void PictureCache::waitForPrefetch() {
    std::unique_lock lock(mutex_);
    workDone_.wait(lock, [this] { return queue_.empty() && active_ == 0; });
}

int PictureCache::pendingPrefetches() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(queue_.size()) + active_;
}

bool PictureCache::ready(const std::string& path, int width, int height) const {
    std::lock_guard lock(mutex_);
    const auto found = slots_.find(Key{path, width, height});
    return found != slots_.end() && found->second->done.load();
}

void PictureCache::clear() {
    {
        std::lock_guard lock(mutex_);
        slots_.clear();
        queue_.clear();
    }
    workDone_.notify_all();
}

Image PictureCache::take(const std::string& path, int width, int height) {
    std::shared_ptr<Slot> slot = filledSlot(path, width, height);
    std::lock_guard lock(mutex_);
    slots_.erase(Key{path, width, height});
    return std::move(slot->image);
}

void PictureCache::forget(const std::string& path, int width, int height) {
    std::lock_guard lock(mutex_);
    slots_.erase(Key{path, width, height});
}

std::size_t PictureCache::size() const {
    std::lock_guard lock(mutex_);
    return slots_.size();
}

void PictureCache::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        workAvailable_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        runOneQueued(lock);
    }
}

bool PictureCache::runOneQueued(std::unique_lock<std::mutex>& lock) {
    if (queue_.empty()) return false;
    Request request = std::move(queue_.front());
    queue_.pop_front();
    // Holding the slot keeps it alive until it is filled, even if clear() drops it meanwhile.
    std::shared_ptr<Slot> slot = slotLocked(request.path, request.width, request.height);
    ++active_;
    lock.unlock();
    fill(*slot, request.path, request.width, request.height);
    lock.lock();
    --active_;
    if (queue_.empty() && active_ == 0) {
        workDone_.notify_all();
        // A batch that drew pictures leaves the SVG library's scratch memory free on these threads.
        if (const int drawn = rasterised_.load(); drawn != rasterisedAtLastRelease_) {
            rasterisedAtLastRelease_ = drawn;
            lock.unlock();
            releaseFreeMemory();
            lock.lock();
        }
    }
    return true;
}

}  // namespace korvalo
