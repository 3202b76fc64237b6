/*
 * Runs the saved-data command line in-process through RunPrefsCommand, against an SQLite store in
 * a temporary directory, and checks exit status, output and error text. Commands share nothing in
 * the tests but that directory and the device identity, so a later command reads back what an
 * earlier one stored. Where a test needs records the tool would not write, it opens the same store
 * itself and puts them there through ProtectedPrefs. Such blocks must use the identity the
 * commands run under, because record names depend on it, and must put the previous one back. A
 * second fixture drops the identity given by the environment, so that the one kept in the data
 * directory comes into play.
 */
#include "persistence/PrefsCommand.h"

#include "persistence/ProtectedPrefs.h"
#include "platform/CommandLine.h"
#include "platform/Log.h"
#include "platform/SettingsStoreScope.h"
#include "platform/SqliteSettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    // 0 for success and 1 for a refused or failed command; a command line that cannot be
    // understood gives CommandLine::kUsageError instead.
    int status;
    std::string out;
    std::string err;
};

// Gives each test its own empty directory and a fixed device identity, and restores the
// environment afterwards.
class PrefsCommandTest : public ::testing::Test {
protected:
    PrefsCommandTest() {
        // mkdtemp overwrites the six X's in place, so it needs a writable string and not a
        // literal.
        std::string pattern = (fs::temp_directory_path() / "blockrun-prefs-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        const char* previous = std::getenv("BLOCKRUN_DEVICE_ID");
        // Copied at once, because the pointer from getenv may no longer be valid after the setenv
        // below.
        if (previous != nullptr) previousId_ = previous;
        setenv("BLOCKRUN_DEVICE_ID", "command-test-device", 1);
    }
    ~PrefsCommandTest() override {
        // A variable that was unset is removed again rather than left empty; the optional keeps
        // these two cases apart.
        if (previousId_) {
            setenv("BLOCKRUN_DEVICE_ID", previousId_->c_str(), 1);
        } else {
            unsetenv("BLOCKRUN_DEVICE_ID");
        }
        fs::remove_all(dir_);
    }

    // Takes its arguments by value, so the appended --data-dir does not pile up in vectors that
    // callers use for several runs. The option comes last, which means the command must also
    // accept options after its own arguments.
    Outcome Run(std::vector<std::string> args) {
        args.push_back("--data-dir");
        args.push_back(dir_.string());
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunPrefsCommand(args, out, err);
        return {status, out.str(), err.str()};
    }
    // Finds the line that begins with the key and a space, or returns an empty string. The space
    // matters: without it "Character1" would also match the line of "Character15".
    static std::string Line(const std::string& listing, const std::string& key) {
        std::istringstream in(listing);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(key + " ", 0) == 0) return line;
        }
        return {};
    }
    // Counts line ends, so a last line without a newline would not be counted.
    static int Lines(const std::string& text) {
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }
    fs::path File() const { return dir_ / engine::SqliteSettingsStore::kFileName; }

    fs::path dir_;
    std::optional<std::string> previousId_;
    engine::LogCapture log_;
};

