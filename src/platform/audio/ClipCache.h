#pragma once
// Rendered clips kept on disk between runs, so that a start after the first renders no sound. One file per clip,
// <folder>/<name>.pcm: a header with the recipe's key, the clip's shape and gain and a checksum, then the 16-bit
// values. An entry that is missing, stale (another key), truncated, of a wrong header or with a bad checksum is a
// miss; it is never played, and what stands where an entry should be (a folder, say) is cleared away so that the
// new entry can take its place. Entries are written to a temporary file and renamed, so a killed write leaves no
// half entry; the temporary files of writes that a killed run left go when the next run opens the cache.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"
#include "platform/core/Loaded.h"

namespace korvalo {

class ClipCache {
public:
    // folder: where the entries live, created on the first store; empty keeps nothing.
    explicit ClipCache(std::string folder = defaultFolder());

    // $XDG_CACHE_HOME/korvalo2, else $HOME/.cache/korvalo2 (relative values do not count); empty without either.
    static std::string defaultFolder();

    // The key of a recipe: its bytes and the synthesiser's version, so a changed recipe or synthesiser misses.
    static uint64_t keyOf(const std::string& recipeBytes, uint64_t synthVersion = kSynthVersion);
    // A 64-bit hash of the bytes, for keys and checksums (not against tampering).
    static uint64_t hash(const void* data, size_t bytes, uint64_t seed);

    const std::string& folder() const { return folder_; }

    // The clip stored under name for key. Without one the error is empty (no entry, or one made from another
    // recipe or by another synthesiser); a damaged entry's error names its path and the damage. A long clip
    // plays from a private copy of its entry, so that the entry may be replaced, truncated or removed while it
    // plays.
    Loaded<ClipPtr> load(const std::string& name, uint64_t key) const;
    // Whether an entry for key stands under name, by its header alone (a damaged one still misses at load()).
    bool holds(const std::string& name, uint64_t key) const;
    // Keeps the clip under name for key, replacing what was there. A failure logs one error line for this cache
    // (the game plays on; the sound is rendered again on the next start) and returns false.
    bool store(const std::string& name, uint64_t key, const AudioClip& clip);

    std::string entryPath(const std::string& name) const;

private:
    std::string folder_;
    std::atomic<bool> failureLogged_{false};
};

}  // namespace korvalo
