// OutputFile: what sits at the target decides how it is written. Regular files and new files are
// replaced whole through a temporary file; streams are written in place; anything else is refused
// and left as it was.

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/OutputFile.h"
#include "support/OddFiles.h"
#include "support/TempDirTest.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Tests work on targets inside dir_ and then use Hidden() to check that a write, finished or
// failed, left no temporary file beside its target.
class OutputFileTest : public testing_support::TempDirTest {
protected:
    OutputFileTest() : TempDirTest("output-file") {}

    /// Hidden names in the directory: the temporary files, were any left behind.
    std::vector<std::string> Hidden() const {
        std::vector<std::string> hidden;
        // directory_iterator skips "." and "..", so each dot name found here is a real entry, and
        // a name is never empty when front() is called.
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string name = e.path().filename().string();
            if (name.front() == '.') hidden.push_back(name);
        }
        return hidden;
    }
};

// Runs one table of targets through the same steps: make the target, write to it, then check the
// result, the message, the kind of file left there and the untouched neighbours.
TEST_F(OutputFileTest, EachKindOfTarget) {
    enum class Kind { Regular, Fifo, Link, Directory, Socket };
    struct Case {
        const char* what;
        std::function<bool(const fs::path& target)> make; // false: cannot be made here, skip
        // The result expected from Write.
        bool written;
        const char* errorPart; // for a refusal
        // What must sit at the target afterwards, whether or not the write was accepted.
        Kind after;
    };
    // The link case captures this path by reference and runs only in the loop below, so it has to
    // stay in scope until then.
    const fs::path victim = dir_ / "victim";
    const Case cases[] = {
        {"nothing there", [](const fs::path&) { return true; }, true, "", Kind::Regular},
        {"a regular file",
         [](const fs::path& t) {
             WriteFile(t, "old");
             return true;
         },
         true, "", Kind::Regular},
        {"a FIFO with no reader", testing_support::MakeFifo, false, "no reader", Kind::Fifo},
        {"a link to a file",
         [&](const fs::path& t) {
             fs::create_symlink(victim, t);
             return true;
         },
         false, "symbolic link; not replaced", Kind::Link},
        {"a dangling link",
         [&](const fs::path& t) {
             fs::create_symlink(dir_ / "nowhere", t);
             return true;
         },
         false, "not replaced", Kind::Link},
        // /dev/stdout is such a link: it is written through and stays a link.
        {"a link to a device",
         [](const fs::path& t) {
             fs::create_symlink("/dev/null", t);
             return true;
         },
         true, "", Kind::Link},
        {"a directory", [](const fs::path& t) { return fs::create_directory(t); }, false, "is a directory",
         Kind::Directory},
        {"a socket",
         [](const fs::path& t) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             if (t.string().size() >= sizeof(addr.sun_path)) return false;
             // The longest path that gets here has sizeof(addr.sun_path) - 1 characters, so its
             // terminating zero takes the last byte.
             std::strcpy(addr.sun_path, t.c_str());
             // bind creates the socket's node in the file system, and the node stays there after
             // the descriptor is closed.
             const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
             ::close(fd);
             return ok;
         },
         false, "is a socket", Kind::Socket},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written afresh each round, so that damage done in one case is not reported again by the
        // next.
        WriteFile(victim, "keep");
        // A new name per case (t0, t1, ...) keeps one case's target from being the next one's
        // starting state; without a leading dot, Hidden() does not count it.
        const fs::path target = dir_ / ("t" + std::to_string(serial++));
        if (!c.make(target)) continue;
        std::string error;
        EXPECT_EQ(engine::OutputFile::Write(target, "new", error), c.written) << error;
        if (c.written) {
            // The link to /dev/null is the written case that stays a link: reading through it
            // gives end of file at once, hence the empty text.
            EXPECT_EQ(ReadFile(target), c.after == Kind::Regular ? "new" : "");
        } else {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
            EXPECT_NE(error.find(target.string()), std::string::npos) << error;
        }
        // symlink_status looks at the link itself. Plain status would follow it and report a
        // character device for the /dev/null link and nothing at all for the dangling one.
        const fs::file_status st = fs::symlink_status(target);
        switch (c.after) {
        case Kind::Regular:
            EXPECT_TRUE(fs::is_regular_file(st));
            break;
        case Kind::Fifo:
            EXPECT_TRUE(fs::is_fifo(st));
            break;
        case Kind::Link:
            EXPECT_TRUE(fs::is_symlink(st));
            break;
        case Kind::Directory:
            EXPECT_TRUE(fs::is_directory(st));
            break;
        case Kind::Socket:
            EXPECT_TRUE(fs::is_socket(st));
            break;
        }
        EXPECT_EQ(ReadFile(victim), "keep");
        // A write that followed the dangling link would have created this file.
        EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // vector.
        EXPECT_TRUE(Hidden().empty()) << Hidden().front();
    }
}

