#pragma once
// Spawning the program itself from a test: a full path and an environment of the test's own,
// a working directory, standard output and error kept in files there, and a time limit after
// which the child is killed.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct Spawned {
    int exitCode = -1; // -1: did not exit by itself
    std::string out;
    std::string err;
};

inline std::string ReadWholeFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Runs `argv` (a full path first) with exactly the environment `env`, in `cwd`; gives up and
/// kills it after `seconds`. Standard output goes to `stdoutTo` instead when given (a device
/// such as /dev/full); `out` then stays empty.
inline Spawned Spawn(std::vector<std::string> argv, const std::vector<std::string>& env,
                     const std::filesystem::path& cwd, int seconds = 120,
                     const std::filesystem::path& stdoutTo = {}) {
    const std::filesystem::path outFile = stdoutTo.empty() ? cwd / "stdout.txt" : stdoutTo;
    const std::filesystem::path errFile = cwd / "stderr.txt";
    std::vector<char*> cargv, cenv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    for (auto& e : envCopy)
        cenv.push_back(e.data());
    cenv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int out = stdoutTo.empty() ? ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                                         : ::open(outFile.c_str(), O_WRONLY);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execve(cargv[0], cargv.data(), cenv.data());
        ::_exit(127);
    }
    Spawned result;
    if (pid < 0) return result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (stdoutTo.empty()) result.out = ReadWholeFile(outFile);
    result.err = ReadWholeFile(errFile);
    return result;
}

} // namespace testing_support
