#include "app/Balance.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include <nlohmann/json.hpp>

#include "app/AutoplayBot.h"
#include "game/MatchHooks.h"
#include "game/Progress.h"
#include "game/SceneIndex.h"
#include "game/SettingsKeys.h"
#include "platform/app/Input.h"
#include "platform/app/SettingsStore.h"
#include "platform/core/Engine.h"
#include "platform/draw/SpriteRenderer.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UiInput.h"

namespace korvalo {
namespace {

constexpr int kDifficulties = 3;
constexpr int kFramesPerSecond = 60;
// A two-player match has no clock: it ends at the third goal; this long it may take before it counts as
// unfinished.
constexpr float kTwoPlayerMinutes = 10;
constexpr int kBarWidth = 30;
constexpr Vec2 kDownGravity{0, -9.81f};

std::uint64_t matchSeed(std::uint64_t runSeed, std::size_t row, int match) {
    std::uint64_t s = runSeed * 1000003ULL + row;
    return s * 1000003ULL + static_cast<std::uint64_t>(match);
}

bool parseScore(const std::string& score, int& a, int& b) {
    return std::sscanf(score.c_str(), "%d:%d", &a, &b) == 2;
}

void drawBar(std::ostream& out, int done, int total) {
    const int filled = total > 0 ? done * kBarWidth / total : kBarWidth;
    out << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
        << std::string(static_cast<std::size_t>(kBarWidth - filled), '.') << "] " << done << "/" << total
        << " matches" << std::flush;
}

// What a match shows that the table counts, read from the scene's hooks each frame.
struct MatchWatch {
    bool ended = false;
    bool signWasShown = false;
};

bool offsideSignShown(Scene& scene) {
    SceneObject* sign = scene.find("OffsideSign");
    const auto* sprite = sign ? sign->getComponent<SpriteRenderer>() : nullptr;
    return sprite && sprite->visible && sign->activeInHierarchy();
}

// Plays one match already loaded, to its end dialogue or the frame limit, and adds it to the row.
void playMatch(Backends& backends, BalanceRow& row, long maxFrames, Ref<AutoplayBot>& bot) {
    MatchWatch watch;
    const double startTime = engine().time().gameTime;
    for (long frame = 0; frame < maxFrames && !watch.ended; ++frame) {
        engine().runFrame(backends.clock->beginFrame());
        backends.clock->endFrame(true, engine().time().targetFrameRate);
        Scene* scene = engine().scene();
        const MatchHooks* hooks = scene ? scene->findSystem<MatchHooks>() : nullptr;
        if (!hooks) break;
        nlohmann::json dump;
        if (hooks->dump) {
            hooks->dump(dump);
            watch.ended = dump["panels"].value("endDialogue", false);
            const bool turbo = dump.value("sp", dump.value("mp", nlohmann::json::object())).value("turboBall", false);
            if (hooks->ball && hooks->ball() && engine().time().timeScale > 0) {
                ++row.framesInPlay;
                if (turbo) ++row.framesInTurbo;
            }
        }
        const bool sign = offsideSignShown(*scene);
        if (sign && !watch.signWasShown) ++row.offsides;
        watch.signWasShown = sign;
        if (watch.ended && hooks->score) {
            int a = 0, b = 0;
            if (parseScore(hooks->score(), a, b)) {
                row.goalsFor += a;
                row.goalsAgainst += b;
                // The two-player match's deciding goal ends it without counting: the cup turns to the winner
                // (below the centre for the bottom player).
                const nlohmann::json cup = dump.value("mp", nlohmann::json::object()).value("cup", nlohmann::json());
                const bool bottomWon = cup.is_object() ? cup.value("y", 0.0) > 0 : a > b;
                if (bottomWon) ++row.wins;
            }
        }
    }
    ++row.played;
    if (watch.ended) ++row.finished;
    if (bot) row.flips += bot->flicks();
    row.gameSeconds += engine().time().gameTime - startTime;
}

}  // namespace

std::vector<BalanceRow> playBalance(Backends& backends, const BalanceSettings& settings, std::ostream& progress) {
    std::vector<BalanceRow> rows;
    for (int level = 0; level < progress::kLevelCount; ++level)
        for (int dif = 0; dif < kDifficulties; ++dif) rows.push_back({kSinglePlayerScene, level, dif});
    for (int level = 0; level < progress::kLevelCount; ++level) rows.push_back({kTwoPlayerScene, level, -1});

    // The report's own store, kept in memory: the player's settings file is never read or written.
    settingsStore().open("");
    Ref<AutoplayBot> bot;
    FrameHooks& hooks = engine().hooks();
    hooks = {};
    hooks.pollInput = [] {
        input().beginFrame();
        if (Scene* scene = engine().scene()) uiInput().dispatch(*scene, input());
    };
    std::uint64_t botSeed = 0;
    hooks.sceneLoaded = [&bot, &botSeed](Scene& scene) {
        if (!scene.findSystem<MatchHooks>()) return;
        bot = scene.create("Autoplay").addComponent<AutoplayBot>();
        bot->style = AutoplayBot::Style::NearBall;
        bot->seed = static_cast<std::uint32_t>(botSeed ^ (botSeed >> 32));
    };
    double frameSeconds = 0;
    hooks.frameEnd = [&] { backends.audio->frameEnd(frameSeconds); };
    engine().setBlockingLoads(true);

    // A row's matches are seeded by its place in the whole table, so a run of one level prints its rows of it.
    auto wanted = [&settings](const BalanceRow& row) { return settings.level < 0 || row.level == settings.level; };
    int total = 0;
    for (const BalanceRow& row : rows) total += wanted(row) ? settings.matches : 0;
    int done = 0;
    drawBar(progress, done, total);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        BalanceRow& row = rows[r];
        if (!wanted(row)) continue;
        const bool single = row.scene == kSinglePlayerScene;
        const float minutes = single ? settings.minutes : kTwoPlayerMinutes;
        const long maxFrames = settings.maxFramesPerMatch > 0
                                   ? settings.maxFramesPerMatch
                                   : static_cast<long>(minutes * 60 * kFramesPerSecond * 10);
        for (int m = 0; m < settings.matches; ++m) {
            settingsStore().deleteAll();
            settings::set(settings::OptionsToggle, std::string("OFF"));
            settings::set(settings::openLevels, progress::kLevelCount);
            settings::set(settings::timerValue, settings.minutes);
            if (single) {
                settings::set(settings::currentLevel, row.level);
                settings::set(settings::dif, row.difficulty);
            } else {
                settings::set(settings::levelID, row.level);
            }
            // Straight to the continue button: no pre-match dialogue to confirm.
            settings::set(settings::fastRestart, std::string("yes"));
            botSeed = matchSeed(settings.seed, r, m);
            engine().random().setSeed(botSeed);
            bot = nullptr;
            // Every match starts as a game's first match does: on a fresh clock, with no finger left on the
            // screen by the last match's bot, and with the world's gravity pulling down (a two-player match
            // leaves it as its ball left it, and its dummies fall by it before the first ball). A match then
            // owes nothing to the matches before it, and a run of one level plays its rows' matches as the
            // whole table's run does.
            Time fresh;
            fresh.targetFrameRate = engine().time().targetFrameRate;
            engine().time() = fresh;
            input().clear();
            uiInput().reset();
            PhysicsScene::defaultGravity = kDownGravity;
            engine().loadSceneNow(row.scene);
            playMatch(backends, row, maxFrames, bot);
            drawBar(progress, ++done, total);
        }
    }
    progress << '\n' << std::flush;
    engine().reset();
    hooks = {};
    std::erase_if(rows, [&wanted](const BalanceRow& row) { return !wanted(row); });
    return rows;
}

