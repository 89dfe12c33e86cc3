// The game started on a settings path that holds a damaged file, something that is not a file at all, or the
// leftovers of a save that was killed: it always starts and plays with defaults, and nothing it found is
// lost.
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/app/SettingsStore.h"
#include "support/RunGame.h"

namespace korvalo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<fs::path> filesWith(const std::string& folder, const std::string& marker) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(marker) != std::string::npos) out.push_back(e.path());
    return out;
}

struct Started {
    test::RunResult run;
    json dump;  // the dump taken after the player's team name was stored
    std::string log;
};

// Starts the game on that settings path; a script stores a team name (which saves the store), lets two frames
// pass and dumps.
Started startOn(const test::TempDir& dir, const std::string& settings) {
    dir.write("s.script", "set-setting string TeamName Probe\nwait 2\ndump\nquit\n");
    Started s;
    s.run = test::runGame({"--headless", "--settings", settings, "--script", dir.file("s.script")});
    // The whole dump must parse: every log line in it is valid UTF-8.
    s.dump = json::parse(s.run.out.substr(0, s.run.out.find('\n')), nullptr, false);
    if (s.dump.is_object())
        for (const auto& line : s.dump["log"]) s.log += line.get<std::string>() + "\n";
    return s;
}

// The stored keys without the defaults that the main menu creates on a first launch.
json playerKeys(const json& settings) {
    json kept = json::object();
    for (const auto& [key, value] : settings.items())
        if (key == "TeamName" || key == "k" || (key == "openLevels" && value != 1)) kept[key] = value;
    return kept;
}

std::string nested(int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

TEST(SettingsFileAtStart, ADamagedFileIsKeptAsideByteForByteAndTheGamePlaysWithDefaults) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"an int beyond a double", R"({"version":1,"values":{"k":{"int":1E400}}})"},
        {"a version beyond a double", R"({"version":1E400,"values":{}})"},
        {"a float beyond a double", R"({"version":1,"values":{"k":{"float":-1E400}}})"},
        {"a float beyond a float", R"({"version":1,"values":{"k":{"float":1e39}}})"},
        {"a version nested 100,000 arrays deep", "{\"version\":" + nested(100000) + ",\"values\":{}}"},
        {"values nested deeper than any settings file", "{\"version\":1,\"values\":" + nested(40) + "}"},
        {"a string that is not UTF-8", "{\"version\":1,\"values\":{\"TeamName\":{\"string\":\"\xff\"}}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.write("settings.json", c.bytes);

        Started s = startOn(dir, path);
        ASSERT_EQ(s.run.exitCode, 0) << s.run.err;
        ASSERT_TRUE(s.dump.is_object()) << s.run.out;
        EXPECT_EQ(s.dump["scene"], 1);  // the game started: the main menu shows
        EXPECT_EQ(playerKeys(s.dump["settings"]),
                  json({{"TeamName", "Probe"}}));  // nothing read from the damaged file
        auto aside = filesWith(dir.path(), ".damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), c.bytes);
        EXPECT_NE(s.log.find("error: settings: " + path), std::string::npos) << s.log;
        EXPECT_NE(s.log.find("kept it as " + aside[0].string()), std::string::npos) << s.log;
        // The next start reads what this one saved.
        EXPECT_EQ(startOn(dir, path).dump["settings"]["TeamName"], "Probe");
    }
}

TEST(SettingsFileAtStart, WhatIsNotARegularFileIsLeftAloneAndTheGamePlaysWithDefaultsInMemory) {
    struct Case {
        const char* name;
        // Makes the thing at path; returns a description of it that must not change.
        std::function<std::string(const std::string& path)> make;
        const char* message;
    };
    auto describe = [](const std::string& path) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return std::string("absent");
        std::string d =
            std::to_string(st.st_mode) + "/" + std::to_string(st.st_ino) + "/" + std::to_string(st.st_rdev);
        if (S_ISLNK(st.st_mode)) d += " -> " + fs::read_symlink(path).string();
        if (S_ISDIR(st.st_mode)) d += " holding " + readFile(path + "/inside.txt");
        return d;
    };
    const Case cases[] = {
        {"a FIFO", [&](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0 ? describe(p) : ""; },
         "is a FIFO"},
        {"a folder",
         [&](const std::string& p) {
             fs::create_directory(p);
             std::ofstream(p + "/inside.txt") << "the player's notes";
             return describe(p);
         },
         "is a folder"},
        {"a device node",
         [&](const std::string& p) {
             // Only root may make a device node; elsewhere a link to one stands in for it.
             if (::mknod(p.c_str(), S_IFCHR | 0644, makedev(1, 3)) != 0) fs::create_symlink("/dev/null", p);
             return describe(p);
         },
         "is a device"},
        {"a link to nothing",
         [&](const std::string& p) {
             fs::create_symlink(p + ".gone", p);
             return describe(p);
         },
         "is a symbolic link to nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.file("settings.json");
        const std::string before = c.make(path);
        ASSERT_FALSE(before.empty());

        Started s = startOn(dir, path);
        ASSERT_EQ(s.run.exitCode, 0) << s.run.err;
        ASSERT_TRUE(s.dump.is_object()) << s.run.out;
        EXPECT_EQ(s.dump["scene"], 1);  // the game started: the main menu shows
        EXPECT_EQ(playerKeys(s.dump["settings"]),
                  json({{"TeamName", "Probe"}}));  // the game plays on with it in memory
        EXPECT_NE(s.log.find(c.message), std::string::npos) << s.log;
        EXPECT_NE(s.log.find("left it alone"), std::string::npos) << s.log;
        EXPECT_EQ(describe(path), before);
        EXPECT_TRUE(filesWith(dir.path(), ".damaged-").empty());
        EXPECT_TRUE(filesWith(dir.path(), ".tmp-").empty());
        EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".gone")));
    }
}

