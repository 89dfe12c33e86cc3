/*
 * Keeps rasterised pictures on disk between runs, one file per SVG path and pixel size, each a
 * fixed header followed by raw RGBA bytes. A caller takes a key from keyOf, tries load with it
 * and, after a miss, rasterises the picture and hands it to store under the same key. The key
 * covers the SVG's contents, so an edited picture reads as stale and its next store replaces the
 * old file. A load also refreshes the file's time, which trim uses to drop the longest unused
 * entries first.
 */
#include "platform/draw/RasterCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/CacheTemporaries.h"
#include "platform/core/FileIo.h"
#include "platform/core/Hash.h"
#include "platform/core/Log.h"

namespace korvalo {
namespace {

// Raised whenever the rasteriser draws a picture differently, so that older entries read as stale.
constexpr std::uint64_t kRasterVersion = 1;
// All eight bytes, the closing zero included, are written by store and compared by load, so both
// must use the full array size.
constexpr char kPictureMagic[8] = {'K', 'V', '2', 'P', 'I', 'C', '1', '\0'};

// Written and read as raw memory, in the machine's own byte order. The fields add up to 32 bytes
// without padding; a change to them makes existing files unreadable to load.
struct PictureHeader {
    char magic[8];
    std::uint64_t key;
    std::uint32_t width;
    std::uint32_t height;
    std::uint64_t checksum;
};
static_assert(sizeof(PictureHeader) == 32, "the header is written as it lies in memory");

// Covers the pixels only; load compares the header's other fields one by one.
std::uint64_t checksumOf(const Image& image) { return hashBytes(image.rgba.data(), image.rgba.size(), 0); }

}  // namespace

// Reads the whole SVG on each call. The result 0 means the file could not be opened, and load and
// store both refuse that key.
std::uint64_t RasterCache::keyOf(const std::string& svgPath, int width, int height) {
    std::ifstream in(svgPath, std::ios::binary);
    if (!in) return 0;
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    // Width fills the upper 32 bits and height the lower, so 256 x 128 and 128 x 256 give
    // different keys.
    const std::uint64_t size = (static_cast<std::uint64_t>(width) << 32) ^ static_cast<std::uint32_t>(height);
    return hashBytes(text.data(), text.size(), kRasterVersion * 0x9E3779B97F4A7C15ull ^ size);
}

// If no folder is given and there is no cache folder either, folder_ stays empty, which makes load
// and store decline at once.
RasterCache::RasterCache(std::string folder, std::uint64_t maxBytes) : maxBytes_(maxBytes) {
    if (folder.empty()) {
        const std::string root = cacheFolder();
        if (!root.empty()) folder = (std::filesystem::path(root) / "pictures").string();
    }
    folder_ = std::move(folder);
    removeLeftoverTemporaries(folder_, ".rgba");
}

// The key is left out of the name on purpose of replacement: a new version of an SVG at the same
// size overwrites its old entry instead of adding a file.
std::string RasterCache::entryPath(const std::string& svgPath, int width, int height) const {
    // The file's own name for a reader of the folder, and a hash of its whole path against name clashes.
    const std::string stem = std::filesystem::path(svgPath).stem().string();
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "-%08x-%dx%d.rgba",
                  static_cast<unsigned>(hashBytes(svgPath.data(), svgPath.size(), 7) & 0xffffffffu), width, height);
    return (std::filesystem::path(folder_) / (stem + suffix)).string();
}