std::string balanceTable(const std::vector<BalanceRow>& rows) {
    static const char* const kDifficultyNames[] = {"easy", "normal", "hard"};
    std::string out =
        "match     level difficulty matches  won  win rate  goals for  against  turbo share  offsides  flips/min\n";
    char line[256];
    for (const BalanceRow& row : rows) {
        const double n = row.played > 0 ? row.played : 1;
        const double minutes = row.gameSeconds / 60;
        const bool single = row.scene == kSinglePlayerScene;
        char offsides[32];
        if (single)
            std::snprintf(offsides, sizeof offsides, "%8.2f", row.offsides / n);
        else
            std::snprintf(offsides, sizeof offsides, "%8s", "-");
        std::snprintf(line, sizeof line, "%-9s %5d %-10s %7d %4d %8.0f%% %10.2f %8.2f %11.0f%% %s %10.1f%s\n",
                      single ? "single" : "two", row.level,
                      single ? kDifficultyNames[row.difficulty] : "-", row.played, row.wins,
                      100.0 * row.wins / n, row.goalsFor / n, row.goalsAgainst / n,
                      row.framesInPlay > 0 ? 100.0 * static_cast<double>(row.framesInTurbo) / row.framesInPlay : 0.0,
                      offsides, minutes > 0 ? row.flips / minutes : 0.0,
                      row.finished < row.played ? "  (unfinished matches)" : "");
        out += line;
    }
    return out;
}

}  // namespace korvalo