TEST_F(PrefsCommandTest, SetGetListDeleteResetRoundTrip) {
    EXPECT_EQ(Run({"set-int", "Coins", "300"}).status, 0);
    EXPECT_EQ(Run({"set-int", "Potatos", "-2"}).status, 0);
    EXPECT_EQ(Run({"set-float", "HighScore", "1234.56"}).status, 0);
    EXPECT_EQ(Run({"set-string", "LastGiftDateTime", "Tuesday, December 22, 2026"}).status, 0);

    Outcome get = Run({"get", "Coins"});
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, "300\n");
    // The float nearest to 1234.56 is 1234.56005859375, so the tool has to print a short form and
    // not all the digits.
    EXPECT_EQ(Run({"get", "HighScore"}).out, "1234.56\n");

    Outcome list = Run({"list"});
    EXPECT_EQ(list.status, 0) << list.err;
    // The count is the same when there is no store at all: the list goes through the known keys,
    // not through the stored records. It has to change when the listing gains or loses a line.
    EXPECT_EQ(Lines(list.out), 73);
    EXPECT_NE(Line(list.out, "Coins").find("int    300"), std::string::npos) << Line(list.out, "Coins");
    EXPECT_NE(Line(list.out, "Potatos").find("-2"), std::string::npos);
    EXPECT_NE(Line(list.out, "LastGiftDateTime").find("text   Tuesday, December 22, 2026"),
              std::string::npos);
    // A missing record is listed with the value a read would give, which differs by key: 1 for
    // "Mute" and 0 for "sl".
    EXPECT_NE(Line(list.out, "Mute").find("missing (reads 1)"), std::string::npos) << Line(list.out, "Mute");
    EXPECT_NE(Line(list.out, "sl").find("missing (reads 0)"), std::string::npos);

    // The records are the ones the game reads.
    {
        // The inner block closes the store before the next command opens the same file.
        engine::SqliteSettingsStore store(dir_);
        engine::SettingsStoreScope scope(store);
        // Must equal the identity set in the fixture's constructor. Under another one the names
        // would differ and both reads would miss.
        auto previous = ProtectedPrefs::ExchangeDeviceId("command-test-device");
        EXPECT_EQ(ProtectedPrefs::GetInt("Coins"), 300);
        EXPECT_EQ(ProtectedPrefs::GetFloat("HighScore"), 1234.56f);
        ProtectedPrefs::ExchangeDeviceId(previous);
    }

    EXPECT_EQ(Run({"delete", "Coins"}).status, 0);
    Outcome gone = Run({"get", "Coins"});
    EXPECT_EQ(gone.status, 1);
    EXPECT_NE(gone.err.find("missing"), std::string::npos);

    // Without --yes nothing is erased, as the value of "Potatos" shows right after.
    Outcome unconfirmed = Run({"reset"});
    EXPECT_EQ(unconfirmed.status, 1);
    EXPECT_NE(unconfirmed.err.find("--yes"), std::string::npos);
    EXPECT_EQ(Run({"get", "Potatos"}).out, "-2\n");
    EXPECT_EQ(Run({"reset", "--yes"}).status, 0);
    EXPECT_EQ(Run({"get", "Potatos"}).status, 1);
}

TEST_F(PrefsCommandTest, MalformedNumbersAreRefusedAndNothingIsWritten) {
    // 2147483648 is one more than the largest 32-bit int, "1,5" has a decimal comma, and "inf" is
    // a valid float for many parsers but not a value to save.
    const std::vector<std::vector<std::string>> bad = {
        {"set-int", "Coins", "12x"},       {"set-int", "Coins", "2147483648"}, {"set-int", "Coins", ""},
        {"set-float", "HighScore", "1,5"}, {"set-float", "HighScore", "inf"},
    };
    for (const auto& args : bad) {
        Outcome o = Run(args);
        EXPECT_EQ(o.status, 1) << args[2];
        EXPECT_NE(o.err.find("is not a"), std::string::npos) << o.err;
    }
    // Status 1 here means the record is missing, so the refused commands left nothing behind.
    EXPECT_EQ(Run({"get", "Coins"}).status, 1);
    EXPECT_EQ(Run({"get", "HighScore"}).status, 1);
    EXPECT_EQ(Run({"set-int", "Coins", "-5"}).status, 0); // a negative number is a value, not an option
    EXPECT_EQ(Run({"get", "Coins"}).out, "-5\n");
}

TEST_F(PrefsCommandTest, KeysOutsideTheRegistryNeedForce) {
    // Keys are case-sensitive, so "coins" is not the known key "Coins".
    Outcome refused = Run({"set-int", "coins", "5"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("not one of the game's saved keys"), std::string::npos);
    // The registry fixes the type as well as the name: text is refused for a key saved as int.
    Outcome wrongType = Run({"set-string", "Coins", "lots"});
    EXPECT_EQ(wrongType.status, 1);
    EXPECT_NE(wrongType.err.find("saved as int"), std::string::npos);
    EXPECT_EQ(Run({"delete", "coins"}).status, 1);

    EXPECT_EQ(Run({"set-int", "coins", "5", "--force"}).status, 0);
    Outcome get = Run({"get", "coins"});
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, "5\n");
    // Reading an unknown key needs no --force. The warning goes to the error stream, so the output
    // still holds just the value.
    EXPECT_NE(get.err.find("not one of the game's saved keys"), std::string::npos);
    EXPECT_EQ(Run({"get", "Coins"}).status, 1); // another record
}

