// blockrun: the program. `blockrun prefs ...` reads and edits the saved data; the game itself
// (window, headless runs) is started from here too.

#include <iostream>
#include <string>
#include <vector>

#include "persistence/PrefsCommand.h"

namespace {

void PrintUsage(std::ostream& out) {
    out << "Usage: blockrun [--help] [--version]\n"
           "       blockrun prefs <command> [--data-dir DIR] ...\n"
           "\n"
           "Commands:\n"
           "  prefs    list, read and change the saved data (blockrun prefs --help)\n"
           "\n"
           "Options:\n"
           "  -h, --help     show this help\n"
           "  --version      show the version\n";
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "prefs") {
        return RunPrefsCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
    }
    if (!args.empty() && (args[0] == "-h" || args[0] == "--help")) {
        PrintUsage(std::cout);
        return 0;
    }
    if (!args.empty() && args[0] == "--version") {
        std::cout << "blockrun 0.1.0\n";
        return 0;
    }
    if (!args.empty()) {
        std::cerr << "blockrun: unknown argument '" << args[0] << "'\n";
        PrintUsage(std::cerr);
        return 2;
    }
    std::cerr << "blockrun: the run and menu scenes are not part of this build yet; "
                 "see 'blockrun --help' for what it can do.\n";
    return 1;
}
