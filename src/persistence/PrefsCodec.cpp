/*
 * Turns saved keys and texts into the form they are stored in, and turns stored values back into
 * text. A name is a digest, so a record is found by computing its name again from the same key,
 * salt and device id. A value passes through UTF-16LE bytes, padding, cipher and Base64; Decrypt
 * undoes these steps in reverse and gives up at the first one that fails. A codec holds just the
 * key schedule and the IV, which no call changes, so one object serves many values in any order.
 */
#include "persistence/PrefsCodec.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/md5.h>
#include <unicode/ustring.h>

#include <climits>
#include <vector>

namespace {

constexpr std::size_t kBlock = DES_BLOCK_SIZE;

// A scratch array that lives on the stack for the short values the game stores and moves to the
// heap only for long ones.
template <typename T, std::size_t N> class Scratch {
public:
    explicit Scratch(std::size_t size) : size_(size) {
        // data() makes the same comparison, and the two must agree: exactly N elements still fit
        // the local array.
        if (size > N) heap_.resize(size);
    }
    T* data() { return size_ > N ? heap_.data() : local_.data(); }
    std::size_t size() const { return size_; }

private:
    std::array<T, N> local_{};
    std::vector<T> heap_;
    std::size_t size_;
};

// Returns 0 to 15, or -1 for any other character, which ParseHexBlock takes as a refusal.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

void PrefsCodec::StoredName(std::string_view key, std::string_view salt, std::string_view deviceId,
                            char (&out)[kNameLength]) {
    md5_ctx ctx;
    md5_init(&ctx);
    // The three parts are hashed as one run of bytes. Another order or an added separator would
    // give other names, and existing records would no longer be found.
    md5_update(&ctx, key.size(), reinterpret_cast<const std::uint8_t*>(key.data()));
    md5_update(&ctx, salt.size(), reinterpret_cast<const std::uint8_t*>(salt.data()));
    md5_update(&ctx, deviceId.size(), reinterpret_cast<const std::uint8_t*>(deviceId.data()));
    std::uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
    static constexpr char digits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < MD5_DIGEST_SIZE; ++i) {
        // High half first: the byte 0x3f becomes '3' and then 'f'.
        out[2 * i] = digits[digest[i] >> 4];
        out[2 * i + 1] = digits[digest[i] & 0x0f];
    }
}

std::string PrefsCodec::StoredName(std::string_view key, std::string_view salt, std::string_view deviceId) {
    char name[kNameLength];
    StoredName(key, salt, deviceId, name);
    // The length must be given, because the array has no terminator.
    return std::string(name, kNameLength);
}

