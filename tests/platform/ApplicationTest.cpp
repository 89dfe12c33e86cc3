/*
 * Checks how links are opened, how a child process is started, which version and screen size an
 * application reports, and what sharing does on a desktop. Tests swap in a recording launcher,
 * open headless back ends or point PATH at a temporary folder, so that no real browser starts.
 * Outcomes are often read from the log ring, which is cleared just before the step being measured.
 * PATH, the ring and the application behind app() are shared by the whole process, so a test that
 * changes PATH or opens back ends resets what it touched.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/app/Application.h"
#include "platform/backend/Backends.h"
#include "platform/app/ShareBridge.h"
#include "platform/core/Log.h"

using namespace korvalo;
namespace fs = std::filesystem;

namespace {

// The launcher holds a pointer to this recorder, which must stay alive while the launcher can
// still be called. It returns true, so openUrl sees a successful start and has no failure to log.
struct LaunchRecorder {
    std::vector<std::vector<std::string>> launched;
    Application::Launcher launcher() {
        return [this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        };
    }
};

TEST(Application, OpensOnlyWebAndMailLinksAndRecordsEveryRequest) {
    struct Case {
        std::string url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.org/korvalo2", true},
        {"HTTP://example.org", true},
        {"mailto:support@example.org?subject=Hi&body=%0A", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"/usr/bin/xterm", false},
        {"ftp://example.org", false},
        {"https", false},
        {"", false},
    };
    Application application;
    LaunchRecorder recorder;
    application.setLauncher(recorder.launcher());
    std::vector<std::string> expectedOpened;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        clearLogRing();
        size_t before = recorder.launched.size();
        application.openUrl(c.url);
        // Refused links are expected in the list too: ten requests give ten entries in
        // openedUrls() but three launches.
        expectedOpened.push_back(c.url);
        if (c.opened) {
            ASSERT_EQ(recorder.launched.size(), before + 1);
            EXPECT_EQ(recorder.launched.back(), (std::vector<std::string>{"xdg-open", c.url}));
            EXPECT_EQ(loggedErrorCount(), 0);
        } else {
            EXPECT_EQ(recorder.launched.size(), before);
            EXPECT_EQ(loggedErrorCount(), 1);
        }
    }
    EXPECT_EQ(application.openedUrls(), expectedOpened);
}

TEST(Application, HeadlessBackEndsRecordLinksWithoutStartingAnything) {
    Backends backends;
    std::string error;
    ASSERT_TRUE(openHeadlessBackends({}, backends, error)) << error;
    clearLogRing();
    // Earlier tests may have left links in the shared application, so only the entries after this
    // count are compared.
    const std::size_t before = app().openedUrls().size();
    app().openUrl("https://example.org/store");
    app().openUrl("mailto:support@example.org");
    EXPECT_EQ(std::vector<std::string>(app().openedUrls().begin() + static_cast<long>(before), app().openedUrls().end()),
              (std::vector<std::string>{"https://example.org/store", "mailto:support@example.org"}));
    ASSERT_EQ(recentLogLines().size(), 2u);
    EXPECT_NE(recentLogLines()[0].find("not opened): https://example.org/store"), std::string::npos)
        << recentLogLines()[0];
    app().setLauncher({});
}

// A stand-in xdg-open on PATH writes the arguments it received, one a line.
TEST(Application, SpawnPassesTheUrlAsOneArgumentWithoutAShell) {
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the string
    // then holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "korvalo-spawn-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path dir = pattern;
    fs::path out = dir / "args.txt";
    {
        // The inner scope closes the script before it is run; Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);

    // A shell would split this at the space and run the touch command; the file "ran" would then
    // betray it.
    const std::string url = "mailto:a@b.c?subject=x y&body=$(touch " + (dir / "ran").string() + ");`id`|cat";
    pid_t pid = spawnProcess({"xdg-open", url});
    // PATH is put back before the first assertion that could leave the test early.
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_GT(pid, 0);
    int status = -1;
    // Waiting for the child also guarantees that args.txt is complete before it is read.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::ifstream in(out);
    std::stringstream received;
    received << in.rdbuf();
    EXPECT_EQ(received.str(), url + "\n");
    EXPECT_FALSE(fs::exists(dir / "ran"));
    fs::remove_all(dir);

    clearLogRing();
    // A program that cannot be found is reported to the caller as -1, not as a child that fails
    // later.
    EXPECT_EQ(spawnProcess({"korvalo-no-such-program"}), -1);
    EXPECT_EQ(loggedErrorCount(), 1);
}

TEST(Application, ALinkThatCannotOpenForWantOfXdgOpenSaysWhatIsMissing) {
    std::string pattern = (fs::temp_directory_path() / "korvalo-path-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", pattern.c_str(), 1);  // an empty folder: no xdg-open anywhere
    Application application;
    clearLogRing();
    application.openUrl("https://example.org/page");
    setenv("PATH", savedPath.c_str(), 1);
    fs::remove_all(pattern);
    ASSERT_EQ(loggedErrorCount(), 1);
    EXPECT_NE(recentLogLines().back().find("cannot open https://example.org/page: xdg-open is not installed (it "
                                           "comes with the package xdg-utils)"),
              std::string::npos)
        << recentLogLines().back();
}

TEST(Application, EngineVersionNamesTheLibrariesTheBackEndsRunOn) {
    // regex_match must cover the whole string, so a plain Application may add no library names.
    EXPECT_TRUE(std::regex_match(Application().engineVersion(), std::regex(R"(\d+\.\d+)")));
    Backends backends;
    std::string error;
    ASSERT_TRUE(openHeadlessBackends({}, backends, error)) << error;
    EXPECT_TRUE(std::regex_match(app().engineVersion(),
                                 std::regex(R"(\d+\.\d+ \(SDL 2\.\d+\.\d+, Box2D 2\.\d+\.\d+\))")))
        << app().engineVersion();
    app().setLauncher({});
}

TEST(Application, ScreenSizeDefaultsToPortraitAndRefusesNonPositiveSizes) {
    Application application;
    EXPECT_EQ(application.screenWidth(), 1080);
    EXPECT_EQ(application.screenHeight(), 1920);
    application.setScreenSize(720, 1280);
    clearLogRing();
    // A bad pair is refused whole: the valid 100 in {0, 100} must not become the height.
    for (auto [w, h] : {std::pair{0, 100}, std::pair{100, -1}}) application.setScreenSize(w, h);
    EXPECT_EQ(loggedErrorCount(), 2);
    EXPECT_EQ(application.screenWidth(), 720);
    EXPECT_EQ(application.screenHeight(), 1280);
}

TEST(ShareBridge, DesktopSharesNothingAndSaysSoOnce) {
    clearLogRing();
    shareBridge().shareText("Korvalo 2", "Get\nKorvalo 2\n");
    ASSERT_EQ(recentLogLines().size(), 1u);
    EXPECT_EQ(recentLogLines()[0].rfind("info: share:", 0), 0u);
}

}  // namespace
