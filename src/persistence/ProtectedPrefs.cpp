/*
 * Turns a game key and a typed value into one record of the settings store and back. The key, a
 * salt and the device identifier give the record name; the value becomes text and then encrypted
 * text. Plain reads go through ReadText, plain writes through SetString, and changes that depend
 * on the current value through ModifyString. The calls share static scratch strings and the cached
 * device identifier without locking, so a text must be copied out before the next call.
 */
#include "persistence/ProtectedPrefs.h"

#include "persistence/PrefsBuildKeys.h"
#include "persistence/PrefsText.h"
#include "platform/DeviceId.h"
#include "platform/SettingsStore.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace {

// The build validates the hex settings; a constant expression keeps them out of run-time setup.
constexpr int HexValue(char c) {
    // Any character that is neither a digit nor a lower-case hex letter takes the last branch, so
    // callers must pass hex digits only. Both 'b' and 'B' give 11.
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c - 'A' + 10;
}

// The parameter type accepts exactly 16 digits and the terminating zero, so a setting of another
// length does not compile. The high digit comes first: "1F" gives 1 * 16 + 15 = 31.
constexpr PrefsCodec::Block BlockFromHex(const char (&hex)[17]) {
    PrefsCodec::Block block{};
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>(HexValue(hex[2 * i]) * 16 + HexValue(hex[2 * i + 1]));
    }
    return block;
}

// The length is passed explicitly, so the buffer needs no terminating zero. The view is valid only
// while the caller's buffer lives.
std::string_view AsView(const char (&name)[PrefsCodec::kNameLength]) {
    return {name, PrefsCodec::kNameLength};
}

// Reused between calls so that a get does not allocate once warmed up (main thread only).
std::string& StoredScratch() {
    static std::string scratch;
    return scratch;
}

// Separate from StoredScratch because Decrypt reads the stored text from one while it fills the
// other.
std::string& TextScratch() {
    static std::string scratch;
    return scratch;
}

// The decrypted text a change runs on.
std::string& ChangeScratch() {
    static std::string scratch;
    return scratch;
}

} // namespace

const std::string_view ProtectedPrefs::secretKey = prefs_build::kSecretKey;
const PrefsCodec::Block ProtectedPrefs::key = BlockFromHex(prefs_build::kDesKeyHex);
const PrefsCodec::Block ProtectedPrefs::iv = BlockFromHex(prefs_build::kDesIvHex);

// Built on the first call and shared by every later one.
const PrefsCodec& ProtectedPrefs::Codec() {
    static const PrefsCodec codec(key, iv);
    return codec;
}

// Existing records are not renamed. Under a new identifier the same keys give other names, so
// values saved before seem missing until the earlier identifier is back.
void ProtectedPrefs::SetDeviceId(std::string id) {
    deviceId_ = std::move(id);
}

void ProtectedPrefs::ResetDeviceId() {
    deviceId_.reset();
}

// After the swap `id` holds the earlier setting, which is nullopt when no identifier had been set
// or looked up yet.
std::optional<std::string> ProtectedPrefs::ExchangeDeviceId(std::optional<std::string> id) {
    std::swap(deviceId_, id);
    return id;
}

// The reference points into the cached setting, so it must not be kept across a call that sets,
// resets or exchanges the identifier.
const std::string& ProtectedPrefs::DeviceId() {
    if (!deviceId_) deviceId_ = engine::DeviceId::Current().Identifier();
    return *deviceId_;
}

void ProtectedPrefs::Name(std::string_view gameKey, char (&out)[PrefsCodec::kNameLength]) {
    PrefsCodec::StoredName(gameKey, secretKey, DeviceId(), out);
}

std::string ProtectedPrefs::StoredName(std::string_view gameKey) {
    char name[PrefsCodec::kNameLength];
    Name(gameKey, name);
    return std::string(AsView(name));
}

std::string ProtectedPrefs::StoredName(std::string_view gameKey, std::string_view deviceId) {
    char name[PrefsCodec::kNameLength];
    PrefsCodec::StoredName(gameKey, secretKey, deviceId, name);
    return std::string(AsView(name));
}

