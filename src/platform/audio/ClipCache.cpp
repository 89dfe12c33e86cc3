#include "platform/audio/ClipCache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/audio/Synth.h"
#include "platform/core/Assets.h"
#include "platform/core/FileIo.h"
#include "platform/core/Hash.h"
#include "platform/core/Log.h"

namespace korvalo {

namespace {

// "KVCLIP" and the entry format's version; a new layout takes a new version and old entries simply miss.
constexpr char kMagic[8] = {'K', 'V', 'C', 'L', 'I', 'P', '0', '1'};

struct Header {
    char magic[8];
    uint64_t key;
    uint32_t channels;
    uint32_t sampleRate;
    uint64_t values;
    uint64_t checksum;
};
static_assert(sizeof(Header) == 40, "the header is written as it lies in memory");

uint64_t checksumOf(std::span<const int16_t> pcm) { return ClipCache::hash(pcm.data(), pcm.size() * sizeof(int16_t), 0); }

}  // namespace

ClipCache::ClipCache(std::string folder) : folder_(std::move(folder)) {}

std::string ClipCache::defaultFolder() { return cacheFolder(); }

namespace {

// Clips longer than this (music, ambience) are played from the cache file mapped into memory.
constexpr size_t kMappedClipBytes = 256 * 1024;
// Pieces in which a mapped clip is checked, each let go of at once, so that checking never holds a whole
// clip in memory.
constexpr size_t kCheckPiece = 1 << 20;

// A cache file mapped into memory for as long as a clip plays from it.
struct Mapping {
    void* address = nullptr;
    size_t length = 0;
    ~Mapping() {
        if (address) ::munmap(address, length);
    }
};

}  // namespace

uint64_t ClipCache::hash(const void* data, size_t bytes, uint64_t seed) { return hashBytes(data, bytes, seed); }

uint64_t ClipCache::keyOf(const std::string& recipeBytes) { return hash(recipeBytes.data(), recipeBytes.size(), kSynthVersion); }

std::string ClipCache::entryPath(const std::string& name) const {
    return (std::filesystem::path(folder_) / (name + ".pcm")).string();
}

namespace {

// A long clip straight from its cache file: checked piece by piece, each piece's pages let go of after its check,
// then played from the mapping, whose pages the system brings back as they are heard.
ClipPtr loadMapped(int fd, const std::string& name, const Header& header, const char** damage) {
    const size_t bytes = static_cast<size_t>(header.values) * sizeof(int16_t);
    auto mapping = std::make_shared<Mapping>();
    mapping->length = sizeof(Header) + bytes;
    void* address = ::mmap(nullptr, mapping->length, PROT_READ, MAP_PRIVATE, fd, 0);
    if (address == MAP_FAILED) {
        *damage = "cannot be mapped into memory";
        return nullptr;
    }
    mapping->address = address;
    const auto* data = static_cast<const unsigned char*>(address) + sizeof(Header);
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    uint64_t h = hashBegin(bytes, 0);
    size_t done = 0, released = 0;  // bytes of the clip checked; bytes of the file let go of
    for (; bytes - done > kCheckPiece; done += kCheckPiece) {
        h = hashWords(h, data + done, kCheckPiece);
        const size_t checkedUpTo = (sizeof(Header) + done + kCheckPiece) / page * page;
        ::madvise(static_cast<char*>(address) + released, checkedUpTo - released, MADV_DONTNEED);
        released = checkedUpTo;
    }
    if (hashFinish(h, data + done, bytes - done) != header.checksum) {
        *damage = "bad checksum";
        return nullptr;
    }
    ::madvise(address, mapping->length, MADV_DONTNEED);
    const auto* values = reinterpret_cast<const int16_t*>(data);
    return AudioClip::fromMapped(name, static_cast<int>(header.channels), mapping, values,
                                 static_cast<size_t>(header.values));
}

}  // namespace

ClipPtr ClipCache::load(const std::string& name, uint64_t key) const {
    if (folder_.empty()) return nullptr;
    const std::string path = entryPath(name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return nullptr;
    ClipPtr clip;
    const char* damage = nullptr;
    Header header{};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        damage = "not a regular file";
    } else if (!readFully(fd, &header, sizeof header) || std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) {
        damage = "wrong header";
    } else if (header.key != key) {
        // Made from another recipe or by another synthesiser: stale, not damaged.
    } else if (header.channels < 1 || header.channels > 2 || header.sampleRate != AudioClip::kSampleRate ||
               header.values % header.channels != 0 ||
               static_cast<uint64_t>(info.st_size) != sizeof(Header) + header.values * sizeof(int16_t)) {
        damage = "wrong size or shape";
    } else if (header.values * sizeof(int16_t) >= kMappedClipBytes) {
        clip = loadMapped(fd, name, header, &damage);
    } else {
        std::vector<int16_t> pcm(static_cast<size_t>(header.values));
        if (!readFully(fd, pcm.data(), pcm.size() * sizeof(int16_t))) damage = "truncated";
        else if (checksumOf(pcm) != header.checksum) damage = "bad checksum";
        else clip = AudioClip::fromPcm(name, static_cast<int>(header.channels), std::move(pcm));
    }
    ::close(fd);
    if (damage) logInfo("Audio: cached clip " + path + " is damaged (" + damage + "); rendering it again");
    return clip;
}

bool ClipCache::store(const std::string& name, uint64_t key, const AudioClip& clip) {
    if (folder_.empty()) return false;
    const std::string path = entryPath(name);
    static std::atomic<unsigned> serial{0};
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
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
        header.checksum = checksumOf(clip.pcm());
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