std::optional<PrefsCodec::Block> PrefsCodec::ParseHexBlock(std::string_view hex) {
    // Keeps the indexes below in range: i ends at 7, so the last digit read is hex[15].
    if (hex.size() != 16) return std::nullopt;
    Block block{};
    for (std::size_t i = 0; i < block.size(); ++i) {
        const int high = HexDigit(hex[2 * i]);
        const int low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        block[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return block;
}

PrefsCodec::PrefsCodec(const Block& key, const Block& iv) : iv_(iv) {
    // The build refuses weak keys; the schedule is set up either way.
    des_set_key(&des_, key.data());
}

std::string PrefsCodec::Encrypt(std::string_view text) const {
    std::string out;
    Encrypt(text, out);
    return out;
}

void PrefsCodec::Encrypt(std::string_view text, std::string& out) const {
    // Cleared before the first early return, so a failure leaves an empty string and not the
    // previous value.
    out.clear();
    // ICU counts in int32_t, so the sizes cast below have to fit one.
    if (text.size() > static_cast<std::size_t>(INT_MAX) / 2) return;
    // UTF-16 never has more code units than UTF-8 has bytes.
    Scratch<UChar, 128> units(text.size() + 1);
    int32_t unitCount = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The one unit of extra room is for ICU's terminator, which unitCount leaves out.
    u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &unitCount, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return;

    const std::size_t plainSize = 2 * static_cast<std::size_t>(unitCount);
    // Three units make 6 bytes, padded to 8 with two bytes of 2; four units make 8 bytes, padded
    // to 16 with eight bytes of 8. Even an empty text therefore yields one block.
    const std::size_t paddedSize = (plainSize / kBlock + 1) * kBlock; // a full block when already aligned
    Scratch<std::uint8_t, 256> plain(paddedSize);
    std::uint8_t* bytes = plain.data();
    for (int32_t i = 0; i < unitCount; ++i) {
        const auto unit = static_cast<std::uint16_t>(units.data()[i]);
        // Low byte first on any host, so the stored form does not depend on the machine's byte
        // order.
        bytes[2 * i] = static_cast<std::uint8_t>(unit & 0xff);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(unit >> 8);
    }
    const auto pad = static_cast<std::uint8_t>(paddedSize - plainSize);
    for (std::size_t i = plainSize; i < paddedSize; ++i)
        bytes[i] = pad;

    // cbc_encrypt overwrites the vector it is given, so it works on a copy and iv_ stays ready for
    // the next value.
    Block chain = iv_;
    cbc_encrypt(&des_, reinterpret_cast<nettle_cipher_func*>(des_encrypt), kBlock, chain.data(), paddedSize,
                bytes, bytes);

    // Counts the '=' signs but no terminator: 8 bytes become 12 characters.
    out.resize(BASE64_ENCODE_RAW_LENGTH(paddedSize));
    base64_encode_raw(out.data(), paddedSize, bytes);
}

bool PrefsCodec::Decrypt(std::string_view stored, std::string& out) const {
    // The macro gives an upper bound; after decoding, cipherSize holds the number of bytes really
    // written.
    Scratch<std::uint8_t, 256> cipher(BASE64_DECODE_LENGTH(stored.size()) + 1);
    base64_decode_ctx b64;
    base64_decode_init(&b64);
    std::size_t cipherSize = cipher.size();
    if (base64_decode_update(&b64, &cipherSize, cipher.data(), stored.size(), stored.data()) == 0)
        return false;
    // Refuses input that ends in the middle of a Base64 group.
    if (base64_decode_final(&b64) == 0) return false;
    // An empty stored value ends here; Encrypt writes at least one block, even for an empty text.
    if (cipherSize == 0 || cipherSize % kBlock != 0) return false;

    std::uint8_t* bytes = cipher.data();
    Block chain = iv_;
    cbc_decrypt(&des_, reinterpret_cast<nettle_cipher_func*>(des_decrypt), kBlock, chain.data(), cipherSize,
                bytes, bytes);

    const std::uint8_t pad = bytes[cipherSize - 1];
    // The range check also keeps cipherSize - pad from going below zero, since at least 8 bytes
    // are present.
    if (pad == 0 || pad > kBlock) return false;
    for (std::size_t i = cipherSize - pad; i < cipherSize; ++i) {
        if (bytes[i] != pad) return false;
    }
    const std::size_t plainSize = cipherSize - pad;
    if (plainSize % 2 != 0) return false;

    const std::size_t unitCount = plainSize / 2;
    Scratch<UChar, 128> units(unitCount + 1);
    for (std::size_t i = 0; i < unitCount; ++i) {
        // The bytes 0x41, 0x04 give the unit 0x0441, matching the order Encrypt writes.
        units.data()[i] = static_cast<UChar>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    // Each UTF-16 code unit needs at most three UTF-8 bytes.
    out.resize(3 * unitCount);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // The output may fill its room exactly. ICU then reports a missing terminator as a warning,
    // which U_FAILURE does not count as an error.
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, units.data(),
                static_cast<int32_t>(unitCount), &status);
    if (U_FAILURE(status)) return false; // lone surrogates
    out.resize(static_cast<std::size_t>(length));
    return true;
}

std::optional<std::string> PrefsCodec::Decrypt(std::string_view stored) const {
    std::string text;
    if (!Decrypt(stored, text)) return std::nullopt;
    return text;
}

std::string PrefsCodec::EncryptValue(std::string_view text, const Block& key, const Block& iv) {
    // The key schedule is built anew on each call; for many values, keep one codec.
    return PrefsCodec(key, iv).Encrypt(text);
}

std::optional<std::string> PrefsCodec::DecryptValue(std::string_view stored, const Block& key,
                                                    const Block& iv) {
    return PrefsCodec(key, iv).Decrypt(stored);
}