// False covers both a missing record and one that does not decrypt; callers must then ignore
// `text`.
bool ProtectedPrefs::ReadText(std::string_view gameKey, std::string& text) {
    char name[PrefsCodec::kNameLength];
    Name(gameKey, name);
    // One lookup answers both "is there a record" and "what does it hold".
    std::string& stored = StoredScratch();
    if (!engine::SettingsStore::Current().TryGetText(AsView(name), stored)) return false;
    return Codec().Decrypt(stored, text);
}

void ProtectedPrefs::SetString(std::string_view gameKey, std::string_view value) {
    char name[PrefsCodec::kNameLength];
    Name(gameKey, name);
    engine::SettingsStore::Current().SetText(AsView(name), Codec().Encrypt(value));
}

// Returns a copy, because the next read overwrites the scratch text.
std::string ProtectedPrefs::GetString(std::string_view gameKey, std::string_view defaultValue) {
    std::string& text = TextScratch();
    if (!ReadText(gameKey, text)) return std::string(defaultValue);
    return text;
}

std::string ProtectedPrefs::GetString(std::string_view gameKey) {
    return GetString(gameKey, {});
}

std::optional<std::string> ProtectedPrefs::TryGetString(std::string_view gameKey) {
    std::string& text = TextScratch();
    if (!ReadText(gameKey, text)) return std::nullopt;
    return text;
}

void ProtectedPrefs::SetInt(std::string_view gameKey, std::int32_t value) {
    SetString(gameKey, PrefsText::FormatInt(value));
}

// Falls back twice: when no text can be read, and when the text is not wholly an integer. "12x"
// gives the default, not 12.
std::int32_t ProtectedPrefs::GetInt(std::string_view gameKey, std::int32_t defaultValue) {
    std::string& text = TextScratch();
    if (!ReadText(gameKey, text)) return defaultValue;
    return PrefsText::ParseInt(text).value_or(defaultValue);
}

std::int32_t ProtectedPrefs::GetInt(std::string_view gameKey) {
    return GetInt(gameKey, 0);
}

// The text keeps 7 significant digits, so a value can change on the way: 16777216 is saved as
// "1.677722E+07" and reads back as 16777220.
void ProtectedPrefs::SetFloat(std::string_view gameKey, float value) {
    SetString(gameKey, PrefsText::FormatFloat(value));
}

float ProtectedPrefs::GetFloat(std::string_view gameKey, float defaultValue) {
    std::string& text = TextScratch();
    if (!ReadText(gameKey, text)) return defaultValue;
    return PrefsText::ParseFloat(text).value_or(defaultValue);
}

float ProtectedPrefs::GetFloat(std::string_view gameKey) {
    return GetFloat(gameKey, 0.0f);
}

// The change works on plain text; the lambda around it decrypts the current record and encrypts
// the result. The returned text is decrypted from what the store hands back, so a change that
// declines still yields the current value.
std::optional<std::string> ProtectedPrefs::ModifyString(std::string_view gameKey, TextChange change) {
    char name[PrefsCodec::kNameLength];
    Name(gameKey, name);
    // The store may keep the change and run it again later (a locked file), so it owns a copy.
    std::string& stored = StoredScratch();
    const bool present = engine::SettingsStore::Current().Modify(
        AsView(name),
        [change](const std::string* current, std::string& next) {
            std::string& text = ChangeScratch();
            // A damaged record reaches the change as null, just like a missing one, so a change
            // that returns text replaces it.
            const bool readable = current != nullptr && Codec().Decrypt(*current, text);
            const std::optional<std::string> changed = change(readable ? &text : nullptr);
            if (!changed) return false;
            Codec().Encrypt(*changed, next);
            return true;
        },
        stored);
    std::string& text = TextScratch();
    if (!present || !Codec().Decrypt(stored, text)) return std::nullopt;
    return text;
}

