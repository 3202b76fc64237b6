/*
 * Checks which identity DeviceIdSystem settles on and what it leaves on disk. The identity can
 * come from an environment variable, the file kept in the data directory, a hash of the machine id
 * or a random value, and the names on existing records can tip the choice between the kept file
 * and the machine id. Everything from outside goes in through Options, which the fixture points at
 * a temporary directory and a map of variables. The tests ask for Identifier() first and then read
 * how it was reached and whether it was kept.
 */
#include "platform/DeviceId.h"

#include "platform/DeviceIdFixed.h"
#include "platform/DeviceIdSystem.h"
#include "platform/Log.h"
#include "platform/ServiceScope.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using engine::DeviceIdSystem;
using Origin = DeviceIdSystem::Origin;

// The HMAC key is these 32 characters as text, not the sixteen bytes they spell. Some tests write
// the file with a newline at the end and still expect kDerived, so the newline must not become
// part of the key.
constexpr const char* kMachineId = "0123456789abcdef0123456789abcdef";
// Expected value from Python:
//   hmac.new(b'0123456789abcdef0123456789abcdef', b'blockrun device id v1', hashlib.sha256).hexdigest()[:32]
constexpr const char* kDerived = "20fb2ca0c1c218cf7c7578752d97a297";

class DeviceIdTest : public ::testing::Test {
protected:
    DeviceIdTest() {
        std::string pattern = (fs::temp_directory_path() / "blockrun-device-XXXXXX").string();
        // mkdtemp fills in the name inside the buffer it is given, so the pattern has to be a
        // string of its own.
        root_ = mkdtemp(pattern.data());
    }
    ~DeviceIdTest() override { fs::remove_all(root_); }

