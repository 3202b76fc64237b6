#include "platform/NameTable.h"

#include <functional>
#include <mutex>
#include <set>

namespace engine {

const std::string& NameTable::Intern(std::string_view name) {
    // A set's entries never move, so the references handed out stay valid as it grows.
    static std::mutex lock;
    static std::set<std::string, std::less<>> names;
    std::lock_guard guard(lock);
    auto it = names.find(name);
    if (it == names.end()) it = names.emplace(name).first;
    return *it;
}

} // namespace engine
