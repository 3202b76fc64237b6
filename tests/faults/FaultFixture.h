#pragma once
// Shared pieces of the fault tests: a temporary data directory, file helpers, and a child process
// that runs one scenario (a lowered file-size limit or a dropped user must not touch the runner).

#include "persistence/ProtectedPrefs.h"
#include "platform/SettingsStoreScope.h"
#include "platform/SqliteSettingsStore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace faults {

namespace fs = std::filesystem;
using engine::SqliteSettingsStore;

/// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "blockrun-faults-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        // Reachable by the unprivileged user some scenarios switch to.
        fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The directory.
    const fs::path& path() const { return path_; }
    /// The store's file in it.
    fs::path StoreFile() const { return path_ / engine::SqliteSettingsStore::kFileName; }
    /// Every damaged copy moved aside in it.
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(path_)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("prefs.sqlite.damaged-") && !name.ends_with("-wal") &&
                !name.ends_with("-shm") && !name.ends_with("-journal"))
                found.push_back(entry.path());
        }
        return found;
    }

private:
    fs::path path_;
};

/// The whole content of a file; empty when it cannot be read.
inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// Replaces a file's content.
inline void WriteFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

/// Uses a fixed device identifier for the life of the object.
class DeviceScope {
public:
    DeviceScope() : previous_(ProtectedPrefs::ExchangeDeviceId("fault-test-device")) {}
    ~DeviceScope() { ProtectedPrefs::ExchangeDeviceId(previous_); }
    DeviceScope(const DeviceScope&) = delete;
    DeviceScope& operator=(const DeviceScope&) = delete;

private:
    std::optional<std::string> previous_;
};

/// Runs `body` in a forked child and returns what it returned: empty text when every check in it
/// held, else the failures, one a line. A child that dies is reported as a failure too.
inline std::string RunInChild(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        close(fds[0]);
        std::string result = body();
        if (result.empty()) result = "ok";
        std::size_t done = 0;
        while (done < result.size()) {
            const ssize_t n = write(fds[1], result.data() + done, result.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        close(fds[1]);
        std::_Exit(0); // no destructors, no test-runner teardown in the child
    }
    close(fds[1]);
    std::string result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            result.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return result + "\nchild ended abnormally (status " + std::to_string(status) + ")";
    return result == "ok" ? std::string() : result;
}

/// Collects the failures of checks made in a child process.
class ChildChecks {
public:
    /// Records `what` when `ok` is false.
    void Expect(bool ok, const std::string& what) {
        if (!ok) failures_ += what + "\n";
    }
    /// The failures so far; empty when every check held.
    const std::string& Failures() const { return failures_; }

private:
    std::string failures_;
};

constexpr int kFillers = 60;

/// `size` bytes from a seeded generator.
inline std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    return bytes;
}

/// Values of several types plus enough filler records to span many pages.
inline void WriteSeedValues() {
    ProtectedPrefs::SetInt("Coins", 300);
    ProtectedPrefs::SetInt("Lives", -2);
    ProtectedPrefs::SetFloat("HighScore", 1234.56f);
    ProtectedPrefs::SetString("LastGiftDateTime", "Tuesday, December 22, 2026");
    for (int i = 0; i < kFillers; ++i)
        ProtectedPrefs::SetString("Filler" + std::to_string(i), std::string(300, static_cast<char>('a' + i % 26)));
}

/// Names of the values written by WriteSeedValues that do not read back; empty when all do.
inline std::string CheckSeedValues() {
    std::string wrong;
    if (ProtectedPrefs::GetInt("Coins", -1) != 300) wrong += " Coins";
    if (ProtectedPrefs::GetInt("Lives", -1) != -2) wrong += " Lives";
    if (ProtectedPrefs::GetFloat("HighScore", -1.0f) != 1234.56f) wrong += " HighScore";
    if (ProtectedPrefs::GetString("LastGiftDateTime") != "Tuesday, December 22, 2026") wrong += " LastGiftDateTime";
    for (int i = 0; i < kFillers; ++i) {
        const std::string key = "Filler" + std::to_string(i);
        if (ProtectedPrefs::GetString(key) != std::string(300, static_cast<char>('a' + i % 26))) wrong += " " + key;
    }
    return wrong;
}

/// A store closed cleanly (its log checkpointed and removed).
inline void SeedClosed(const fs::path& dir) {
    SqliteSettingsStore store(dir);
    engine::SettingsStoreScope scope(store);
    WriteSeedValues();
}

/// The files of a store whose process stopped with changes only in the write-ahead log: copied
/// while the writing store is still open, as a kill would leave them.
inline void SeedWithLiveLog(const fs::path& dir) {
    TempDir live;
    SqliteSettingsStore store(live.path());
    engine::SettingsStoreScope scope(store);
    WriteSeedValues();
    for (const char* suffix : {"", "-wal"}) {
        fs::path from = live.StoreFile();
        from += suffix;
        fs::path to = dir / SqliteSettingsStore::kFileName;
        to += suffix;
        fs::copy_file(from, to);
    }
}

} // namespace faults
