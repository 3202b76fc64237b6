#pragma once
// One stored copy of every object name the process has used. A scene object keeps a reference
// to its name's copy instead of a string of its own, so an object made mid-run under a name
// seen before (every block the track lays repeats the names of its template) takes no memory
// for it, however long the name. Names are never dropped: they come from the program's own
// templates, a bounded set.

#include <string>
#include <string_view>

namespace engine {

class NameTable {
public:
    /// The stored copy of `name`, made on its first use; it stays valid for the process.
    static const std::string& Intern(std::string_view name);
};

} // namespace engine
