#pragma once
// The temporary files through which the caches write an entry (written whole, then renamed over the entry, so
// that a killed write never leaves half an entry), and the clean-up of those a killed run left behind.
// A temporary file is named <entry>.tmp-<pid>-<serial>: the writer's process id tells a leftover from a write
// that another running copy of the game has in flight.

#include <string>

namespace korvalo {

// A fresh temporary name for the entry at path, unique within the process.
std::string cacheTemporaryName(const std::string& path);

// Removes from folder the temporary files of entries whose names end in entrySuffix (".pcm") that no running
// process is writing: their writer has gone, or they are older than an hour (no write takes that long; a
// process id used again by another program keeps a leftover no longer than that). Reads only the folder's
// names, and the age of the few temporary files it finds. Returns how many went.
int removeLeftoverTemporaries(const std::string& folder, const std::string& entrySuffix);

}  // namespace korvalo
