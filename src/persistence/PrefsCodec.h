#pragma once
// The protection of saved records: a record's name is the lowercase hexadecimal MD5 digest of
// key + salt + device id (UTF-8); its value is Base64(DES-CBC(UTF-16LE(text)) with PKCS#7 padding).
// Pure functions of their inputs; ProtectedPrefs supplies the build's salt, key and IV.

#include <nettle/des.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class PrefsCodec {
public:
    /// An 8-byte DES key or initialisation vector.
    using Block = std::array<std::uint8_t, 8>;
    /// Length of a stored name.
    static constexpr std::size_t kNameLength = 32;

    /// Writes the stored name of `key` into `out` (32 lowercase hexadecimal digits, no terminator).
    static void StoredName(std::string_view key, std::string_view salt, std::string_view deviceId,
                           char (&out)[kNameLength]);
    /// The stored name of `key` as text.
    static std::string StoredName(std::string_view key, std::string_view salt, std::string_view deviceId);

    /// Parses 16 hexadecimal digits into a block; nullopt for anything else.
    static std::optional<Block> ParseHexBlock(std::string_view hex);

    /// Prepares the DES key schedule once for many values.
    PrefsCodec(const Block& key, const Block& iv);

    /// The stored value of a UTF-8 text (invalid UTF-8 sequences become U+FFFD).
    std::string Encrypt(std::string_view text) const;
    /// The same, written into `out` (reusing its room; empty when the text cannot be encoded).
    void Encrypt(std::string_view text, std::string& out) const;
    /// The text of a stored value, written into `out`; false (and `out` unspecified) when the value
    /// is not Base64, not whole 8-byte blocks, badly padded, or not valid UTF-16.
    bool Decrypt(std::string_view stored, std::string& out) const;
    /// The text of a stored value, or nullopt when it does not decrypt.
    std::optional<std::string> Decrypt(std::string_view stored) const;

    /// One-shot forms of Encrypt and Decrypt.
    static std::string EncryptValue(std::string_view text, const Block& key, const Block& iv);
    static std::optional<std::string> DecryptValue(std::string_view stored, const Block& key,
                                                   const Block& iv);

private:
    des_ctx des_{};
    Block iv_{};
};
