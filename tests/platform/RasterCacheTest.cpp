// The picture cache's folder between runs: it stays within its size by letting the least recently used
// pictures go, and the temporary files of writes that a killed run left go when the next run opens it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/draw/RasterCache.h"
#include "support/EndedProcess.h"
#include "support/TempDir.h"

using namespace korvalo;

namespace {

constexpr int kSide = 8;
// One entry on disk: its header and 8 x 8 pixels of four bytes.
constexpr std::uint64_t kEntryBytes = 32 + kSide * kSide * 4;

// Sources and cache entries live in two separate temporary directories, so a listing of folder()
// shows what the cache put there and not the SVG files. The "pictures" subfolder is only named
// here. A test that needs it before a RasterCache is made has to create it itself.
struct PictureFolder {
    test::TempDir svgs, disk;
    std::string folder() const { return disk.path() + "/pictures"; }
    std::string svg(const std::string& name) const {
        // The file is written again on every call, with the same bytes for the same name. The id
        // carries the name into the content, so two pictures differ in content as well as in path.
        return svgs.write(name + ".svg", "<svg xmlns='http://www.w3.org/2000/svg' id='" + name + "'/>");
    }
    bool store(RasterCache& cache, const std::string& name) const {
        const std::string path = svg(name);
        return cache.store(path, kSide, kSide, RasterCache::keyOf(path, kSide, kSide), Image(kSide, kSide));
    }
    bool load(const RasterCache& cache, const std::string& name) const {
        const std::string path = svg(name);
        return static_cast<bool>(cache.load(path, kSide, kSide, RasterCache::keyOf(path, kSide, kSide)));
    }
    // The pictures whose entries are in the folder, by their SVG's name.
    std::set<std::string> kept() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder())) {
            const std::string name = e.path().filename().string();
            // An entry called ball-0000abcd-8x8.rgba counts as "ball". A picture name must
            // therefore have no dash of its own, and several files of one picture count once in
            // the set.
            names.insert(name.substr(0, name.find('-')));
        }
        return names;
    }
};

TEST(RasterCache, AFullFolderLetsTheLeastRecentlyUsedPicturesGoAtTheNextRunsFirstStore) {
    PictureFolder pictures;
    {
        // This run has no limit given and all five entries stay. The block ends it before the file
        // times are changed by hand.
        RasterCache firstRun(pictures.folder());
        for (const char* name : {"a", "b", "c", "d", "e"}) ASSERT_TRUE(pictures.store(firstRun, name)) << name;
    }
    // Drawn one after the other, "a" 50 hours ago, "e" 10.
    for (const auto& e : std::filesystem::directory_iterator(pictures.folder())) {
        // The first letter gives the age, so the names must be single letters from "a": "b" is 1,
        // hence 50 - 10 = 40 hours.
        const int letter = e.path().filename().string()[0] - 'a';
        std::filesystem::last_write_time(e.path(),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(50 - 10 * letter));
    }
    {
        // A run that shows "b" again, and stores nothing: nothing is trimmed.
        RasterCache secondRun(pictures.folder(), 3 * kEntryBytes);
        // The load has to refresh the entry's time. Otherwise "b", 40 hours old, would be the
        // second to go in the third run.
        EXPECT_TRUE(pictures.load(secondRun, "b"));
    }
    EXPECT_EQ(pictures.kept().size(), 5u);

    RasterCache thirdRun(pictures.folder(), 3 * kEntryBytes);
    ASSERT_TRUE(pictures.store(thirdRun, "f"));
    // The new entry counts towards the limit of three: "f" and "b" were used just now and "e" 10
    // hours ago, which leaves no room for "d" at 20 hours, "c" at 30 and "a" at 50.
    EXPECT_EQ(pictures.kept(), (std::set<std::string>{"b", "e", "f"})) << "a, c and d were the longest unused";
    ASSERT_TRUE(pictures.store(thirdRun, "g"));
    EXPECT_EQ(pictures.kept().size(), 4u) << "what one run adds beyond the limit goes at the next";
}

TEST(RasterCache, TemporaryFilesOfAKilledWriteGoWhenTheNextRunOpensTheFolder) {
    PictureFolder pictures;
    // The leftovers must lie in the folder before the cache opens it, so the folder is made by
    // hand.
    std::filesystem::create_directories(pictures.folder());
    const pid_t gone = test::endedProcessId();
    ASSERT_GT(gone, 0);
    const std::string left = pictures.disk.write("pictures/ball-0000abcd-8x8.rgba.tmp-" + std::to_string(gone) + "-2", "half");
    // This test's own process id stands for a copy that is still running; the id after "tmp-" is
    // all that tells the two files' owners apart.
    const std::string live = pictures.disk.write("pictures/ball-0000abcd-8x8.rgba.tmp-" + std::to_string(getpid()) + "-5", "busy");
    RasterCache run(pictures.folder());
    EXPECT_FALSE(std::filesystem::exists(left)) << "gone before any picture is drawn";
    EXPECT_TRUE(std::filesystem::exists(live)) << "a running copy's write in flight stays";
}

TEST(RasterCache, AMissSaysNothingAndADamagedEntrySaysWhatIsWrongWithWhichFile) {
    PictureFolder pictures;
    RasterCache cache(pictures.folder());
    const std::string path = pictures.svg("a");
    const std::uint64_t key = RasterCache::keyOf(path, kSide, kSide);
    const Loaded<Image> absent = cache.load(path, kSide, kSide, key);
    EXPECT_FALSE(absent);
    EXPECT_EQ(absent.error, "") << "no entry yet: nothing to report";

    ASSERT_TRUE(pictures.store(cache, "a"));
    // Directory order is unspecified, so taking the first file is right only because exactly one
    // entry has been stored.
    const std::string entry = std::filesystem::directory_iterator(pictures.folder())->path().string();
    EXPECT_FALSE(cache.load(path, kSide, kSide, key + 1)) << "another key";
    EXPECT_EQ(cache.load(path, kSide, kSide, key + 1).error, "") << "stale, not damaged";

    std::ifstream in(entry, std::ios::binary);
    // The good bytes are read once, before anything is overwritten, so every case below damages a
    // whole entry and not the leftovers of the case before.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One fault at a time: a changed last byte at the same length, one four-byte pixel missing
    // from the end, and a changed first byte.
    const struct {
        const char* what;
        std::string content;
    } damaged[] = {{"bad checksum", bytes.substr(0, bytes.size() - 1) + "x"},
                   {"wrong size", bytes.substr(0, bytes.size() - 4)},
                   {"wrong header", "X" + bytes.substr(1)}};
    for (const auto& d : damaged) {
        // The unnamed stream is closed at the end of this statement, so the damaged bytes are in
        // the file before load() reads it.
        std::ofstream(entry, std::ios::binary | std::ios::trunc) << d.content;
        const Loaded<Image> read = cache.load(path, kSide, kSide, key);
        EXPECT_FALSE(read) << d.what;
        EXPECT_NE(read.error.find(entry), std::string::npos) << read.error;
        EXPECT_NE(read.error.find(d.what), std::string::npos) << read.error;
    }
}

}  // namespace