TEST_F(PrefsCommandTest, MissingStoreIsReportedAndNothingIsCreated) {
    // Removes the directory itself, so that a reader that creates it or a database in it is caught
    // at the end.
    fs::remove_all(dir_);
    Outcome list = Run({"list"});
    // For the list a missing store is an empty one and still a success; get fails because its one
    // key has no value.
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(Lines(list.out), 73);
    EXPECT_NE(list.err.find("no saved data"), std::string::npos);
    EXPECT_NE(Line(list.out, "Coins").find("missing"), std::string::npos);
    EXPECT_EQ(Run({"get", "Coins"}).status, 1);
    EXPECT_FALSE(fs::exists(dir_));
}

TEST_F(PrefsCommandTest, DamagedStoreIsReportedByReadersAndMovedAsideByWriters) {
    // A run of '#' has no SQLite header, so the file cannot be read as a database.
    const std::string garbage(4096, '#');
    std::ofstream(File(), std::ios::binary) << garbage;

    Outcome list = Run({"list"});
    EXPECT_EQ(list.status, 1);
    EXPECT_NE(list.err.find("damaged"), std::string::npos) << list.err;
    EXPECT_EQ(Run({"get", "Coins"}).status, 1);
    // The damaged file is still the only entry: the readers neither moved it nor left another file
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1); // untouched

    // A writer must not fail on the damaged file. It sets the file aside, reports where, and
    // stores the value in a new database.
    Outcome set = Run({"set-int", "Coins", "7"});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_NE(set.err.find("moved it to"), std::string::npos) << set.err;
    EXPECT_EQ(Run({"get", "Coins"}).out, "7\n");
}

TEST_F(PrefsCommandTest, RecordsThatDoNotDecodeAreNamedAsSuch) {
    {
        engine::SqliteSettingsStore store(dir_);
        engine::SettingsStoreScope scope(store);
        auto previous = ProtectedPrefs::ExchangeDeviceId("command-test-device");
        // Written straight to the store under the right name but without encryption, so the record
        // is found and then fails to decrypt.
        store.SetText(ProtectedPrefs::StoredName("Coins"), "not base64!!");
        // Encrypted correctly but as text, so decryption works and only the reading as an int
        // fails.
        ProtectedPrefs::SetString("Pigs", "many");
        ProtectedPrefs::ExchangeDeviceId(previous);
    }
    Outcome list = Run({"list"});
    // One bad record does not fail the whole list, while get on that same record returns 1.
    EXPECT_EQ(list.status, 0);
    EXPECT_NE(Line(list.out, "Coins").find("present but does not decrypt (reads 0)"), std::string::npos)
        << Line(list.out, "Coins");
    EXPECT_NE(Line(list.out, "Pigs").find("present but not an int: \"many\""), std::string::npos);
    Outcome get = Run({"get", "Coins"});
    EXPECT_EQ(get.status, 1);
    EXPECT_NE(get.err.find("does not decrypt"), std::string::npos);
}