std::int32_t ProtectedPrefs::AddInt(std::string_view gameKey, std::int32_t delta, std::int32_t defaultValue) {
    const std::optional<std::string> text = ModifyString(
        gameKey, [delta, defaultValue](const std::string* current) -> std::optional<std::string> {
            const std::int32_t now =
                current ? PrefsText::ParseInt(*current).value_or(defaultValue) : defaultValue;
            // Added in 64 bits, because overflow in 32 bits would be undefined: 2147483600 + 100
            // gives 2147483700, which is then clamped to 2147483647.
            const std::int64_t sum = static_cast<std::int64_t>(now) + delta;
            return PrefsText::FormatInt(static_cast<std::int32_t>(std::clamp<std::int64_t>(
                sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
        });
    return text ? PrefsText::ParseInt(*text).value_or(defaultValue) : defaultValue;
}

bool ProtectedPrefs::TakeInt(std::string_view gameKey, std::int32_t amount, std::int32_t defaultValue) {
    // The outcome of the change's latest run, the one whose result reads now see.
    auto taken = std::make_shared<bool>(false);
    // The returned text cannot tell whether the amount was taken, so the outcome travels through
    // `taken`. It is shared rather than a captured local because the store may run the change
    // again after this call has returned.
    ModifyString(
        gameKey, [amount, defaultValue, taken](const std::string* current) -> std::optional<std::string> {
            const std::int32_t now =
                current ? PrefsText::ParseInt(*current).value_or(defaultValue) : defaultValue;
            *taken = now >= amount;
            // With 5 stored, taking 5 writes "0", while taking 6 leaves the record alone.
            if (!*taken) return std::nullopt;
            return PrefsText::FormatInt(static_cast<std::int32_t>(static_cast<std::int64_t>(now) - amount));
        });
    return *taken;
}

// A missing key can match: with `expected` and `defaultValue` both 0, the first call creates the
// record. On common 64-bit platforms the captures take 12 bytes of integers, 4 of padding and 16
// for the shared pointer, which is all of TextChange's 32, so another capture would not fit.
bool ProtectedPrefs::ReplaceInt(std::string_view gameKey, std::int32_t expected, std::int32_t value,
                                std::int32_t defaultValue) {
    auto replaced = std::make_shared<bool>(false);
    ModifyString(gameKey,
                 [expected, value, defaultValue, replaced](const std::string* current) -> std::optional<std::string> {
                     const std::int32_t now =
                         current ? PrefsText::ParseInt(*current).value_or(defaultValue) : defaultValue;
                     *replaced = now == expected;
                     if (!*replaced) return std::nullopt;
                     return PrefsText::FormatInt(value);
                 });
    return *replaced;
}

float ProtectedPrefs::MaxFloat(std::string_view gameKey, float value, float defaultValue) {
    const std::optional<std::string> text = ModifyString(
        gameKey, [value, defaultValue](const std::string* current) -> std::optional<std::string> {
            const float now = current ? PrefsText::ParseFloat(*current).value_or(defaultValue) : defaultValue;
            // Written as a negation so that a NaN `value`, which compares false with everything,
            // is not stored.
            if (!(value > now)) return std::nullopt;
            return PrefsText::FormatFloat(value);
        });
    const float stored = text ? PrefsText::ParseFloat(*text).value_or(defaultValue) : defaultValue;
    // The saved text may be rounded below `value`, so the greater of the two is returned. When
    // nothing is stored and `value` is below the default, the result is the default.
    return std::max(stored, value);
}

// Looks for the name only and decrypts nothing, so it is also true for a damaged record that the
// getters answer with their default.
bool ProtectedPrefs::HasKey(std::string_view gameKey) {
    char name[PrefsCodec::kNameLength];
    Name(gameKey, name);
    return engine::SettingsStore::Current().Has(AsView(name));
}

// Removes only the record named under the current device identifier.
void ProtectedPrefs::DeleteKey(std::string_view gameKey) {
    char name[PrefsCodec::kNameLength];
    Name(gameKey, name);
    engine::SettingsStore::Current().Delete(AsView(name));
}

void ProtectedPrefs::DeleteAll() {
    engine::SettingsStore::Current().DeleteAll();
}

void ProtectedPrefs::Save() {
    engine::SettingsStore::Current().Save();
}
