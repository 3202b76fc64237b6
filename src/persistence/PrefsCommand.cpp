/*
 * Implements the `blockrun prefs` command, which shows, changes and deletes saved records from the
 * command line. RunPrefsCommand turns the arguments into one Request, and Run carries it out after
 * parsing has succeeded. Run needs the data directory first, then the store, then the device
 * identity, because record names are derived from that identity. It then makes the store and the
 * identity current for ProtectedPrefs, through which the actions reach the records. Results go to
 * `out`, notes and problems to `err`, and the returned number is the exit status.
 */
#include "persistence/PrefsCommand.h"

#include "persistence/PrefsText.h"
#include "persistence/ProtectedPrefs.h"
#include "persistence/SavedKeys.h"
#include "persistence/SavedRecords.h"
#include "platform/CommandLine.h"
#include "platform/DataDir.h"
#include "platform/DeviceIdSystem.h"
#include "platform/SettingsStoreScope.h"
#include "platform/SqliteSettingsStore.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <optional>
#include <ostream>

namespace {

enum class Action { List, Get, SetInt, SetFloat, SetString, Delete, Reset };

struct Request {
    Action action = Action::List;
    std::string dataDir;
    std::string key;
    std::string value;
    bool force = false;
    bool yes = false;
};

// Run derives the store's mode, the way the directory is found and the keeping of the identity
// from this answer. An action not named here counts as a writing one.
bool ReadsOnly(Action action) {
    return action == Action::List || action == Action::Get;
}

// The value given for a key without a usable record. Texts are quoted so that an empty default
// still shows, as "".
std::string DefaultText(const SavedKey& row) {
    switch (row.type) {
    case SavedKeyType::Int:
        return PrefsText::FormatInt(row.intDefault);
    case SavedKeyType::Float:
        return PrefsText::FormatFloat(row.floatDefault);
    case SavedKeyType::Text:
        return "\"" + std::string(row.textDefault) + "\"";
    }
    return {};
}

// The decoded value of a key as the game would read it, or what is wrong with the record.
struct Reading {
    bool present = false;
    // Never true without `present`. Present but not decoded means that a record exists but cannot
    // be used as its key's type.
    bool decoded = false;
    std::string text; // the value, or the problem
};

// `row` is null for a key outside the table; its record is then taken as text, so whatever
// decrypts counts as decoded. Otherwise the text must also parse as the row's type.
Reading Read(std::string_view key, const SavedKey* row) {
    Reading r;
    // Asked before decrypting, so that an absent record and an unreadable one get different
    // messages.
    r.present = ProtectedPrefs::HasKey(key);
    if (!r.present) {
        r.text = "missing";
        return r;
    }
    std::optional<std::string> text = ProtectedPrefs::TryGetString(key);
    if (!text) {
        r.text = "present but does not decrypt";
        return r;
    }
    const SavedKeyType type = row != nullptr ? row->type : SavedKeyType::Text;
    if (type == SavedKeyType::Int) {
        if (auto v = PrefsText::ParseInt(*text)) {
            r.decoded = true;
            // Formatted again from the parsed number, so the output shows the value as understood
            // and not its stored spelling.
            r.text = PrefsText::FormatInt(*v);
        } else {
            r.text = "present but not an int: \"" + *text + "\"";
        }
    } else if (type == SavedKeyType::Float) {
        if (auto v = PrefsText::ParseFloat(*text)) {
            r.decoded = true;
            r.text = PrefsText::FormatFloat(*v);
        } else {
            r.text = "present but not a float: \"" + *text + "\"";
        }
    } else {
        r.decoded = true;
        r.text = *text;
    }
    return r;
}

int List(std::ostream& out) {
    // A first pass finds the longest key so that the types line up: if it has 10 characters, each
    // key takes a column of 12.
    std::size_t width = 0;
    for (const SavedKey& row : SavedKeys::All())
        width = std::max(width, row.key.size());
    for (const SavedKey& row : SavedKeys::All()) {
        Reading r = Read(row.key, &row);
        // setw holds for the next item only, so each column sets its own width, while `left` stays
        // in force on the stream.
        out << std::left << std::setw(static_cast<int>(width + 2)) << row.key << std::setw(7)
            << SavedKeys::TypeName(row.type) << r.text;
        // Covers missing, undecryptable and unparsable records alike. None of them makes the
        // listing fail; its status is 0 regardless.
        if (!r.decoded) out << " (reads " << DefaultText(row) << ")";
        out << '\n';
    }
    return 0;
}

int Get(const Request& req, std::ostream& out, std::ostream& err) {
    const SavedKey* row = SavedKeys::Find(req.key);
    // An unknown key is not refused, since reading changes nothing. The note goes to `err`, which
    // leaves `out` with the bare value for scripts.
    if (row == nullptr) {
        err << "note: \"" << req.key
            << "\" is not one of the game's saved keys; showing its record as text\n";
    }
    Reading r = Read(req.key, row);
    if (!r.decoded) {
        err << req.key << ": " << r.text;
        // Without a row there is no known default to mention.
        if (row != nullptr) err << " (the game reads " << DefaultText(*row) << ")";
        err << '\n';
        return 1;
    }
    out << r.text << '\n';
    return 0;
}

int Set(const Request& req, std::ostream& err) {
    const SavedKey* row = SavedKeys::Find(req.key);
    // The type comes from the subcommand and not from the table, so that the two can be compared
    // below. Run calls this for the three set actions only; anything else would count as text.
    const SavedKeyType wanted = req.action == Action::SetInt     ? SavedKeyType::Int
                                : req.action == Action::SetFloat ? SavedKeyType::Float
                                                                 : SavedKeyType::Text;
    // A mistyped key would otherwise create a record under a name that belongs to no saved key.
    if (row == nullptr && !req.force) {
        err << "\"" << req.key
            << "\" is not one of the game's saved keys (keys are case-sensitive; see `list`); "
            << "use --force to write it anyway\n";
        return 1;
    }
    // For example, set-int on a key listed as a float stops here. With --force the value is
    // written in the type of the subcommand.
    if (row != nullptr && row->type != wanted && !req.force) {
        err << "\"" << req.key << "\" is saved as " << SavedKeys::TypeName(row->type) << ", not "
            << SavedKeys::TypeName(wanted) << "; use --force to write it anyway\n";
        return 1;
    }
    switch (wanted) {
    case SavedKeyType::Int: {
        // The value is parsed before anything is written, so a bad number leaves the old record as
        // it was.
        auto v = PrefsText::ParseInt(req.value);
        if (!v) {
            err << "\"" << req.value << "\" is not a 32-bit integer\n";
            return 1;
        }
        ProtectedPrefs::SetInt(req.key, *v);
        break;
    }
    case SavedKeyType::Float: {
        auto v = PrefsText::ParseFloat(req.value);
        // The second test refuses infinities and NaN, should the parser accept them.
        if (!v || !std::isfinite(*v)) {
            err << "\"" << req.value << "\" is not a finite number (use a point as decimal separator)\n";
            return 1;
        }
        ProtectedPrefs::SetFloat(req.key, *v);
        break;
    }
    // Any text is accepted, an empty one included.
    case SavedKeyType::Text:
        ProtectedPrefs::SetString(req.key, req.value);
        break;
    }
    // Says only that the value was handed over; Run asks the store afterwards whether the write
    // failed.
    return 0;
}

int Delete(const Request& req, std::ostream& err) {
    if (SavedKeys::Find(req.key) == nullptr && !req.force) {
        err << "\"" << req.key
            << "\" is not one of the game's saved keys; use --force to delete its record anyway\n";
        return 1;
    }
    // A missing record already is the wanted outcome, so repeating a delete ends with status 0.
    if (!ProtectedPrefs::HasKey(req.key)) {
        err << req.key << ": missing, nothing to delete\n";
        return 0;
    }
    ProtectedPrefs::DeleteKey(req.key);
    return 0;
}

int Run(const Request& req, std::ostream& out, std::ostream& err) {
    // Checked before the directory or the store is touched, so a reset without --yes has no effect
    // on either.
    if (req.action == Action::Reset && !req.yes) {
        err << "reset deletes every saved record (coins, characters, progress); repeat with --yes to do it\n";
        return 1;
    }
    std::optional<std::filesystem::path> given;
    // An empty string means that the option was not given, and `given` then stays empty.
    if (!req.dataDir.empty()) given = std::filesystem::path(req.dataDir);
    const bool readOnly = ReadsOnly(req.action);
    const engine::DataDir::Result dir =
        readOnly ? engine::DataDir::Choose(given) : engine::DataDir::Resolve(given);
    if (!dir.ok()) {
        err << dir.error << '\n';
        return 1;
    }

    engine::SqliteSettingsStore store(dir.path, readOnly ? engine::SqliteSettingsStore::Mode::ReadOnly
                                                         : engine::SqliteSettingsStore::Mode::ReadWrite);
    // A command may wait for a game that is writing at this moment; a frame may not.
    store.SetWriteWait(std::chrono::milliseconds(2000));
    using State = engine::SqliteSettingsStore::State;
    switch (store.OpenState()) {
    // Does not end the command yet: a listing can still show each key as missing with its default.
    // Get stops further down, after the identity has been resolved.
    case State::Missing:
        err << "no saved data: " << store.FilePath().string() << " does not exist\n";
        break;
    case State::Damaged:
        err << "the store " << store.FilePath().string() << " is damaged (" << store.Problem()
            << "); the game will move it aside and start afresh\n";
        return 1;
    case State::MemoryOnly:
        err << "cannot use the store " << store.FilePath().string() << ": " << store.Problem() << '\n';
        return 1;
    // The command goes on with the fresh store, after telling where the damaged one went.
    case State::Recovered:
        err << "the store " << store.FilePath().string() << " was damaged (" << store.Problem()
            << "); moved it to " << store.MovedAsidePath()->string() << " and started a fresh store\n";
        break;
    case State::Opened:
    case State::Created:
        break;
    }

    // Same identity as the game, so that the record names match; reading commands never create,
    // replace or change the kept identity. What resolving it finds is told on `err`.
    engine::DeviceIdSystem device(engine::DeviceIdSystem::Options{
        .dataDir = dir.path,
        .keep = !readOnly,
        .records = SavedRecords::Of(store),
        .report = [&err](bool, std::string_view line) { err << line << '\n'; },
    });
    // Resolved before problem() is consulted. Going on without the right identity would compute
    // other record names and so miss the game's records.
    const std::string identity = device.Identifier();
    if (!device.problem().empty()) return 1;
    // The missing store was already reported above, so this adds no second message.
    if (store.OpenState() == State::Missing && req.action == Action::Get) return 1;

    // Declared after `store`, so it is destroyed before it and never refers to a store that is
    // gone.
    engine::SettingsStoreScope scope(store);
    // The device id belongs to ProtectedPrefs and would outlast this call. The destructor puts the
    // previous one back on every way out, exceptions included, so a caller in the same process
    // keeps its own.
    struct RestoreDeviceId {
        std::optional<std::string> previous;
        ~RestoreDeviceId() { ProtectedPrefs::ExchangeDeviceId(std::move(previous)); }
    } restore{ProtectedPrefs::ExchangeDeviceId(identity)};

    int status = 0;
    switch (req.action) {
    case Action::List:
        status = List(out);
        break;
    case Action::Get:
        status = Get(req, out, err);
        break;
    case Action::SetInt:
    case Action::SetFloat:
    case Action::SetString:
        status = Set(req, err);
        break;
    case Action::Delete:
        status = Delete(req, err);
        break;
    case Action::Reset:
        // The confirmation was already required at the top of this function.
        ProtectedPrefs::DeleteAll();
        break;
    }
    // The writing actions return 0 without looking at the store, so a failed save shows up only
    // here. A set-int with a good number but a failed write thus ends with 1. A command that
    // already failed keeps its own message.
    if (status == 0 && !readOnly && store.LastWriteFailed()) {
        err << "the change could not be saved to " << store.FilePath().string() << '\n';
        return 1;
    }
    return status;
}

} // namespace

