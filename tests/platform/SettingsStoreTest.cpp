#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/app/SettingsStore.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

using namespace korvalo;
namespace fs = std::filesystem;

namespace {

class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(temp.path().empty());
        dir = temp.path();
        path = (dir / "settings.json").string();
        clearLogRing();
    }
    void TearDown() override {
        SettingsStore::failBeforeRenameForTest = false;
    }

    static std::string readFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void writeFile(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::vector<fs::path> filesWith(const std::string& marker) const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(marker) != std::string::npos) out.push_back(e.path());
        return out;
    }
    SettingsStore reopened() const {
        SettingsStore store;
        store.open(path);
        return store;
    }

    test::TempDir temp;
    fs::path dir;
    std::string path;
};

std::uint32_t bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TEST_F(SettingsStoreTest, EveryTypeSurvivesSaveAndReopenExactly) {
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
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN()};
    const std::vector<std::int32_t> ints = {
        0, 1, -1, 6, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    {
        SettingsStore store;
        store.open(path);
        for (const auto& [k, v] : strings) store.setString(k, v);
        for (size_t i = 0; i < floats.size(); ++i) store.setFloat("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < ints.size(); ++i) store.setInt("i" + std::to_string(i), ints[i]);
        ASSERT_TRUE(store.save());
    }
    SettingsStore store = reopened();
    EXPECT_EQ(store.keys().size(), strings.size() + floats.size() + ints.size());
    for (const auto& [k, v] : strings) EXPECT_EQ(store.getString(k, "absent"), v) << k;
    for (size_t i = 0; i < floats.size(); ++i) {
        float got = store.getFloat("f" + std::to_string(i), 42.0f);
        if (std::isnan(floats[i]))
            EXPECT_TRUE(std::isnan(got));
        else
            EXPECT_EQ(bits(got), bits(floats[i])) << floats[i];
    }
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store.getInt("i" + std::to_string(i), 42), ints[i]);
    EXPECT_EQ(loggedErrorCount(), 0);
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
    store.deleteKey("never there");
    ASSERT_TRUE(store.save());
    {
        SettingsStore again = reopened();
        EXPECT_FALSE(again.hasKey("openMenu"));
        EXPECT_EQ(again.getString("cheatsEnabled"), "yes");
        EXPECT_EQ(again.getInt("openLevels"), 6);
    }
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
    std::string oldBytes = readFile(path);

    store.setInt("openLevels", 3);
    store.deleteKey("TeamName");
    SettingsStore::failBeforeRenameForTest = true;
    EXPECT_FALSE(store.save());
    SettingsStore::failBeforeRenameForTest = false;

    EXPECT_EQ(readFile(path), oldBytes);
    EXPECT_EQ(filesWith(".tmp-").size(), 1u);  // what the killed save left behind, in the same folder
    SettingsStore after = reopened();
    EXPECT_EQ(after.getInt("openLevels"), 2);
    EXPECT_EQ(after.getString("TeamName"), "Old");
    EXPECT_TRUE(filesWith(".damaged-").empty());

    ASSERT_TRUE(store.save());
    EXPECT_EQ(reopened().getInt("openLevels"), 3);
}

TEST_F(SettingsStoreTest, AFailedSaveLeavesNoTemporaryFileBehind) {
    SettingsStore store;
    store.open(path);
    fs::create_directory(path);  // something took the file's place after the start: the rename must fail
    store.setInt("openLevels", 2);
    EXPECT_FALSE(store.save());
    EXPECT_TRUE(filesWith(".tmp-").empty());
    EXPECT_TRUE(fs::is_directory(path));
    ASSERT_EQ(loggedErrorCount(), 1);
    EXPECT_NE(recentLogLines().back().find("could not save " + path), std::string::npos);
}

TEST_F(SettingsStoreTest, DamagedFileIsKeptAsideLoggedAndDefaultsLoad) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"cut short", R"({"version": 1, "values": {"openLevels": {"int": 3)"},
        {"empty file", ""},
        {"not an object", "[1, 2, 3]"},
        {"no values", R"({"version": 1})"},
        {"newer version", R"({"version": 2, "values": {}})"},
        {"int as text", R"({"version": 1, "values": {"dif": {"int": "1"}}})"},
        {"int too large", R"({"version": 1, "values": {"dif": {"int": 2147483648}}})"},
        {"fractional int", R"({"version": 1, "values": {"dif": {"int": 1.5}}})"},
        {"unknown type", R"({"version": 1, "values": {"dif": {"double": 1}}})"},
        {"two types", R"({"version": 1, "values": {"dif": {"int": 1, "string": "1"}}})"},
        {"bad UTF-8", "{\"version\": 1, \"values\": {\"k\": {\"string\": \"\xC3\"}}}"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        for (const auto& p : filesWith("settings")) fs::remove(p);
        writeFile(path, bytes);
        clearLogRing();

        SettingsStore store = reopened();
        EXPECT_TRUE(store.keys().empty());
        auto aside = filesWith(".damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), bytes);
        EXPECT_FALSE(fs::exists(path));
        ASSERT_EQ(loggedErrorCount(), 1);
        std::string line = recentLogLines().back();
        EXPECT_NE(line.find(path), std::string::npos) << line;
        EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;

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

    writeFile(dir / "blocker", "a file where the folder should be");
    SettingsStore blocked;
    blocked.open((dir / "blocker" / "settings.json").string());
    blocked.setInt("a", 1);
    EXPECT_FALSE(blocked.save());
    EXPECT_FALSE(blocked.save());
    ASSERT_EQ(loggedErrorCount(), 1);
    EXPECT_NE(recentLogLines().back().find("blocker"), std::string::npos);

    SettingsStore unopened;
    EXPECT_FALSE(unopened.save());
}

TEST_F(SettingsStoreTest, MalformedUtf8IsStoredAsReplacementCharacters) {
    SettingsStore store;
    store.open(path);
    store.setString("TeamName", "ab\xFF\xC3");
    store.setString("k\xE0", "v");
    EXPECT_EQ(store.getString("TeamName"), "ab\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_TRUE(store.hasKey("k\xEF\xBF\xBD"));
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
    EXPECT_EQ(store.toJson(),
              nlohmann::json::parse(R"({"openLevels": 6, "soundVolume": 7.5, "language": "Aze"})"));
}

TEST(SettingsStorePath, FollowsXdgConfigHome) {
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    const char* xdg = getenv("XDG_CONFIG_HOME");
    const bool hadXdg = xdg != nullptr;
    std::string savedXdg = hadXdg ? xdg : "";
    setenv("HOME", "/home/player", 1);
    struct Case {
        const char* xdg;
        const char* expected;
    };
    for (const Case& c : {Case{"/tmp/conf", "/tmp/conf/korvalo2/settings.json"},
                          Case{"relative/conf", "/home/player/.config/korvalo2/settings.json"},
                          Case{nullptr, "/home/player/.config/korvalo2/settings.json"}}) {
        if (c.xdg)
            setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(SettingsStore::defaultPath(), c.expected);
    }
    setenv("HOME", savedHome.c_str(), 1);
    if (hadXdg)
        setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