// The identity kept in the data directory, as the tool meets it (the machine's own sources apply).
class PrefsIdentityTest : public PrefsCommandTest {
protected:
    // Runs after the base constructor has saved and replaced the variable, so the base destructor
    // still restores the original value.
    PrefsIdentityTest() { unsetenv("BLOCKRUN_DEVICE_ID"); }
    fs::path IdFile() const { return dir_ / "device-id"; }
    // Type and content of the kept identity, to see that nothing changed it.
    std::string Snapshot() const {
        // symlink_status looks at the link itself and not at its target. With an error code, a
        // missing file gives the type not_found instead of an exception.
        std::error_code ec;
        const fs::file_type type = fs::symlink_status(IdFile(), ec).type();
        std::string text = std::to_string(static_cast<int>(type));
        // Only a regular file is opened: opening a FIFO for reading would block until somebody
        // opens it for writing.
        if (type == fs::file_type::regular) {
            std::ifstream in(IdFile(), std::ios::binary);
            text += ":" + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return text;
    }
};

TEST_F(PrefsIdentityTest, ADeviceIdThatIsNotARegularFileFailsEveryCommand) {
    const std::pair<const char*, std::function<void(const fs::path&)>> faults[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }},
        {"symbolic link",
         [](const fs::path& p) {
             // The target holds a usable text, so a command that followed the link would succeed
             // and be caught.
             std::ofstream(p.parent_path() / "elsewhere") << "linked\n";
             fs::create_symlink(p.parent_path() / "elsewhere", p);
         }},
    };
    // Readers and writers alike have to stop, reset included.
    const std::vector<std::vector<std::string>> commands = {
        {"list"}, {"get", "Coins"}, {"set-int", "Coins", "5"}, {"delete", "Coins"}, {"reset", "--yes"}};
    for (const auto& [name, makeFault] : faults) {
        // Each fault starts from an empty directory, so the remains of the one before cannot
        // influence it.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        makeFault(IdFile());
        const std::string before = Snapshot();
        for (const auto& args : commands) {
            SCOPED_TRACE(std::string(name) + ", " + args[0]);
            Outcome o = Run(args);
            EXPECT_EQ(o.status, 1);
            EXPECT_NE(o.err.find(IdFile().string()), std::string::npos) << o.err;
            EXPECT_EQ(Snapshot(), before);
        }
        std::error_code ec;
        // Snapshot records only the type of a directory, so a file created inside it has to be
        // looked for separately.
        if (fs::is_directory(fs::symlink_status(IdFile(), ec))) {
            EXPECT_TRUE(fs::is_empty(IdFile()));
        }
        // For a link, too, Snapshot sees only the type. Writing through the link would show only
        // in the target's content.
        if (fs::is_symlink(fs::symlink_status(IdFile(), ec))) {
            std::ifstream in(dir_ / "elsewhere");
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                      "linked\n");
        }
        // Nothing was saved under an identity that would be lost.
        engine::SqliteSettingsStore store(dir_, engine::SqliteSettingsStore::Mode::ReadOnly);
        EXPECT_EQ(store.RecordCount(), 0u) << name;
    }
}

