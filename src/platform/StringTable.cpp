/*
 * Holds texts by numeric key, with two free helpers that cut a locale id to its language and fill
 * in patterns. The constructor checks the entries and stores views, not copies; lookups then index
 * that array. Keys left unfilled stay empty views, which Get returns and Missing reports.
 */
#include "platform/StringTable.h"

#include <cctype>
#include <stdexcept>

namespace engine {

StringTable::StringTable(std::size_t size, std::span<const Entry> entries) : texts_(size) {
    // Tracked apart from texts_, since a key given an empty text looks just like an unfilled one.
    std::vector<bool> given(size, false);
    for (const Entry& e : entries) {
        if (e.key >= size)
            throw std::logic_error("StringTable: key " + std::to_string(e.key) + " is past the " +
                                   std::to_string(size) + " keys of the table");
        if (given[e.key])
            throw std::logic_error("StringTable: key " + std::to_string(e.key) + " is given twice");
        given[e.key] = true;
        texts_[e.key] = e.text;
    }
}

std::string_view StringTable::Get(std::size_t key) const {
    return key < texts_.size() ? texts_[key] : std::string_view{};
}

std::vector<std::size_t> StringTable::Missing() const {
    std::vector<std::size_t> out;
    for (std::size_t k = 0; k < texts_.size(); ++k) {
        if (texts_[k].empty()) out.push_back(k);
    }
    return out;
}

std::string LocaleLanguage(std::string_view locale) {
    // Without a separator, find_first_of gives npos and substr keeps the whole id.
    std::string_view language = locale.substr(0, locale.find_first_of("_-.@"));
    if (language == "C" || language == "POSIX") return {};
    std::string out;
    for (char c : language)
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string FormatText(std::string_view pattern, std::string_view arg) {
    constexpr std::string_view kSlot = "{0}";
    std::string out;
    out.reserve(pattern.size() + arg.size());
    for (std::size_t at = 0;;) {
        const std::size_t slot = pattern.find(kSlot, at);
        out.append(pattern.substr(at, slot - at));
        if (slot == std::string_view::npos) return out;
        out.append(arg);
        // Continues after the slot in the pattern, so a "{0}" inside arg is not replaced again.
        at = slot + kSlot.size();
    }
}

} // namespace engine