TEST_F(OutputFileTest, FifoWithAReaderGetsTheBytes) {
    const fs::path fifo = dir_ / "fifo";
    ASSERT_TRUE(testing_support::MakeFifo(fifo));
    std::string got;
    std::thread reader([&] { got = ReadFile(fifo); });
    // The reader may not have opened its end yet: the writer then sees no reader and says so.
    std::string error;
    bool written = false;
    // Up to 500 tries with 10 ms between them give the reader about five seconds to open its end.
    for (int i = 0; i < 500 && !written; ++i) {
        written = engine::OutputFile::Write(fifo, "through the pipe", error);
        if (!written) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The thread fills got, so it may be read here only after the join.
    reader.join();
    EXPECT_TRUE(written) << error;
    EXPECT_EQ(got, "through the pipe");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(OutputFileTest, DeviceNodesStayDevicesAndReportWriteErrors) {
    const fs::path null = dir_ / "null", full = dir_ / "full";
    if (!testing_support::MakeCharDevice(null, testing_support::kNullMinor) ||
        !testing_support::MakeCharDevice(full, testing_support::kFullMinor))
        GTEST_SKIP() << "making device nodes is not permitted here";
    std::string error;
    EXPECT_TRUE(engine::OutputFile::Write(null, "gone", error)) << error;
    // Still a device: the bytes went into the node, and no regular file was renamed over it.
    EXPECT_TRUE(fs::is_character_file(null));
    EXPECT_FALSE(engine::OutputFile::Write(full, "no room", error));
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_character_file(full));
}

TEST_F(OutputFileTest, PlantedLinkAtATemporaryNameIsNotFollowed) {
    const fs::path victim = dir_ / "victim", target = dir_ / "out.json";
    WriteFile(victim, "keep");
    fs::create_symlink(victim, dir_ / "planted");
    int asked = 0;
    // Supplies the temporary names: the first request gets the name already taken by the link,
    // later ones get a free name.
    auto names = [&](const fs::path&) { return ++asked == 1 ? std::string("planted") : std::string("free"); };
    std::string error;
    ASSERT_TRUE(engine::OutputFile::Write(target, "new", error, names)) << error;
    // Two requests mean that the taken name was given up and the next one used.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ReadFile(victim), "keep");
    EXPECT_TRUE(fs::is_symlink(dir_ / "planted"));
    EXPECT_EQ(ReadFile(target), "new");
    // The supplied name has no leading dot, so Hidden() would miss a leftover and it is looked for
    // directly.
    EXPECT_FALSE(fs::exists(dir_ / "free"));
}

TEST_F(OutputFileTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    const fs::path target = dir_ / "out.json";
    WriteFile(target, "old");
    // A file size limit makes the write fail as a full disk would (EFBIG instead of ENOSPC).
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process; with the signal
    // ignored, the write call fails with EFBIG instead.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit drops. The hard limit stays, so the old value can be put back without
    // privileges. The 10000 bytes written below do not fit into 4096.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // The result is kept and checked later, because the limit and the ignored signal hold for the
    // whole process and are undone before any expectation can print.
    const bool written = engine::OutputFile::Write(target, std::string(10000, 'x'), error);
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("cannot write " + target.string()), std::string::npos) << error;
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_TRUE(Hidden().empty()) << Hidden().front();

    // With no parent directory there is nowhere to create a file. The same error string is reused,
    // so finding this directory's name shows that the earlier message was replaced.
    EXPECT_FALSE(engine::OutputFile::Write(dir_ / "no-such-dir" / "x", "new", error));
    EXPECT_NE(error.find("no-such-dir"), std::string::npos) << error;
    EXPECT_FALSE(engine::OutputFile::Write("", "new", error));
}

} // namespace
