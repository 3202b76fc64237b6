#pragma once
// The only way the game keeps anything between launches: typed values over the engine's settings
// store, with salted, device-bound MD5 record names and DES-encrypted values (see PrefsCodec).
// Every call goes to the current settings store, so a value written anywhere is seen at once
// everywhere, in either scene. Main thread only.

#include "persistence/PrefsCodec.h"
#include "platform/InplaceFunction.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class ProtectedPrefs {
public:
    /// Stores `value` under `key`, overwriting any earlier record.
    static void SetString(std::string_view key, std::string_view value);
    /// The text under `key`, or `defaultValue` when there is none or it does not decrypt.
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    /// The text under `key`, or empty text.
    static std::string GetString(std::string_view key);

    /// Stores the decimal text of `value` under `key`.
    static void SetInt(std::string_view key, std::int32_t value);
    /// The integer under `key`, or `defaultValue` when missing, undecodable or not an integer.
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue);
    /// The integer under `key`, or 0.
    static std::int32_t GetInt(std::string_view key);

    /// Stores the general-form text of `value` under `key`.
    static void SetFloat(std::string_view key, float value);
    /// The float under `key`, or `defaultValue` when missing, undecodable or not a number.
    static float GetFloat(std::string_view key, float defaultValue);
    /// The float under `key`, or 0.
    static float GetFloat(std::string_view key);

    /// Computes a key's new text from its current one (null when missing or undecodable); nullopt
    /// leaves the record as it is. It may run more than once for one change, so it must depend on
    /// its argument only.
    /// Kept inside the settings store's queue without allocating, so its captures must be small.
    using TextChange = engine::InplaceFunction<std::optional<std::string>(const std::string* current), 32>;
    /// Read-modify-write of one key against the value in the settings store at the moment of the
    /// write (on disk, for a store shared with other processes), so that a change another process
    /// made in between is kept. Returns the text afterwards (nullopt when missing or undecodable).
    static std::optional<std::string> ModifyString(std::string_view key, TextChange change);
    /// Adds `delta` to the integer under `key` (`defaultValue` while missing or undecodable),
    /// held within the 32-bit range, in one read-modify-write; returns the stored result.
    static std::int32_t AddInt(std::string_view key, std::int32_t delta, std::int32_t defaultValue);
    /// Takes `amount` (not negative) from the integer under `key` when it holds at least that
    /// much, in one read-modify-write; false, and nothing changed, when it holds less.
    static bool TakeInt(std::string_view key, std::int32_t amount, std::int32_t defaultValue);
    /// Stores `value` under `key` when the integer stored there (`defaultValue` while missing or
    /// undecodable) is `expected`, in one read-modify-write; false, and nothing changed, when it is
    /// anything else (another process got there first).
    static bool ReplaceInt(std::string_view key, std::int32_t expected, std::int32_t value,
                           std::int32_t defaultValue);
    /// Stores `value` under `key` when it is greater than the float stored there (`defaultValue`
    /// while missing or undecodable), in one read-modify-write; returns the greater of the two.
    static float MaxFloat(std::string_view key, float value, float defaultValue);

    /// Whether the settings store holds the record of `key`.
    static bool HasKey(std::string_view key);
    /// Removes the record of `key`.
    static void DeleteKey(std::string_view key);
    /// Clears the whole settings store, records of any origin included.
    static void DeleteAll();
    /// Asks the settings store to write its content to disk now.
    static void Save();

    /// The decrypted text under `key`; nullopt when missing or undecodable (tools tell them apart
    /// with HasKey).
    static std::optional<std::string> TryGetString(std::string_view key);
    /// The record name of `key` in the settings store.
    static std::string StoredName(std::string_view key);
    /// The record name `key` has under the device identifier `deviceId`.
    static std::string StoredName(std::string_view key, std::string_view deviceId);

    /// Uses `id` as the device identifier from now on (tests, tools).
    static void SetDeviceId(std::string id);
    /// Goes back to asking engine::DeviceId::Current() (once, on next use).
    static void ResetDeviceId();
    /// Installs `id` (nullopt: ask engine::DeviceId::Current() again) and returns the setting it
    /// replaces, so that a tool can put it back.
    static std::optional<std::string> ExchangeDeviceId(std::optional<std::string> id);
    /// The device identifier in use.
    static const std::string& DeviceId();

private:
    static void Name(std::string_view key, char (&out)[PrefsCodec::kNameLength]);
    static bool ReadText(std::string_view key, std::string& text);
    static const PrefsCodec& Codec();

    /// Salt appended to every key before hashing (a build setting).
    static const std::string_view secretKey;
    /// DES key and CBC initialisation vector (build settings).
    static const PrefsCodec::Block key;
    static const PrefsCodec::Block iv;

    static inline std::optional<std::string> deviceId_;
};