int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The options and callbacks below hold references to this object, so it has to outlive the
    // parsing.
    Request req;
    CLI::App app{"Inspect and edit Blockrun's saved data (values are shown decoded).", "blockrun prefs"};
    // Exactly one subcommand is needed; a bare `blockrun prefs` is a usage error.
    app.require_subcommand(1);
    app.footer("Exit status: 0 done, 1 the command could not do what was asked, " +
               std::to_string(engine::CommandLine::kUsageError) + " a usage error.");
    // The errors of every subcommand end up here, in one form.
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return std::string("blockrun prefs: ") + e.what() + "\nRun with --help for more information.\n";
    });
    // An empty or blank directory is refused here: it must never stand for the default store.
    const CLI::Validator path([](std::string& value) { return engine::CommandLine::PathProblem(value); },
                              "DIR", "path");
    // Registered on the application and on each subcommand, so the option may stand before or
    // after the subcommand's name. Both places fill the same field.
    auto dataDirOption = [&req, &path](CLI::App* command) {
        command->add_option("--data-dir", req.dataDir, "Data directory (default: the game's)")
            ->type_name("DIR")
            ->check(path);
    };
    dataDirOption(&app);

    auto* list = app.add_subcommand("list", "Show every saved key with its type and value");
    dataDirOption(list);
    // The callbacks only note the choice. No store is opened while parsing, so a usage error
    // cannot leave a half-done change.
    list->callback([&req] { req.action = Action::List; });

    auto* get = app.add_subcommand("get", "Show one key's value");
    get->add_option("KEY", req.key, "Saved key (case-sensitive)")->required();
    dataDirOption(get);
    get->callback([&req] { req.action = Action::Get; });

    struct SetCommand {
        const char* name;
        const char* help;
        Action action;
    };
    // The three set commands differ in name, help and action only; VALUE stays text here, and Set
    // parses it by type.
    for (const SetCommand& s :
         {SetCommand{"set-int", "Store a 32-bit integer", Action::SetInt},
          SetCommand{"set-float", "Store a float (point as decimal separator)", Action::SetFloat},
          SetCommand{"set-string", "Store a text", Action::SetString}}) {
        auto* set = app.add_subcommand(s.name, s.help);
        set->add_option("KEY", req.key, "Saved key (case-sensitive)")->required();
        set->add_option("VALUE", req.value, "Value")->required();
        set->add_flag("--force", req.force, "Write a key that is not a saved key, or with another type");
        dataDirOption(set);
        // Copied for the callback, which runs during parsing, when the list that `s` refers to no
        // longer exists.
        const Action action = s.action;
        set->callback([&req, action] { req.action = action; });
    }

    auto* del = app.add_subcommand("delete", "Remove one key's record");
    del->add_option("KEY", req.key, "Saved key (case-sensitive)")->required();
    del->add_flag("--force", req.force, "Delete the record of a key that is not a saved key");
    dataDirOption(del);
    del->callback([&req] { req.action = Action::Delete; });

    auto* reset = app.add_subcommand("reset", "Delete every saved record");
    // Not marked as required: without it, Run explains what would be lost and returns 1 instead of
    // the usage status.
    reset->add_flag("--yes", req.yes, "Confirm deleting everything");
    dataDirOption(reset);
    reset->callback([&req] { req.action = Action::Reset; });

    // CLI11 takes the arguments in reverse order.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // A request for help also leaves parse as an exception, with exit code 0, so the handler
        // below serves both help and errors.
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // Help ends well; every usage error ends with the one usage status.
        return app.exit(e, out, err) == 0 ? 0 : engine::CommandLine::kUsageError;
    }
    // Reached only after a successful parse, so the chosen subcommand's callback has set
    // req.action.
    return Run(req, out, err);
}