    // With keep false the data directory stays unset, so there is no place for the file at all.
    // That differs from the keep field of Options, which the table test sets while a directory is
    // given.
    DeviceIdSystem::Options Options(std::map<std::string, std::string> env = {}, bool keep = true) const {
        DeviceIdSystem::Options o;
        if (keep) o.dataDir = root_;
        o.env = [env = std::move(env)](const char* name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
        // Points into the fixture's directory, so the real machine's id plays no part. Until
        // WriteMachineId is called the file is missing, which stands for a machine without an id.
        o.machineIdFile = root_ / "machine-id";
        return o;
    }
    void WriteMachineId(const std::string& text) const { std::ofstream(root_ / "machine-id") << text; }
    fs::path File() const { return root_ / DeviceIdSystem::kFileName; }
    // Binary mode keeps the bytes as they are, which the damaged file needs. A file that cannot be
    // opened reads as an empty string.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path root_;
};

TEST_F(DeviceIdTest, EnvironmentWinsOverTheMachineId) {
    WriteMachineId(std::string(kMachineId) + "\n");
    DeviceIdSystem id(Options({{"BLOCKRUN_DEVICE_ID", " tester-7 \n"}}));
    EXPECT_EQ(id.Identifier(), "tester-7");
    EXPECT_EQ(id.origin(), Origin::Environment);
    // An identity from the environment is not written down, so it does not stick to the directory
    // once the variable is gone.
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(DeviceIdTest, FirstUseDerivesFromTheMachineIdAndKeepsIt) {
    WriteMachineId(std::string(kMachineId) + "\n");
    DeviceIdSystem id(Options());
    EXPECT_EQ(id.Identifier(), kDerived);
    EXPECT_EQ(id.origin(), Origin::MachineId);
    EXPECT_TRUE(id.kept());
    EXPECT_EQ(Read(File()), std::string(kDerived) + "\n");
    struct stat info {};
    ASSERT_EQ(stat(File().c_str(), &info), 0);
    // 0600 lets only the owner read or write the identity.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(DeviceIdTest, TheIdentityFirstUsedStaysWithTheDirectory) {
    WriteMachineId("uninitialized\n"); // a first-boot placeholder, not an identity
    DeviceIdSystem first(Options());
    const std::string id = first.Identifier();
    EXPECT_EQ(first.origin(), Origin::Generated);
    // A generated identity has the same form as a derived one: 32 lower-case hex digits.
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Asking again must not generate a second value.
    EXPECT_EQ(first.Identifier(), id);

    // A machine id that appears later (or another machine's) does not change it.
    WriteMachineId(kMachineId);
    DeviceIdSystem second(Options());
    // A new object has to find the identity in the file the first one kept, although by now a
    // usable machine id is present too.
    EXPECT_EQ(second.Identifier(), id);
    EXPECT_EQ(second.origin(), Origin::StoredFile);
    // Nothing but the kept file is left beside the machine id.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 2);
}

// How the identity file and the directory's records decide the identity. "derived" stands for the
// identity derived from this machine's id.
TEST_F(DeviceIdTest, KeptFileAndRecordsDecideTheIdentity) {
    // HoldsIdentity asks for a regular file with the expected identity and a newline. Untouched
    // asks for the same file type as before and, for a regular file, the same content.
    enum class After { HoldsIdentity, Untouched };
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> setUp;
        std::set<std::string> namingIds; // identities that name records in the store
        // False means only inspecting: the identity is worked out the same way, but nothing on
        // disk may change.
        bool keep;
        std::string expected;
        Origin origin;
        // A problem is something in the file's place that is not a regular file. Records are
        // foreign when there are some but none is named by the chosen identity.
        bool problem;
        bool foreign;
        After after;
        // True where a file with content gives way to another identity. The emptied files are
        // replaced without a copy, as they held nothing to keep.
        bool movedAside = false;
    };
    const auto none = [](const fs::path&) {};
    // The outer lambda takes the content and returns the setup function, which holds its own copy
    // because it runs long after this call has ended.
    const auto text = [](std::string content) {
        return [content](const fs::path& file) { std::ofstream(file, std::ios::binary) << content; };
    };
    // A readable regular file decides, unless the records are named by the derived identity
    // instead. Where the file is missing, empty, damaged or of another type, the derived identity
    // is used, even if the records belong to someone else.
    const Case cases[] = {
        {"fresh directory", none, {}, true, kDerived, Origin::MachineId, false, false, After::HoldsIdentity},
        // An older game named records with the machine id and kept no file.
        {"legacy directory without a file",
         none,
         {kDerived},
         true,
         kDerived,
         Origin::MachineId,
         false,
         false,
         After::HoldsIdentity},
        // An older game ignored a file kept while the machine had no id, once it had one.
        {"legacy file while the records follow the machine id",
         text("old-random\n"),
         {kDerived},
         true,
         kDerived,
         Origin::MachineId,
         false,
         false,
         After::HoldsIdentity,
         true},
        {"restored directory from another machine",
         text("id-of-machine-a\n"),
         {"id-of-machine-a"},
         true,
         "id-of-machine-a",
         Origin::StoredFile,
         false,
         false,
         After::Untouched},
        {"restored directory whose records match nothing",
         text("replaced\n"),
         {"lost"},
         true,
         "replaced",
         Origin::StoredFile,
         false,
         true,
         After::Untouched},
        {"legacy directory from another machine, no file",
         none,
         {"lost"},
         true,
         kDerived,
         Origin::MachineId,
         false,
         true,
         After::HoldsIdentity},
        {"emptied file, records follow the machine id",
         text(" \n"),
         {kDerived},
         true,
         kDerived,
         Origin::MachineId,
         false,
         false,
         After::HoldsIdentity},
        {"emptied file, records of another identity",
         text(""),
         {"lost"},
         true,
         kDerived,
         Origin::MachineId,
         false,
         true,
         After::HoldsIdentity},
        {"damaged file",
         text(std::string("\x01\x02\xff garbage", 11)),
         {kDerived},
         true,
         kDerived,
         Origin::MachineId,
         false,
         false,
         After::HoldsIdentity,
         true},
        {"FIFO",
         [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
         {kDerived},
         true,
         kDerived,
         Origin::MachineId,
         true,
         false,
         After::Untouched},
        {"directory",
         [](const fs::path& file) { fs::create_directory(file); },
         {},
         true,
         kDerived,
         Origin::MachineId,
         true,
         false,
         After::Untouched},
        {"symbolic link",
         [](const fs::path& file) {
             // The target holds a well-formed identity that also names the records, so following
             // the link would give "linked-id". Expecting kDerived shows that it is not followed.
             std::ofstream(file.parent_path() / "elsewhere") << "linked-id\n";
             fs::create_symlink(file.parent_path() / "elsewhere", file);
         },
         {"linked-id"},
         true,
         kDerived,
         Origin::MachineId,
         true,
         true,
         After::Untouched},
        {"inspecting an emptied file",
         text(""),
         {kDerived},
         false,
         kDerived,
         Origin::MachineId,
         false,
         false,
         After::Untouched},
        {"inspecting a legacy file",
         text("old-random\n"),
         {kDerived},
         false,
         kDerived,
         Origin::MachineId,
         false,
         false,
         After::Untouched},
    };
    // Lies in root_, outside the "data" directory that each row wipes, so one write serves the
    // whole table.
    WriteMachineId(std::string(kMachineId) + "\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = root_ / "data";
        fs::remove_all(dir);
        fs::create_directory(dir);
        const fs::path file = dir / DeviceIdSystem::kFileName;
        c.setUp(file);
        std::error_code ec;
        // symlink_status looks at the link itself, where status would report its target. The error
        // code keeps a missing file from throwing.
        const fs::file_type typeBefore = fs::symlink_status(file, ec).type();
        // Only regular files are read, because opening a FIFO for reading would block until a
        // writer came.
        const std::string contentBefore = fs::is_regular_file(file, ec) ? Read(file) : "";

        std::vector<std::pair<bool, std::string>> told;
        DeviceIdSystem::Options o = Options();
        o.dataDir = dir;
        o.keep = c.keep;
        // namedBy refers to the row, which outlives the DeviceIdSystem built in the same pass of
        // the loop.
        o.records =
            DeviceIdSystem::Records{.any = !c.namingIds.empty(), .namedBy = [&c](std::string_view id) {
                                        return c.namingIds.count(std::string(id)) > 0;
                                    }};
        // The line arrives as a view, so it is stored as a string that stays valid after the call.
        o.report = [&told](bool error, std::string_view line) { told.emplace_back(error, line); };
        DeviceIdSystem id(o);

        EXPECT_EQ(id.Identifier(), c.expected);
        EXPECT_EQ(id.origin(), c.origin);
        EXPECT_EQ(!id.problem().empty(), c.problem) << id.problem();
        EXPECT_EQ(id.foreignRecords(), c.foreign);
        // Kept only if keeping was asked for and nothing stood in the file's place.
        EXPECT_EQ(id.kept(), c.keep && !c.problem);
        if (c.after == After::HoldsIdentity) {
            EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
            EXPECT_EQ(Read(file), c.expected + "\n");
        } else {
            EXPECT_EQ(fs::symlink_status(file, ec).type(), typeBefore);
            if (typeBefore == fs::file_type::regular) {
                EXPECT_EQ(Read(file), contentBefore);
            }
        }
        // The directory must not be used as a place to put files in.
        if (typeBefore == fs::file_type::directory) {
            EXPECT_TRUE(fs::is_empty(file));
        }
        if (typeBefore == fs::file_type::symlink) {
            EXPECT_EQ(Read(dir / "elsewhere"), "linked-id\n");
        }

        // What was there before is kept aside when it is replaced; no temporary file is left.
        int aside = 0;
        int others = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("device-id.old-")) {
                ++aside;
                // The copy must match byte for byte, so even a damaged file can still be examined
                // later.
                EXPECT_EQ(Read(entry.path()), contentBefore);
            } else if (name != "device-id" && name != "elsewhere") {
                ++others;
            }
        }
        EXPECT_EQ(aside, c.movedAside ? 1 : 0);
        EXPECT_EQ(others, 0);

        // Every problem and every set of unreadable records is told once, naming the file or directory.
        int errors = 0;
        for (const auto& [error, line] : told) {
            if (!error) continue;
            ++errors;
            // A line about foreign records names the directory. Where a problem occurs as well, as
            // with the symbolic link, both lines must contain the file's path, which itself begins
            // with the directory.
            EXPECT_NE(line.find(c.foreign && !c.problem ? dir.string() : file.string()), std::string::npos)
                << line;
        }
        EXPECT_EQ(errors, (c.problem ? 1 : 0) + (c.foreign ? 1 : 0));
    }
}

TEST_F(DeviceIdTest, NoPlaceToKeepItSaysSo) {
    // No report function is set here, so the message goes to the log, and the capture has to be in
    // place before the identity is worked out. With no variable and no machine id either, the
    // identity can only be random.
    engine::LogCapture log;
    DeviceIdSystem id(Options({}, false));
    EXPECT_EQ(id.Identifier().size(), 32u);
    EXPECT_EQ(id.origin(), Origin::Generated);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

TEST(DeviceIdCurrent, InstalledSourceIsUsedUntilRemoved) {
    engine::DeviceIdFixed fixed("fixed-id");
    {
        engine::ServiceScope<engine::DeviceId> scope(fixed);
        EXPECT_EQ(engine::DeviceId::Current().Identifier(), "fixed-id");
    }
    // fixed is still alive here, so a different address really means a different object.
    EXPECT_NE(&engine::DeviceId::Current(), &fixed);
}

} // namespace
