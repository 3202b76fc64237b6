#include "platform/NameTable.h"

#include <array>
#include <functional>
#include <mutex>
#include <set>

namespace engine {

const std::string& NameTable::Intern(std::string_view name) {
    // Each thread keeps the copies it used last in a small table by hash: a block laid mid-run
    // repeats a few dozen names a few hundred times, and a hit then needs neither the lock nor
    // the set's string compares.
    constexpr std::size_t kRecent = 256;
    thread_local std::array<const std::string*, kRecent> recent{};
    const std::size_t slot = std::hash<std::string_view>{}(name) & (kRecent - 1);
    if (const std::string* hit = recent[slot]; hit && *hit == name) return *hit;

    // A set's entries never move, so the references handed out stay valid as it grows.
    static std::mutex lock;
    static std::set<std::string, std::less<>> names;
    std::lock_guard guard(lock);
    auto it = names.find(name);
    if (it == names.end()) it = names.emplace(name).first;
    recent[slot] = &*it;
    return *it;
}

} // namespace engine