TEST_F(PrefsIdentityTest, ReadingNeverCreatesOrChangesTheKeptIdentity) {
    // nullopt means that no file is created, while an empty string creates a file of 0 bytes.
    const std::pair<const char*, std::optional<std::string>> files[] = {
        {"no file", std::nullopt},     {"empty file", ""},
        {"blank file", " \n"},         {"damaged file", "\x01\x02"},
        {"kept identity", "kept-7\n"},
    };
    for (const auto& [name, content] : files) {
        SCOPED_TRACE(name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (content) std::ofstream(IdFile(), std::ios::binary) << *content;
        const std::string before = Snapshot();
        EXPECT_EQ(Run({"list"}).status, 0);
        EXPECT_EQ(Run({"get", "Coins"}).status, 1); // missing
        EXPECT_EQ(Snapshot(), before);
        std::vector<std::string> entries;
        for (const auto& entry : fs::directory_iterator(dir_))
            entries.push_back(entry.path().filename().string());
        // Only the identity file, if there was one, may be present: neither reader created a
        // database or an identity.
        EXPECT_EQ(entries.size(), content ? 1u : 0u);

        // A writer keeps an identity, under which the value is then read back.
        EXPECT_EQ(Run({"set-int", "Coins", "8"}).status, 0);
        EXPECT_EQ(Run({"get", "Coins"}).out, "8\n");
        std::ifstream in(IdFile());
        // getline drops the line end, so "kept-7\n" compares equal to "kept-7".
        std::string kept;
        std::getline(in, kept);
        if (std::string(name) == "kept identity") {
            EXPECT_EQ(kept, "kept-7");
        } else {
            // What a new identity looks like is not fixed here; the test only asks that the first
            // line is not empty.
            EXPECT_FALSE(kept.empty());
        }
    }
}

TEST_F(PrefsIdentityTest, RecordsOfAnotherIdentityAreToldOf) {
    std::ofstream(IdFile()) << "identity-now\n";
    {
        engine::SqliteSettingsStore store(dir_);
        engine::SettingsStoreScope scope(store);
        // The record is stored under an identity other than the one in the file. Its name is
        // derived from the identity, so a lookup of "Coins" misses it.
        auto previous = ProtectedPrefs::ExchangeDeviceId("identity-before");
        ProtectedPrefs::SetInt("Coins", 300);
        ProtectedPrefs::ExchangeDeviceId(previous);
    }
    Outcome list = Run({"list"});
    // Records that cannot be matched are no failure: the list shows the key as missing and
    // explains why on the error stream, with the directory.
    EXPECT_EQ(list.status, 0);
    EXPECT_NE(list.err.find("another device identity"), std::string::npos) << list.err;
    EXPECT_NE(list.err.find(dir_.string()), std::string::npos) << list.err;
    EXPECT_NE(Line(list.out, "Coins").find("missing"), std::string::npos);
}

// Uses no fixture and names no data directory, so these calls must end at the help text or at the
// argument check, before any store is opened.
TEST(PrefsCommand, HelpAndUsageErrors) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunPrefsCommand({"--help"}, out, err), 0);
    for (const char* command : {"list", "get", "set-int", "set-float", "set-string", "delete", "reset"}) {
        EXPECT_NE(out.str().find(command), std::string::npos) << command;
    }
    std::ostringstream out2;
    std::ostringstream err2;
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"get"}, // KEY is required
                                               {"frobnicate"},
                                               {},
                                               {"list", "--bogus"},
                                               {"set-int", "Coins"}}) {
        EXPECT_EQ(RunPrefsCommand(args, out2, err2), engine::CommandLine::kUsageError) << args.size();
    }
}

// An empty or blank --data-dir (an unset variable in a script) is refused; it never stands for
// the default store, here the one $BLOCKRUN_DATA_DIR names.
TEST_F(PrefsCommandTest, BlankDataDirIsRefusedAndTheDefaultStoreKept) {
    // An assertion, because without this record the last check would prove nothing. It also comes
    // before the environment is changed, so stopping here leaves nothing to restore.
    ASSERT_EQ(Run({"set-int", "Coins", "300"}).status, 0);
    const char* previous = std::getenv("BLOCKRUN_DATA_DIR");
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    // Makes this test's directory the default store, so a blank path taken for "no path given"
    // would erase the record stored above.
    setenv("BLOCKRUN_DATA_DIR", dir_.c_str(), 1);
    for (const char* blank : {"", " ", "\t"}) {
        // The option is tried before and after the command, with two commands that erase and one
        // that only reads.
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"reset", "--yes", "--data-dir", blank},
                                                   {"--data-dir", blank, "reset", "--yes"},
                                                   {"delete", "Coins", "--data-dir", blank},
                                                   {"list", "--data-dir", blank}}) {
            std::ostringstream out, err;
            // Called directly, because Run would append a second, valid --data-dir.
            EXPECT_EQ(RunPrefsCommand(args, out, err), engine::CommandLine::kUsageError) << args[0];
            EXPECT_NE(err.str().find("--data-dir: expected a path, got an empty or blank value"),
                      std::string::npos)
                << err.str();
        }
    }
    if (saved) {
        setenv("BLOCKRUN_DATA_DIR", saved->c_str(), 1);
    } else {
        unsetenv("BLOCKRUN_DATA_DIR");
    }
    // The value survived every refused reset and delete, so none of them reached the default
    // store.
    const Outcome get = Run({"get", "Coins"});
    EXPECT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(get.out, "300\n");
}

} // namespace
