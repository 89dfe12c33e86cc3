#include "platform/audio/ClipCache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/CacheTemporaries.h"
#include "platform/core/FileIo.h"
#include "platform/core/Hash.h"
#include "platform/core/Log.h"

namespace korvalo {

namespace {

// "KVCLIP" and the entry format's version; a new layout takes a new version and old entries simply miss.
constexpr char kMagic[8] = {'K', 'V', 'C', 'L', 'I', 'P', '0', '2'};

struct Header {
    char magic[8];
    uint64_t key;
    uint32_t channels;
    uint32_t sampleRate;
    uint64_t values;
    uint64_t checksum;  // of the values, seeded with the gain's bits
    float gain;
    uint32_t unused;
};
static_assert(sizeof(Header) == 48, "the header is written as it lies in memory");

// No recipe makes more than two minutes of stereo; a header that claims more is damaged.
constexpr uint64_t kMaxValues = uint64_t{120} * AudioClip::kSampleRate * 2;
// Clips longer than this (music, ambience) are played from a file mapped into memory.
constexpr size_t kMappedClipBytes = 256 * 1024;
// Pieces in which a long clip is copied and checked (a quarter of a MiB: the piece is all it holds meanwhile).
constexpr size_t kCopyPiece = 256 * 1024;

uint64_t gainSeed(float gain) {
    uint32_t bits = 0;
    std::memcpy(&bits, &gain, sizeof bits);
    return bits;
}

uint64_t checksumOf(std::span<const int16_t> pcm, float gain) {
    return hashBytes(pcm.data(), pcm.size() * sizeof(int16_t), gainSeed(gain));
}

// A file mapped into memory for as long as a clip plays from it.
struct Mapping {
    void* address = nullptr;
    size_t length = 0;
    ~Mapping() {
        if (address) ::munmap(address, length);
    }
};

// A file in folder that no other process can reach: unlinked from the start, gone when the last user lets go.
int privateFile(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string name = (std::filesystem::path(folder) / "private-XXXXXX").string();
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

// A long clip, copied piece by piece from its entry into a private file and checked as it is copied, then
// played from that copy mapped into memory, whose pages the system reads as they are heard and may drop again
// (a level's music costs only what has been heard). What plays is what was checked: the entry itself may be
// replaced, truncated or removed meanwhile. Where no private file can be made (a full disk), the clip is read
// into memory instead.
ClipPtr loadCopied(int fd, const std::string& folder, const std::string& name, const Header& header,
                   const char** damage) {
    const size_t bytes = static_cast<size_t>(header.values) * sizeof(int16_t);
    const int copy = privateFile(folder);
    std::vector<int16_t> inMemory;
    if (copy < 0) inMemory.resize(static_cast<size_t>(header.values));
    std::vector<unsigned char> piece(copy >= 0 ? std::min(bytes, kCopyPiece) : 0);
    bool copied = copy >= 0;
    uint64_t h = hashBegin(bytes, gainSeed(header.gain));
    for (size_t done = 0; done < bytes;) {
        const size_t n = std::min(bytes - done, kCopyPiece);
        unsigned char* at = copy >= 0 ? piece.data() : reinterpret_cast<unsigned char*>(inMemory.data()) + done;
        if (!readFully(fd, at, n)) {
            *damage = "truncated";
            break;
        }
        if (done + n < bytes) h = hashWords(h, at, n);
        else h = hashFinish(h, at, n);
        if (copied) copied = writeFully(copy, at, n);
        done += n;
    }
    ClipPtr clip;
    if (!*damage && h != header.checksum) *damage = "bad checksum";
    if (*damage) {
        if (copy >= 0) ::close(copy);
        return nullptr;
    }
    if (copy < 0) {
        auto made = AudioClip::fromPcm(name, static_cast<int>(header.channels), std::move(inMemory));
        made->setGain(header.gain);
        return made;
    }
    void* address = copied ? ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, copy, 0) : MAP_FAILED;
    ::close(copy);
    if (address == MAP_FAILED) {
        // The copy could not be written or mapped (a full disk): the checked entry is read once more, into memory.
        std::vector<int16_t> values(static_cast<size_t>(header.values));
        if (::pread(fd, values.data(), bytes, sizeof(Header)) != static_cast<ssize_t>(bytes) ||
            checksumOf(values, header.gain) != header.checksum) {
            *damage = "changed while it was read";
            return nullptr;
        }
        auto made = AudioClip::fromPcm(name, static_cast<int>(header.channels), std::move(values));
        made->setGain(header.gain);
        return made;
    }
    auto mapping = std::make_shared<Mapping>();
    mapping->address = address;
    mapping->length = bytes;
    auto made = AudioClip::fromMapped(name, static_cast<int>(header.channels), mapping,
                                      static_cast<const int16_t*>(address), static_cast<size_t>(header.values));
    made->setGain(header.gain);
    // Looking at the clip's first and last values brought their pages in (a whole large page of the file's
    // cache at a time): they go again until they are heard.
    ::madvise(address, bytes, MADV_DONTNEED);
    return made;
}

}  // namespace

ClipCache::ClipCache(std::string folder) : folder_(std::move(folder)) { removeLeftoverTemporaries(folder_, ".pcm"); }

std::string ClipCache::defaultFolder() { return cacheFolder(); }

uint64_t ClipCache::hash(const void* data, size_t bytes, uint64_t seed) { return hashBytes(data, bytes, seed); }

uint64_t ClipCache::keyOf(const std::string& recipeBytes, uint64_t synthVersion) {
    return hash(recipeBytes.data(), recipeBytes.size(), synthVersion);
}

std::string ClipCache::entryPath(const std::string& name) const {
    return (std::filesystem::path(folder_) / (name + ".pcm")).string();
}

Loaded<ClipPtr> ClipCache::load(const std::string& name, uint64_t key) const {
    if (folder_.empty()) return LoadFailure{};
    const std::string path = entryPath(name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return LoadFailure{};
    ClipPtr clip;
    const char* damage = nullptr;
    Header header{};
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    const uint64_t payload = known && info.st_size >= static_cast<off_t>(sizeof(Header))
                                 ? static_cast<uint64_t>(info.st_size) - sizeof(Header)
                                 : 0;
    if (!known) {
        damage = "cannot be read";
    } else if (!S_ISREG(info.st_mode)) {
        // Something else stands where the entry belongs (a folder, say): it goes, so that the entry rendered
        // now can take its place, and the next start finds that.
        std::error_code error;
        std::filesystem::remove_all(path, error);
        damage = error ? "not a file, and it cannot be removed" : "not a file; removed";
    } else if (!readFully(fd, &header, sizeof header) || std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) {
        damage = "wrong header";
    } else if (header.key != key) {
        // Made from another recipe or by another synthesiser: stale, not damaged.
    } else if (header.channels < 1 || header.channels > 2 || header.sampleRate != AudioClip::kSampleRate ||
               !(header.gain >= 0.0f && header.gain <= 1.0f) || header.values > kMaxValues ||
               header.values % header.channels != 0 || payload != header.values * sizeof(int16_t)) {
        damage = "wrong size or shape";
    } else if (payload >= kMappedClipBytes) {
        clip = loadCopied(fd, folder_, name, header, &damage);
    } else {
        std::vector<int16_t> pcm(static_cast<size_t>(header.values));
        if (!readFully(fd, pcm.data(), pcm.size() * sizeof(int16_t))) {
            damage = "truncated";
        } else if (checksumOf(pcm, header.gain) != header.checksum) {
            damage = "bad checksum";
        } else {
            auto made = AudioClip::fromPcm(name, static_cast<int>(header.channels), std::move(pcm));
            made->setGain(header.gain);
            clip = std::move(made);
        }
    }
    ::close(fd);
    if (damage) return LoadFailure{"cached clip " + path + " is damaged (" + damage + ")"};
    if (!clip) return LoadFailure{};
    return clip;
}

bool ClipCache::holds(const std::string& name, uint64_t key) const {
    if (folder_.empty()) return false;
    const int fd = ::open(entryPath(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    Header header{};
    const bool read = ::pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
    ::close(fd);
    return read && std::memcmp(header.magic, kMagic, sizeof kMagic) == 0 && header.key == key;
}

bool ClipCache::store(const std::string& name, uint64_t key, const AudioClip& clip) {
    if (folder_.empty()) return false;
    const std::string path = entryPath(name);
    const std::string temporary = cacheTemporaryName(path);
    std::string failure;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    const int fd = error ? -1 : ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = error ? error.message() : std::strerror(errno);
    } else {
        Header header{};
        std::memcpy(header.magic, kMagic, sizeof kMagic);
        header.key = key;
        header.channels = static_cast<uint32_t>(clip.channels());
        header.sampleRate = static_cast<uint32_t>(clip.sampleRate());
        header.values = clip.sampleCount();
        header.gain = clip.gain();
        header.checksum = checksumOf(clip.pcm(), clip.gain());
        const bool written = writeFully(fd, &header, sizeof header) &&
                             writeFully(fd, clip.pcm().data(), clip.sampleCount() * sizeof(int16_t));
        if (!written) failure = std::strerror(errno ? errno : EIO);
        if (::close(fd) != 0 && failure.empty()) failure = std::strerror(errno);
        if (failure.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) failure = std::strerror(errno);
        if (!failure.empty()) ::unlink(temporary.c_str());
    }
    if (failure.empty()) return true;
    if (!failureLogged_.exchange(true))
        logError("Audio: cannot keep rendered sounds in " + folder_ + " (" + failure +
                 "); they will be rendered again on the next start");
    return false;
}

}  // namespace korvalo