// An empty LoadFailure is an ordinary miss (no entry, a stale one or unusable arguments); one with
// text means that a file was there but damaged.
Loaded<Image> RasterCache::load(const std::string& svgPath, int width, int height, std::uint64_t key) const {
    if (folder_.empty() || width <= 0 || height <= 0 || key == 0) return LoadFailure{};
    const std::string path = entryPath(svgPath, width, height);
    // O_NOFOLLOW refuses a symbolic link in the entry's place, and O_NONBLOCK keeps the open from
    // waiting on a pipe, which the file type check below then turns away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return LoadFailure{};
    // The exact file size is known beforehand: a 64 x 64 picture takes 16384 bytes of pixels plus
    // the 32 of the header. Checking it first avoids allocating an image for a file that cannot
    // match.
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    PictureHeader header{};
    struct stat info {};
    const char* damage = nullptr;
    bool stale = false;
    Image read;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        damage = "not a readable file";
    } else if (static_cast<std::uint64_t>(info.st_size) != sizeof(PictureHeader) + pixels ||
               !readFully(fd, &header, sizeof header)) {
        damage = "wrong size";
    } else if (std::memcmp(header.magic, kPictureMagic, sizeof kPictureMagic) != 0) {
        damage = "wrong header";
    } else if (header.key != key || header.width != static_cast<std::uint32_t>(width) ||
               header.height != static_cast<std::uint32_t>(height)) {
        stale = true;  // drawn from another version of the file: not damaged
    } else {
        read = Image(width, height);
        if (!readFully(fd, read.rgba.data(), pixels)) damage = "truncated";
        else if (checksumOf(read) != header.checksum) damage = "bad checksum";
    }
    ::close(fd);
    // Reported only after the descriptor is closed, which is why the checks above record their
    // outcome instead of returning.
    if (damage) return LoadFailure{"kept picture " + path + " is damaged (" + damage + ")"};
    if (stale) return LoadFailure{};
    // Used now: the folder's trimming keeps it.
    ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
    return read;
}

bool RasterCache::store(const std::string& svgPath, int width, int height, std::uint64_t key, const Image& image) {
    if (folder_.empty() || image.width != width || image.height != height || image.empty() || key == 0) return false;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    const std::string path = entryPath(svgPath, width, height);
    // The entry is written under a temporary name and renamed when complete, so a reader of the
    // final path finds the old file or the whole new one. O_EXCL makes the open fail if the
    // temporary already exists.
    const std::string temporary = cacheTemporaryName(path);
    const int fd = error ? -1 : ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    if (ok) {
        PictureHeader header{};
        std::memcpy(header.magic, kPictureMagic, sizeof kPictureMagic);
        header.key = key;
        header.width = static_cast<std::uint32_t>(width);
        header.height = static_cast<std::uint32_t>(height);
        header.checksum = checksumOf(image);
        ok = writeFully(fd, &header, sizeof header) && writeFully(fd, image.rgba.data(), image.rgba.size());
        // close stands before the && so that it runs even after a failed write; its own failure
        // counts too, as a write error may surface only there.
        ok = ::close(fd) == 0 && ok;
        ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
        if (!ok) ::unlink(temporary.c_str());
    }
    if (!ok) {
        // exchange returns the earlier value, so just one failure per cache object is logged, even
        // when several threads fail together.
        if (!failureLogged_.exchange(true))
            logError("pictures: cannot keep rasterised pictures in " + folder_ + "; they are drawn again at each start");
        return false;
    }
    // Once a run is enough: what one run adds beyond the limit goes at the next.
    std::call_once(trimmed_, [this] { trim(); });
    return true;
}

// Adds up the entries' sizes and, when over the limit, removes files from the oldest time onwards
// until the total fits. With a limit of 100 and files of 60, 50 and 30, oldest first, dropping the
// 60 leaves 80 and the rest stay.
void RasterCache::trim() const {
    struct Entry {
        std::filesystem::path path;
        std::filesystem::file_time_type used;
        std::uintmax_t bytes;
    };
    std::vector<Entry> entries;
    std::uintmax_t total = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(folder_, error); !error && it != std::filesystem::directory_iterator();
         it.increment(error)) {
        // One entry that cannot be looked at (another run removed it) is passed over, not the rest.
        std::error_code entryError;
        if (it->path().extension() != ".rgba" || !it->is_regular_file(entryError)) continue;
        Entry e{it->path(), it->last_write_time(entryError), it->file_size(entryError)};
        if (entryError) continue;
        total += e.bytes;
        entries.push_back(std::move(e));
    }
    if (total <= maxBytes_) return;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    for (const Entry& e : entries) {
        if (total <= maxBytes_) break;
        // Only a file that was really removed lowers the total; if one cannot be removed, the loop
        // goes on to the next oldest.
        if (std::filesystem::remove(e.path, error)) total -= e.bytes;
    }
}

}  // namespace korvalo