TEST(SettingsFileAtStart, APathLongerThanTheSystemAllowsGetsAClearMessage) {
    test::TempDir dir;
    const std::string components[] = {
        dir.path() + "/" + std::string(NAME_MAX + 1, 'n') + "/settings.json",  // one name too long
        dir.path() + std::string(PATH_MAX, '/') + "settings.json",             // the whole path too long
    };
    for (const std::string& path : components) {
        Started s = startOn(dir, path);
        ASSERT_EQ(s.run.exitCode, 0) << s.run.err;
        ASSERT_TRUE(s.dump.is_object()) << s.run.out;
        EXPECT_EQ(playerKeys(s.dump["settings"]), json({{"TeamName", "Probe"}}));
        EXPECT_NE(s.log.find("is longer than the system allows"), std::string::npos) << s.log;
        EXPECT_EQ(s.log.find("could not save"), std::string::npos) << "said once, at the start: " << s.log;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "only the script is there";
}

TEST(SettingsFileAtStart, AStartAfterAKilledSaveRemovesWhatTheSaveLeftBehind) {
    test::TempDir dir;
    const std::string path = dir.file("settings.json");
    {
        SettingsStore store;
        store.open(path);
        store.setString("TeamName", "Kept");
        ASSERT_TRUE(store.save());
        store.setString("TeamName", "Never renamed");
        SettingsStore::failBeforeRenameForTest = true;  // the process dies between the write and the rename
        EXPECT_FALSE(store.save());
        SettingsStore::failBeforeRenameForTest = false;
    }
    auto leftovers = filesWith(dir.path(), ".tmp-");
    ASSERT_EQ(leftovers.size(), 1u);
    // The game starts again some time later: a temporary file of a moment ago may be another instance's.
    fs::last_write_time(leftovers[0], fs::file_time_type::clock::now() - std::chrono::minutes(1));
    const std::string notOurs = dir.write("settings.json.tmp-notes.txt", "a file of the player's own");
    const std::string saved = readFile(path);

    dir.write("s.script", "dump\nquit\n");
    auto r = test::runGame({"--headless", "--settings", path, "--script", dir.file("s.script")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(json::parse(r.out)["settings"]["TeamName"], "Kept");
    EXPECT_FALSE(fs::exists(leftovers[0]));
    EXPECT_NE(r.err.find("removed " + leftovers[0].string()), std::string::npos) << r.err;
    EXPECT_EQ(readFile(notOurs), "a file of the player's own");
    EXPECT_EQ(readFile(path), saved);
}

TEST(SettingsFileAtStart, AMatchLengthOrVolumeThatIsNotANumberPlaysWithTheDefault) {
    test::TempDir dir;
    const std::string path = dir.write("settings.json", R"({"version":1,"values":{
        "openLevels":{"int":3},"timerValue":{"float":"nan"},"soundVolume":{"float":"nan"},
        "musicVolume":{"float":"inf"}}})");
    dir.write("s.script", "scene 2\nwait 5\ndump\nquit\n");
    auto r = test::runGame({"--headless", "--settings", path, "--script", dir.file("s.script")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json d = json::parse(r.out.substr(0, r.out.find('\n')));
    const auto& texts = d["texts"];
    EXPECT_NE(std::find(texts.begin(), texts.end(), "2 min."), texts.end()) << texts;
    EXPECT_EQ(d["settings"]["timerValue"], 2.0);
    EXPECT_EQ(d["settings"]["soundVolume"], 5.0);
    EXPECT_EQ(d["settings"]["openLevels"], 3) << "the rest of the file is read";
    const std::string saved = readFile(path);
    EXPECT_EQ(saved.find("nan"), std::string::npos) << saved;
    EXPECT_NE(r.err.find("not a finite number"), std::string::npos) << r.err;
}

TEST(SettingsFileAtStart, ALinkToASettingsFileElsewhereIsReadAndSavedThroughAndStays) {
    test::TempDir dir;
    fs::create_directory(dir.file("dotfiles"));
    const std::string real =
        dir.write("dotfiles/korvalo.json", R"({"version":1,"values":{"openLevels":{"int":4}}})");
    const std::string link = dir.file("settings.json");
    fs::create_symlink(real, link);

    Started s = startOn(dir, link);
    ASSERT_EQ(s.run.exitCode, 0) << s.run.err;
    EXPECT_EQ(playerKeys(s.dump["settings"]), json({{"TeamName", "Probe"}, {"openLevels", 4}}));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), real);
    EXPECT_NE(readFile(real).find("Probe"), std::string::npos);
}

}  // namespace
}  // namespace korvalo
