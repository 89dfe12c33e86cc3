/*
 * Spawns a program with its output sent to files, waits for it to end and only then reads the
 * files back, so no pipe can fill up and stall the child. A failed start travels as process id -1
 * through the wait and comes out as exit code -1. The JSON lines are picked out of the collected
 * text afterwards.
 */
#include "support/RunGame.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace korvalo::test {
namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int startProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
                 const std::string& outFile, const std::string& errFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = outFile.empty() ? "/dev/null" : outFile;
    const std::string err = errFile.empty() ? "/dev/null" : errFile;
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> argvStore = args;
    std::vector<char*> argv;
    for (auto& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    envStore.insert(envStore.end(), env.begin(), env.end());
    std::vector<char*> envp;
    // Pointers are taken only once envStore has stopped growing, as a reallocation would leave
    // them dangling.
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int waitProcess(int pid) {
    int status = 0;
    // Given -1, waitpid would wait for any child, so a failed start is turned away first.
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    // A run ended by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

RunResult runGame(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    TempDir io;
    std::vector<std::string> all{KORVALO_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    RunResult r;
    r.exitCode = waitProcess(startProcess(all, env, io.file("out"), io.file("err")));
    r.out = slurp(io.file("out"));
    r.err = slurp(io.file("err"));
    return r;
}

std::vector<nlohmann::json> dumpsOf(const std::string& out) {
    std::vector<nlohmann::json> dumps;
    std::istringstream lines(out);
    // A line that opens with a brace must hold one whole JSON value, or parse throws.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '{') dumps.push_back(nlohmann::json::parse(line));
    return dumps;
}

}  // namespace korvalo::test
