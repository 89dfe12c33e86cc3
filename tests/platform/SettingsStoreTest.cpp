/*
 * Drives a settings store through real files in a temporary folder and checks what it keeps, what
 * it refuses and what it logs. A typical test sets values, calls save(), then lets a second store
 * open the same path, so the values compared can only have come from the file. Tests of bad input
 * write the file by hand instead and look for a copy set aside under a ".damaged-" name. The log
 * ring, the static switch that stops a save before its rename and the process environment outlive
 * a single store, so the tests reset them around their own checks.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/app/SettingsStore.h"
#include "platform/core/Log.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

using namespace korvalo;
namespace fs = std::filesystem;

namespace {

// GoogleTest builds a new fixture object for each test, so each one works in the folder of its own
// TempDir and no settings file carries over from one to the next.
class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // With an empty path "settings.json" would be relative, and the tests would write into
        // whatever folder they were started from. A fatal failure in SetUp() keeps the test body
        // from running.
        ASSERT_FALSE(temp.path().empty());
        dir = temp.path();
        path = (dir / "settings.json").string();
        // Tests below compare loggedErrorCount() with exact numbers, so lines left by an earlier
        // test must be gone before the body starts.
        clearLogRing();
    }
    void TearDown() override {
        // The switch is static and shared by all stores in the process. If a test left early with
        // it on, the saves of the tests after it would stop short as well.
        SettingsStore::failBeforeRenameForTest = false;
    }

    // Binary mode keeps the bytes as they are, which the byte-for-byte comparisons need. A file
    // that cannot be opened yields an empty string, not an error, so a test that cares must check
    // for existence itself.
    static std::string readFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Replaces any earlier content. The stream is a temporary, so it is flushed and closed by the
    // end of the statement, and a store may open the file on the very next line.
    static void writeFile(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Matches the marker against the file name alone, not the folder's, and does not descend into
    // subfolders. The order of the result is whatever the directory gives, so callers index it
    // only when they expect a single file.
    std::vector<fs::path> filesWith(const std::string& marker) const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(marker) != std::string::npos) out.push_back(e.path());
        return out;
    }
    // Stands in for the next start of the program: a new store knows nothing but what open() finds
    // on disk. Opening has effects of its own, such as setting a damaged file aside or removing
    // stale temporary files, so each call may change the folder.
    SettingsStore reopened() const {
        SettingsStore store;
        store.open(path);
        return store;
    }

    test::TempDir temp;
    fs::path dir;
    std::string path;
};

// Lets floats be compared bit by bit. With == the values 0.0f and -0.0f are equal, though their
// bits are 0x00000000 and 0x80000000, so a lost sign would pass unseen. Copying with memcpy is the
// defined way to read the bits; a pointer cast would break the aliasing rules.
std::uint32_t bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TEST_F(SettingsStoreTest, EveryTypeSurvivesSaveAndReopenExactly) {
    // The keys here must differ from each other and from the generated "f0" to "f7" and "i0" to
    // "i5", because the test later counts keys: 8 strings, 8 floats and 6 ints make 22. The "nul"
    // value passes its length of 3, as a plain literal would end at the zero byte and test only
    // "a".
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"TeamName", "Team Name"},
        {"", "empty key"},
        {"empty value", ""},
        {"key = with \"quotes\"\nand a line break", "value = \"x\"\n\tsecond line\\"},
        {"Кириллица", "Команда мечты"},
        {"Azərbaycan", "Əli Ğüşçöİı"},
        {"nul", std::string("a\0b", 3)},
        {"emoji", "\xF0\x9F\x8F\x86"},
    };
    const std::vector<float> floats = {5.0f,
                                       0.1f,
                                       -0.0f,
                                       1.0f / 3.0f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::denorm_min(),
                                       -123456.789f,
                                       std::numeric_limits<float>::lowest()};
    const std::vector<std::int32_t> ints = {
        0, 1, -1, 6, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    {
        // This store is gone before the file is read again, so nothing it still held in memory can
        // help the second one.
        SettingsStore store;
        store.open(path);
        for (const auto& [k, v] : strings) store.setString(k, v);
        for (size_t i = 0; i < floats.size(); ++i) store.setFloat("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < ints.size(); ++i) store.setInt("i" + std::to_string(i), ints[i]);
        ASSERT_TRUE(store.save());
    }
    SettingsStore store = reopened();
    EXPECT_EQ(store.keys().size(), strings.size() + floats.size() + ints.size());
    // The defaults "absent" here and 42 below are not among the stored values, so a key that was
    // lost or changed its type shows up as a mismatch and cannot pass by luck.
    for (const auto& [k, v] : strings) EXPECT_EQ(store.getString(k, "absent"), v) << k;
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(bits(store.getFloat("f" + std::to_string(i), 42.0f)), bits(floats[i])) << floats[i];
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store.getInt("i" + std::to_string(i), 42), ints[i]);
    EXPECT_EQ(loggedErrorCount(), 0);
}

TEST_F(SettingsStoreTest, AFloatAtTheEdgeOfItsRangeReadsBackAndOneBeyondIsDamage) {
    // The largest float as the file writes it, and the longest decimal that still rounds to it.
    const std::pair<const char*, float> edges[] = {
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"-3.4028235e38", std::numeric_limits<float>::lowest()},
        {"3.40282356e38", std::numeric_limits<float>::max()},
        {"1e-45", std::numeric_limits<float>::denorm_min()},
    };
    for (const auto& [text, expected] : edges) {
        SCOPED_TRACE(text);
        writeFile(path, std::string(R"({"version": 1, "values": {"f": {"float": )") + text + "}}}");
        EXPECT_EQ(bits(reopened().getFloat("f", 42.0f)), bits(expected));
        EXPECT_TRUE(filesWith(".damaged-").empty());
    }
    // Half-way to the next power of two and beyond would round to infinity.
    writeFile(path, R"({"version": 1, "values": {"f": {"float": 3.4028236e38}}})");
    // A number out of range counts as damage to the whole file, unlike the texts "inf" and "nan"
    // in the next test, which cost only their own key.
    EXPECT_FALSE(reopened().hasKey("f"));
    EXPECT_EQ(filesWith(".damaged-").size(), 1u);
}

TEST_F(SettingsStoreTest, AFloatThatIsNotFiniteReadsAsAbsentAndIsNeverWritten) {
    // Written by an earlier version of the game, or by hand: a match of "nan" minutes would end at once.
    writeFile(path, R"({"version": 1, "values": {
        "TeamName": {"string": "Kept"},
        "musicVolume": {"float": "-inf"},
        "openLevels": {"int": 4},
        "soundVolume": {"float": "inf"},
        "timerValue": {"float": "nan"}}})");
    SettingsStore store = reopened();
    // The expected order is by bytes, in which capitals come before small letters, so "TeamName"
    // precedes "openLevels". The three keys that are not finite are missing altogether, not
    // present with some substitute value.
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"TeamName", "openLevels"}));
    EXPECT_EQ(store.getFloat("timerValue", 2.0f), 2.0f);
    EXPECT_TRUE(filesWith(".damaged-").empty()) << "the rest of the file is good";
    // Three bad values give one line that names them all and the file, not one line each. The
    // count is asserted fatally because the next line takes the last entry of the ring.
    ASSERT_EQ(loggedErrorCount(), 1);
    const std::string line = recentLogLines().back();
    for (const char* key : {"timerValue", "soundVolume", "musicVolume", path.c_str()})
        EXPECT_NE(line.find(key), std::string::npos) << line;

    store.setFloat("timerValue", 3.0f);
    // Each refused write logs a line, which brings the count from 1 to 3, and leaves the 3.0f set
    // before it in place. The store is thus guarded on both sides, when reading and when setting.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        store.setFloat("timerValue", bad);
    EXPECT_EQ(store.getFloat("timerValue"), 3.0f);
    EXPECT_EQ(loggedErrorCount(), 3);
    ASSERT_TRUE(store.save());
    // A plain text search is enough, since none of the keys and values left in the file contains
    // "inf" or "nan". A new key such as "info" in the data above would break the check.
    EXPECT_EQ(readFile(path).find("inf"), std::string::npos);
    EXPECT_EQ(readFile(path).find("nan"), std::string::npos);
    EXPECT_EQ(reopened().getFloat("timerValue"), 3.0f);
}

TEST_F(SettingsStoreTest, AFileWithAHundredThousandKeysReadsWhole) {
    // Reading such a file once took minutes (bench/SettingsBench.cpp measures it).
    std::string text = R"({"version": 1, "values": {)";
    constexpr int kKeys = 100000;
    // The comma goes before every entry but the first, because JSON allows none after the last.
    // The first two entries read "k0": {"int": 0} and "k1": {"int": 1}.
    for (int i = 0; i < kKeys; ++i)
        text += (i ? ",\n" : "") + ("\"k" + std::to_string(i) + "\": {\"int\": " + std::to_string(i) + "}");
    writeFile(path, text + "}}");
    SettingsStore store = reopened();
    ASSERT_EQ(store.keys().size(), static_cast<std::size_t>(kKeys));
    // The first and the last key show that neither end of the file was dropped; the count above
    // covers those between.
    EXPECT_EQ(store.getInt("k0", -1), 0);
    EXPECT_EQ(store.getInt("k99999", -1), 99999);
}

TEST_F(SettingsStoreTest, AbsentAndOtherTypedKeysReadAsTheDefault) {
    SettingsStore store;
    store.open(path);  // no file yet: a first launch
    EXPECT_TRUE(store.keys().empty());
    EXPECT_EQ(store.getInt("openLevels"), 0);
    EXPECT_EQ(store.getFloat("soundVolume"), 0.0f);
    EXPECT_EQ(store.getString("language"), "");
    EXPECT_EQ(store.getInt("levelID", 3), 3);

    store.setFloat("soundVolume", 5.0f);
    // A stored 5.0f is not converted to 5: a getter of another type treats the key as absent and
    // returns its default, without logging. hasKey() looks at the name alone and still says true.
    EXPECT_EQ(store.getInt("soundVolume", -7), -7);
    EXPECT_EQ(store.getString("soundVolume", "x"), "x");
    EXPECT_TRUE(store.hasKey("soundVolume"));
    store.setInt("soundVolume", 2);  // a write replaces the type too
    EXPECT_EQ(store.getInt("soundVolume"), 2);
    EXPECT_EQ(store.getFloat("soundVolume", -1.0f), -1.0f);
    EXPECT_EQ(loggedErrorCount(), 0);
}

TEST_F(SettingsStoreTest, DeleteAndClearAreDurableAfterSave) {
    SettingsStore store;
    store.open(path);
    store.setInt("openLevels", 6);
    store.setString("cheatsEnabled", "yes");
    store.setString("openMenu", "yes");
    store.deleteKey("openMenu");
    // Deleting a key that was never set must do no harm, and the save after it has to succeed as
    // usual.
    store.deleteKey("never there");
    ASSERT_TRUE(store.save());
    {
        SettingsStore again = reopened();
        EXPECT_FALSE(again.hasKey("openMenu"));
        EXPECT_EQ(again.getString("cheatsEnabled"), "yes");
        EXPECT_EQ(again.getInt("openLevels"), 6);
    }
    // Takes effect in memory at once, as the check before the save shows; the save after it is
    // what makes the file empty for the next store.
    store.deleteAll();
    EXPECT_FALSE(store.hasKey("openLevels"));
    ASSERT_TRUE(store.save());
    EXPECT_TRUE(reopened().keys().empty());
}

TEST_F(SettingsStoreTest, SaveInterruptedBeforeRenameLeavesTheOldFileWhole) {
    SettingsStore store;
    store.open(path);
    store.setInt("openLevels", 2);
    store.setString("TeamName", "Old");
    ASSERT_TRUE(store.save());
    // Kept as raw bytes, so the check below would catch even a rewrite that holds the same values
    // in another form.
    std::string oldBytes = readFile(path);

    store.setInt("openLevels", 3);
    store.deleteKey("TeamName");
    // The switch imitates a process killed after writing its temporary file and before renaming
    // it. The rename is the step that replaces the old file, so until then the old bytes must stay
    // untouched.
    SettingsStore::failBeforeRenameForTest = true;
    EXPECT_FALSE(store.save());
    SettingsStore::failBeforeRenameForTest = false;

    EXPECT_EQ(readFile(path), oldBytes);
    EXPECT_EQ(filesWith(".tmp-").size(), 1u);  // what the killed save left behind, in the same folder
    SettingsStore after = reopened();
    EXPECT_EQ(after.getInt("openLevels"), 2);
    EXPECT_EQ(after.getString("TeamName"), "Old");
    EXPECT_TRUE(filesWith(".damaged-").empty());

    // A failed save does not drop the changes: the store still holds openLevels 3 and the next
    // save writes it, without the caller setting anything again.
    ASSERT_TRUE(store.save());
    EXPECT_EQ(reopened().getInt("openLevels"), 3);
}

TEST_F(SettingsStoreTest, AFailedSaveLeavesNoTemporaryFileBehind) {
    SettingsStore store;
    store.open(path);
    // The order matters: the folder is made after open(), so the store has started normally and
    // only the rename meets the obstacle. A file cannot be renamed over a directory. Unlike the
    // simulated kill above, this failure is seen by the running save, which must clean up its own
    // temporary file.
    fs::create_directory(path);  // something took the file's place after the start: the rename must fail
    store.setInt("openLevels", 2);
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(filesWith(".tmp-").empty());
    EXPECT_TRUE(fs::is_directory(path));
    ASSERT_EQ(loggedErrorCount(), 1);
    EXPECT_NE(recentLogLines().back().find("could not save " + path), std::string::npos);
}

TEST_F(SettingsStoreTest, OnAFullDiskARunOfFailedSavesLogsOneLine) {
    SettingsStore store;
    store.open(path);
    store.setInt("openLevels", 2);
    // Every save fails, each with a new temporary file.
    test::FileSizeLimit fullDisk(8);
    ASSERT_TRUE(fullDisk.active());
    bool results[3];
    // Results are collected first and checked after lift(), so that any message of a failed check
    // is written without the limit in force.
    for (bool& r : results) r = store.save();
    fullDisk.lift();
    EXPECT_EQ(std::count(std::begin(results), std::end(results), true), 0);
    EXPECT_EQ(loggedErrorCount(), 1);
    // The text searched for ends at ".tmp-" because the rest of the name differs from one save to
    // the next.
    EXPECT_NE(recentLogLines().back().find("cannot write " + path + ".tmp-"), std::string::npos)
        << recentLogLines().back();
    EXPECT_TRUE(filesWith(".tmp-").empty());

    // A success ends the run of failures and says so in the log, so a reader can tell that the
    // trouble is over. The value set before the failures is still there to be saved.
    ASSERT_TRUE(store.save());
    EXPECT_NE(recentLogLines().back().find("works again"), std::string::npos);
    EXPECT_EQ(reopened().getInt("openLevels"), 2);
}

TEST_F(SettingsStoreTest, AStartRemovesOnlyTemporaryFilesThatNoSaveHolds) {
    // A leftover must be both old and unlocked to be removed. Five minutes is well past the age at
    // which a file still counts as just made; the third file below has the current time and is
    // spared although nobody holds it.
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    auto make = [&](const std::string& suffix, bool aged) {
        const fs::path p = path + ".tmp-" + suffix;
        writeFile(p, "{}");
        if (aged) fs::last_write_time(p, old);
        return p;
    };
    const fs::path leftover = make("AAAAAA", true);
    const fs::path saving = make("BBBBBB", true);    // another instance is writing it right now
    const fs::path justMade = make("CCCCCC", false);  // made a moment ago, perhaps not locked yet
    // A flock lock belongs to the open file description, not to the process. Two separate open()
    // calls therefore conflict even inside one process, which lets this test play the other
    // instance by itself.
    const int held = ::open(saving.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    // Only the clean-up done by open() matters here, so the returned store is dropped. The lock is
    // given up after this call and not before, or the second file would count as abandoned.
    reopened();
    ::close(held);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(saving));
    EXPECT_TRUE(fs::exists(justMade));

    // A save holds its temporary file the same way from the moment it is made.
    SettingsStore store;
    store.open(path);
    store.setInt("openLevels", 2);
    SettingsStore::failBeforeRenameForTest = true;
    EXPECT_FALSE(store.save());
    SettingsStore::failBeforeRenameForTest = false;
    // Leaves the store's own temporary file as the only one. By now the earlier open() may have
    // removed the aged file, whose lock is gone; fs::remove() merely returns false for a missing
    // file.
    fs::remove(saving);
    fs::remove(justMade);
    ASSERT_EQ(filesWith(".tmp-").size(), 1u);
    // The file was made a moment ago and would be spared for its age alone. Setting it back leaves
    // the lock as the only thing that could keep it, so its removal proves that the lock was
    // released, even though the store that made it is still alive.
    fs::last_write_time(filesWith(".tmp-")[0], old);
    reopened();
    EXPECT_TRUE(filesWith(".tmp-").empty()) << "a save that stopped short holds nothing any more";
}

TEST_F(SettingsStoreTest, DamagedFileIsKeptAsideLoggedAndDefaultsLoad) {
    // Each case must be refused as a whole. "bad entry after good ones" puts its fault last, so a
    // reader that keeps entries as it goes would leave some keys behind. 2147483648 is one more
    // than the largest 32-bit int and must not wrap. In "bad UTF-8" the byte C3 opens a two-byte
    // sequence, but a quote follows.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"cut short", R"({"version": 1, "values": {"openLevels": {"int": 3)"},
        {"empty file", ""},
        {"not an object", "[1, 2, 3]"},
        {"no values", R"({"version": 1})"},
        {"newer version", R"({"version": 2, "values": {}})"},
        {"older version", R"({"version": 0, "values": {"openLevels": {"int": 3}}})"},
        {"negative version", R"({"version": -1, "values": {"openLevels": {"int": 3}}})"},
        {"bad entry after good ones",
         R"({"version": 1, "values": {"TeamName": {"string": "Old"}, "openLevels": {"int": 3},
             "timerValue": {"float": 2.0}, "zz": {"int": "x"}}})"},
        {"int as text", R"({"version": 1, "values": {"dif": {"int": "1"}}})"},
        {"int too large", R"({"version": 1, "values": {"dif": {"int": 2147483648}}})"},
        {"fractional int", R"({"version": 1, "values": {"dif": {"int": 1.5}}})"},
        {"unknown type", R"({"version": 1, "values": {"dif": {"double": 1}}})"},
        {"two types", R"({"version": 1, "values": {"dif": {"int": 1, "string": "1"}}})"},
        {"bad UTF-8", "{\"version\": 1, \"values\": {\"k\": {\"string\": \"\xC3\"}}}"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // The previous case left a saved settings file and a damaged copy. Both must go, or the
        // count of exactly one copy below would fail.
        for (const auto& p : filesWith("settings")) fs::remove(p);
        writeFile(path, bytes);
        clearLogRing();

        SettingsStore store = reopened();
        EXPECT_TRUE(store.keys().empty());
        auto aside = filesWith(".damaged-");
        ASSERT_EQ(aside.size(), 1u);
        // The copy keeps the user's bytes as they were, so the data can still be repaired by hand,
        // and the original name is free for the next save.
        EXPECT_EQ(readFile(aside[0]), bytes);
        EXPECT_FALSE(fs::exists(path));
        ASSERT_EQ(loggedErrorCount(), 1);
        std::string line = recentLogLines().back();
        EXPECT_NE(line.find(path), std::string::npos) << line;
        EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;

        // After damage the store is an ordinary empty one: it can be filled and saved, and the new
        // file reads back.
        store.setInt("openLevels", 1);
        EXPECT_TRUE(store.save());
        EXPECT_EQ(reopened().getInt("openLevels"), 1);
    }
}

TEST_F(SettingsStoreTest, SaveCreatesTheFolderAndReportsARunOfFailuresOnce) {
    SettingsStore store;
    store.open((dir / "new" / "deeper" / "settings.json").string());
    store.setInt("a", 1);
    EXPECT_TRUE(store.save());
    EXPECT_TRUE(fs::exists(dir / "new" / "deeper" / "settings.json"));

    // A plain file where the folder should be makes creating the folder fail, whatever rights the
    // user running the test has.
    writeFile(dir / "blocker", "a file where the folder should be");
    SettingsStore blocked;
    blocked.open((dir / "blocker" / "settings.json").string());
    blocked.setInt("a", 1);
    EXPECT_FALSE(blocked.save());
    EXPECT_FALSE(blocked.save());
    ASSERT_EQ(loggedErrorCount(), 1);
    EXPECT_NE(recentLogLines().back().find("blocker"), std::string::npos);

    // Without open() there is no path to write to, so save() reports failure instead of choosing a
    // place by itself.
    SettingsStore unopened;
    EXPECT_FALSE(unopened.save());
}

// No place for the file is known (defaultPath() has said why once), or a run keeps its settings to itself:
// the values live in memory and the saves, which write nothing, say nothing either.
TEST_F(SettingsStoreTest, AStoreOpenedOnNoFileKeepsItsValuesAndItsSavesLogNothing) {
    SettingsStore store;
    store.open("");
    store.setInt("dif", 2);
    EXPECT_FALSE(store.save()) << "no file was written";
    EXPECT_FALSE(store.save());
    EXPECT_EQ(store.getInt("dif"), 2);
    EXPECT_EQ(loggedErrorCount(), 0);
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(SettingsStoreTest, MalformedUtf8IsStoredAsReplacementCharacters) {
    SettingsStore store;
    store.open(path);
    // FF can never occur in UTF-8 and C3 is cut off by the end of the string, so each becomes one
    // U+FFFD, the bytes EF BF BD. Stored raw, they would make the next start treat the whole file
    // as damaged, as the "bad UTF-8" case above shows.
    store.setString("TeamName", "ab\xFF\xC3");
    store.setString("k\xE0", "v");
    EXPECT_EQ(store.getString("TeamName"), "ab\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_TRUE(store.hasKey("k\xEF\xBF\xBD"));
    // Two bad strings were set, but the number of lines is left open; the test only asks that the
    // loss is not silent.
    EXPECT_GE(loggedErrorCount(), 1);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(reopened().getString("TeamName"), store.getString("TeamName"));
}

TEST_F(SettingsStoreTest, DumpShowsPlainValues) {
    SettingsStore store;
    store.open(path);
    store.setInt("openLevels", 6);
    store.setFloat("soundVolume", 7.5f);
    store.setString("language", "Aze");
    // The wrapper that names each type in the file is absent here. 7.5 has an exact binary form,
    // so float and double compare equal, and JSON objects compare without regard to the order of
    // their keys.
    EXPECT_EQ(store.toJson(),
              nlohmann::json::parse(R"({"openLevels": 6, "soundVolume": 7.5, "language": "Aze"})"));
}

TEST(SettingsStorePath, FollowsXdgConfigHome) {
    // Copied into strings at once, because a later setenv() may invalidate the pointer that
    // getenv() returned. Whether XDG_CONFIG_HOME existed is remembered apart from its value, so
    // that it can be unset again at the end.
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    const char* xdg = getenv("XDG_CONFIG_HOME");
    const bool hadXdg = xdg != nullptr;
    std::string savedXdg = hadXdg ? xdg : "";
    setenv("HOME", "/home/player", 1);
    struct Case {
        const char* xdg;
        const char* expected;
    };
    // A null xdg means the variable is unset. A relative value is treated the same way, so
    // "relative/conf" falls back to the .config folder under HOME.
    for (const Case& c : {Case{"/tmp/conf", "/tmp/conf/korvalo2/settings.json"},
                          Case{"relative/conf", "/home/player/.config/korvalo2/settings.json"},
                          Case{nullptr, "/home/player/.config/korvalo2/settings.json"}}) {
        if (c.xdg)
            setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(SettingsStore::defaultPath(), c.expected);
    }
    // Without a home in the environment the settings go to the user's home from the password database, not
    // to the folder the game happened to start in, and the log says where they are.
    unsetenv("XDG_CONFIG_HOME");
    const struct passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    // Built before defaultPath() is called: getpwuid() returns a pointer to static storage, which
    // another lookup may overwrite.
    const std::string expected = std::string(user->pw_dir) + "/.config/korvalo2/settings.json";
    // The cast gives the list one element type; with a bare nullptr beside string literals the
    // type of the list could not be deduced.
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(home ? home : "HOME unset");
        if (home)
            setenv("HOME", home, 1);
        else
            unsetenv("HOME");
        // Cleared for each case, so the line found below was logged by this very call and not by
        // the one before it.
        clearLogRing();
        EXPECT_EQ(SettingsStore::defaultPath(), expected);
        ASSERT_FALSE(recentLogLines().empty());
        EXPECT_NE(recentLogLines().back().find("kept in " + expected), std::string::npos);
    }
    // Other tests run in the same process and would otherwise see the changed environment.
    setenv("HOME", savedHome.c_str(), 1);
    if (hadXdg)
        setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
