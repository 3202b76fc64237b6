/*
 * Turns a recorded session into bytes and back. Encode writes the body into one Writer first,
 * because the header in front of it needs the finished body's length and checksum. Decode tests
 * the header (mark, version, length, checksum) before DecodeBody parses the body through a Reader
 * whose first failure sticks. The body carries no field tags, so Encode and DecodeBody must handle
 * the same fields in the same order and widths. The total of the frame-length runs is the bound
 * for the frame numbers checked after it.
 */
#include "replay/Recording.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "replay/Crc32.h"

namespace replay {

namespace {

constexpr char kMagic[8] = {'B', 'R', 'R', 'E', 'P', 'L', 'A', 'Y'};
// Mark (8), version (4), body length (8) and checksum (4); the offsets 8, 12 and 20 in Decode
// follow from these widths.
constexpr std::size_t kHeaderBytes = 24;
// The longest name a field holds (a key, a scene or an operation name); far above any real one.
constexpr std::uint32_t kMaxText = 4096;
// The longest saved value: a text key holds whatever `blockrun prefs set-string` put there.
constexpr std::uint32_t kMaxValue = 16u << 20;
// Input limits: more keys or touches at once than a device has mean a damaged file.
constexpr std::uint32_t kMaxKeys = 64;
constexpr std::uint32_t kMaxTouches = 64;
constexpr std::int32_t kMaxScreenSide = 16384;
constexpr std::uint8_t kLastPhase = 4; // engine::TouchPhase::Canceled

// Appends numbers low byte first by shifting, so the file does not depend on the machine's own
// byte order: 0x01020304 becomes 04 03 02 01.
class Writer {
public:
    void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i)
            U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void I64(std::int64_t v) { U64(static_cast<std::uint64_t>(v)); }
    // Stores the float's bits, so a value comes back exactly, down to the sign of a zero.
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    void Text(std::string_view t) {
        U32(static_cast<std::uint32_t>(t.size()));
        out_.append(t);
    }
    void Count(std::size_t n) { U32(static_cast<std::uint32_t>(n)); }
    std::string& bytes() { return out_; }

private:
    std::string out_;
};

// Reads from a span of bytes; every read checks what is left, and after the first failure
// every read fails, so a decoder checks `ok()` once per record.
class Reader {
public:
    explicit Reader(std::string_view bytes) : in_(bytes) {}
    bool ok() const { return ok_; }
    std::size_t left() const { return in_.size() - at_; }
    const std::string& error() const { return error_; }
    // Keeps the first reason only, as later failures tend to follow from it and would hide the
    // cause.
    void Fail(std::string why) {
        if (ok_) error_ = std::move(why);
        ok_ = false;
    }
    // A failed read gives 0 and does not move `at_`, so a caller may read several fields before it
    // asks `ok()`.
    std::uint8_t U8() {
        if (!Need(1)) return 0;
        return static_cast<std::uint8_t>(in_[at_++]);
    }
    std::uint32_t U32() {
        if (!Need(4)) return 0;
        // The bytes below go through an unsigned 8-bit type first: where char is signed, 0xff
        // would otherwise spread ones over the higher bytes.
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(in_[at_++])) << (8 * i);
        return v;
    }
    std::uint64_t U64() {
        if (!Need(8)) return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(in_[at_++])) << (8 * i);
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::int64_t I64() { return static_cast<std::int64_t>(U64()); }
    float F32(const char* what) {
        const float v = std::bit_cast<float>(U32());
        // A NaN must be caught here, because range tests such as `seconds < 0.0f` are false for it
        // and would let it through.
        if (ok_ && !std::isfinite(v)) Fail(std::string(what) + " is not a finite number");
        return v;
    }
    std::string Text(const char* what, std::uint32_t max = kMaxText) {
        const std::uint32_t n = U32();
        if (!ok_) return {};
        // The limit is tested before the bytes left, so an overlong field is reported by its name.
        // The string is allocated only after both tests, so a damaged length costs no memory.
        if (n > max) {
            Fail(std::string(what) + " is " + std::to_string(n) +
                 " bytes long, more than a text field holds");
            return {};
        }
        if (!Need(n)) return {};
        std::string t(in_.substr(at_, n));
        at_ += n;
        return t;
    }
    // A count of records of at least `minBytes` each: more than the bytes left can hold is a
    // damaged file, found before anything is allocated for them.
    std::uint32_t Count(std::size_t minBytes, const char* what) {
        const std::uint32_t n = U32();
        // Multiplied in 64 bits: where size_t has 32, 0x20000000 records of 8 bytes would wrap to
        // 0 and pass.
        if (ok_ && static_cast<std::uint64_t>(n) * minBytes > left()) {
            Fail(std::string(what) + ": " + std::to_string(n) + " records do not fit in the " +
                 std::to_string(left()) + " bytes left");
            return 0;
        }
        // After a failure the count is 0, so the caller's loop does not start.
        return ok_ ? n : 0;
    }

private:
    // Compares with the bytes left instead of adding `at_ + n`, which could wrap. The reads
    // advance `at_` only after this test, so it never passes the end and `left()` cannot
    // underflow.
    bool Need(std::size_t n) {
        if (!ok_) return false;
        if (left() < n) {
            Fail("the body ends early");
            return false;
        }
        return true;
    }
    std::string_view in_;
    std::size_t at_ = 0;
    bool ok_ = true;
    std::string error_;
};

// Reads the header at fixed offsets without a bounds check of its own; Decode calls it only once
// it knows that all 24 header bytes are there.
std::uint32_t ReadU32At(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + i])) << (8 * i);
    return v;
}

std::uint64_t ReadU64At(std::string_view b, std::size_t at) {
    return static_cast<std::uint64_t>(ReadU32At(b, at)) | static_cast<std::uint64_t>(ReadU32At(b, at + 4))
                                                              << 32;
}

// May leave `o` partly filled when it fails, so the caller passes a fresh Recording and drops it
// on false.
bool DecodeBody(Reader& r, Recording& o) {
    o.seed = r.U64();
    o.clockSeconds = r.I64();
    o.videoMode = r.Text("the video mode");
    o.scene = r.Text("the scene name");
    o.fps = r.I32();
    // Its range is checked further down, once the frame runs have given the total.
    o.runStartFrame = r.I64();
    if (r.ok() && (o.fps < 1 || o.fps > 1000))
        r.Fail("the frame rate " + std::to_string(o.fps) + " is out of range");

    // The smallest record has 9 bytes: two empty texts of 4 length bytes each, and the state.
    for (std::uint32_t i = 0, n = r.Count(9, "saved values"); i < n && r.ok(); ++i) {
        SavedValue v;
        v.key = r.Text("a saved key");
        const std::uint8_t state = r.U8();
        // A failure here does not leave the loop at once: the record is still pushed, then the
        // loop's `ok()` test ends it and Decode discards the whole result.
        if (r.ok() && state > 2)
            r.Fail("saved key \"" + v.key + "\" has an unknown state " + std::to_string(state));
        v.state = static_cast<SavedValue::State>(state);
        v.text = r.Text("a saved value", kMaxValue);
        o.saved.push_back(std::move(v));
    }

    // Summed in 64 bits, since each run alone may hold up to the 32-bit maximum.
    std::int64_t frames = 0;
    for (std::uint32_t i = 0, n = r.Count(8, "frame lengths"); i < n && r.ok(); ++i) {
        FrameRun run;
        run.frames = r.U32();
        run.seconds = r.F32("a frame length");
        // A run of no frames is refused, but a frame length of 0 seconds is allowed.
        if (r.ok() && (run.frames == 0 || run.seconds < 0.0f))
            r.Fail("a frame length record is empty or negative");
        frames += run.frames;
        o.frameRuns.push_back(run);
    }
    if (r.ok() && frames == 0) r.Fail("the session has no frame");
    // Frames are numbered from 1: in a session of 10 frames the last run may start at 1 to 10.
    if (r.ok() && (o.runStartFrame < 1 || o.runStartFrame > frames))
        r.Fail("the last run starts at frame " + std::to_string(o.runStartFrame) + ", outside the " +
               std::to_string(frames) + " frames");

    std::int64_t lastFrame = -1; // frame 0: the input before the first frame
    // 33 bytes is a frame without keys or touches: frame 8, flags 1, position 8, screen size 8,
    // and two counts of 4.
    for (std::uint32_t i = 0, n = r.Count(33, "input frames"); i < n && r.ok(); ++i) {
        InputFrame f;
        f.frame = r.I64();
        const std::uint8_t flags = r.U8();
        f.pressed = flags & 1u;
        f.released = flags & 2u;
        f.held = flags & 4u;
        f.fromKey = flags & 8u;
        f.x = r.F32("a pointer position");
        f.y = r.F32("a pointer position");
        f.width = r.I32();
        f.height = r.I32();
        if (!r.ok()) break;
        // Strictly rising, so a frame has at most one input record; `lastFrame` starts at -1 to
        // let frame 0 through.
        if (f.frame <= lastFrame || f.frame > frames) {
            r.Fail("input frame " + std::to_string(f.frame) + " is out of order or after the last frame");
            break;
        }
        // Only the four low bits have a meaning: 5 is pressed and held, while 16 or more would be
        // lost on the next Encode.
        if (flags > 15u) r.Fail("input frame " + std::to_string(f.frame) + " has unknown flags");
        if (f.width < 1 || f.width > kMaxScreenSide || f.height < 1 || f.height > kMaxScreenSide)
            r.Fail("input frame " + std::to_string(f.frame) + " has a screen size out of range");
        lastFrame = f.frame;
        const std::uint32_t keys = r.Count(4, "keys");
        if (r.ok() && keys > kMaxKeys)
            r.Fail("input frame " + std::to_string(f.frame) + " holds too many keys");
        for (std::uint32_t k = 0; k < keys && r.ok(); ++k)
            f.keys.push_back(r.I32());
        // A touch takes 21 bytes: the finger 4, four floats 16, the phase 1.
        const std::uint32_t touches = r.Count(21, "touches");
        if (r.ok() && touches > kMaxTouches)
            r.Fail("input frame " + std::to_string(f.frame) + " has too many touches");
        for (std::uint32_t t = 0; t < touches && r.ok(); ++t) {
            TouchRecord touch;
            touch.fingerId = r.I32();
            touch.x = r.F32("a touch position");
            touch.y = r.F32("a touch position");
            touch.dx = r.F32("a touch movement");
            touch.dy = r.F32("a touch movement");
            touch.phase = r.U8();
            if (r.ok() && touch.phase > kLastPhase) r.Fail("a touch has an unknown phase");
            f.touches.push_back(touch);
        }
        o.inputs.push_back(std::move(f));
    }

    // At least 13 bytes: the text's length 4, the frame 8, the waits byte 1.
    for (std::uint32_t i = 0, n = r.Count(13, "scripted presses"); i < n && r.ok(); ++i) {
        ScriptPress p;
        p.operation = r.Text("a pressed operation");
        p.frame = r.I64();
        const std::uint8_t waits = r.U8();
        // Frame 0 is accepted here, unlike for calls, and presses need not come in frame order.
        if (r.ok() && (waits > 1 || p.frame < 0 || p.frame > frames || p.operation.empty()))
            r.Fail("a scripted press is malformed");
        p.waits = waits == 1;
        o.script.push_back(std::move(p));
    }

    // Calls may share a frame and then keep their order in the list, so the test below refuses
    // only a step back; frame 0 fails its own test there.
    lastFrame = 0;
    for (std::uint32_t i = 0, n = r.Count(13, "calls"); i < n && r.ok(); ++i) {
        Call c;
        c.frame = r.I64();
        const std::uint8_t slot = r.U8();
        c.name = r.Text("a call's name");
        if (!r.ok()) break;
        if (slot > 3 || c.frame < lastFrame || c.frame < 1 || c.frame > frames || c.name.empty())
            r.Fail("a call at frame " + std::to_string(c.frame) + " is malformed or out of order");
        lastFrame = c.frame;
        c.slot = static_cast<Call::Slot>(slot);
        o.calls.push_back(std::move(c));
    }

    o.distance = r.F32("the distance");
    o.coins = r.I32();
    const std::uint8_t autoplay = r.U8();
    if (r.ok() && autoplay > 1) r.Fail("the autoplay flag is neither 0 nor 1");
    o.autoplay = autoplay == 1;
    o.swipes = r.I32();
    const std::uint32_t hashes = r.Count(8, "state hashes");
    // One hash per frame, so that a replay can compare after each of them.
    if (r.ok() && hashes != static_cast<std::uint64_t>(frames))
        r.Fail(std::to_string(hashes) + " state hashes for " + std::to_string(frames) + " frames");
    // Count has already held `hashes` to what the remaining bytes can fill, so this reserves no
    // more than the body's own size.
    o.hashes.reserve(hashes);
    for (std::uint32_t i = 0; i < hashes && r.ok(); ++i)
        o.hashes.push_back(r.U64());
    // Leftover bytes mean that the writer's layout differed from the one read here, even though
    // the checksum matched.
    if (r.ok() && r.left() != 0) r.Fail(std::to_string(r.left()) + " bytes follow the end of the body");
    return r.ok();
}

} // namespace

// The pointer position is compared by its bits, so 0.0 and -0.0 count as different input and a
// replay gets exactly what was recorded.
bool InputFrame::SameInput(const InputFrame& o) const {
    return pressed == o.pressed && released == o.released && held == o.held && fromKey == o.fromKey &&
           std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(o.x) &&
           std::bit_cast<std::uint32_t>(y) == std::bit_cast<std::uint32_t>(o.y) && width == o.width &&
           height == o.height && keys == o.keys && touches == o.touches;
}

std::int64_t Recording::FrameCount() const {
    std::int64_t n = 0;
    for (const FrameRun& r : frameRuns)
        n += r.frames;
    return n;
}

// Lengthens the last run if `seconds` has the same bits, otherwise opens a new one: three frames
// of 0.016 and one of 0.033 give the runs {3, 0.016} and {1, 0.033}. A run whose counter is full
// is also followed by a new one, as the counter would wrap to 0, which DecodeBody refuses.
void Recording::AddFrame(float seconds) {
    if (!frameRuns.empty() && frameRuns.back().frames < UINT32_MAX &&
        std::bit_cast<std::uint32_t>(frameRuns.back().seconds) == std::bit_cast<std::uint32_t>(seconds)) {
        ++frameRuns.back().frames;
        return;
    }
    frameRuns.push_back({1, seconds});
}

std::string Recording::Encode() const {
    Writer w;
    w.U64(seed);
    w.I64(clockSeconds);
    w.Text(videoMode);
    w.Text(scene);
    w.I32(fps);
    w.I64(runStartFrame);
    w.Count(saved.size());
    for (const SavedValue& v : saved) {
        w.Text(v.key);
        w.U8(static_cast<std::uint8_t>(v.state));
        // Written for every state, even when empty, so that the record's shape does not depend on
        // the state.
        w.Text(v.text);
    }
    w.Count(frameRuns.size());
    for (const FrameRun& r : frameRuns) {
        w.U32(r.frames);
        w.F32(r.seconds);
    }
    w.Count(inputs.size());
    for (const InputFrame& f : inputs) {
        w.I64(f.frame);
        w.U8(static_cast<std::uint8_t>((f.pressed ? 1 : 0) | (f.released ? 2 : 0) | (f.held ? 4 : 0) |
                                       (f.fromKey ? 8 : 0)));
        w.F32(f.x);
        w.F32(f.y);
        w.I32(f.width);
        w.I32(f.height);
        w.Count(f.keys.size());
        for (const std::int32_t k : f.keys)
            w.I32(k);
        w.Count(f.touches.size());
        for (const TouchRecord& t : f.touches) {
            w.I32(t.fingerId);
            w.F32(t.x);
            w.F32(t.y);
            w.F32(t.dx);
            w.F32(t.dy);
            w.U8(t.phase);
        }
    }
    w.Count(script.size());
    for (const ScriptPress& p : script) {
        w.Text(p.operation);
        w.I64(p.frame);
        w.U8(p.waits ? 1 : 0);
    }
    w.Count(calls.size());
    for (const Call& c : calls) {
        w.I64(c.frame);
        w.U8(static_cast<std::uint8_t>(c.slot));
        w.Text(c.name);
    }
    w.F32(distance);
    w.I32(coins);
    w.U8(autoplay ? 1 : 0);
    w.I32(swipes);
    // There must be as many hashes as FrameCount() gives, or Decode refuses the file.
    w.Count(hashes.size());
    for (const std::uint64_t h : hashes)
        w.U64(h);

    Writer file;
    file.bytes().append(kMagic, sizeof kMagic);
    file.U32(kFormatVersion);
    file.U64(w.bytes().size());
    file.U32(Crc32::Of(w.bytes()));
    file.bytes() += w.bytes();
    // `bytes()` returns a reference to a member, so without the move the whole file would be
    // copied.
    return std::move(file.bytes());
}

Recording::Decoded Recording::Decode(std::string_view bytes, Recording& out) {
    // The size test keeps memcmp within the bytes. A file of 10 bytes is NotAReplay without the
    // mark, and Damaged with it.
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return {Problem::NotAReplay, "not a Blockrun replay (no BRREPLAY mark at the start)", 0};
    if (bytes.size() < kHeaderBytes) return {Problem::Damaged, "the header is cut short", 0};
    const std::uint32_t version = ReadU32At(bytes, 8);
    // Tested before length and checksum, whose places belong to this version's layout; a file of
    // another version is thus not reported as damaged.
    if (version != kFormatVersion)
        return {Problem::OtherVersion,
                "replay format version " + std::to_string(version) + ", this build plays version " +
                    std::to_string(kFormatVersion) + " only",
                version};
    const std::uint64_t length = ReadU64At(bytes, 12);
    const std::uint64_t body = bytes.size() - kHeaderBytes;
    // Must match exactly: an announced body of 100 bytes needs a file of 124, and one of 120 is
    // refused.
    if (length != body)
        return {Problem::Damaged,
                "the header announces " + std::to_string(length) + " bytes of body, the file holds " +
                    std::to_string(body) + " (truncated or extended)",
                version};
    const std::string_view content = bytes.substr(kHeaderBytes);
    if (Crc32::Of(content) != ReadU32At(bytes, 20))
        return {Problem::Damaged, "the checksum does not match: the file is damaged", version};
    Recording decoded;
    Reader r(content);
    // A matching checksum only shows that the bytes are those the writer summed, not that their
    // values make sense, so the body is still checked field by field.
    if (!DecodeBody(r, decoded)) return {Problem::Damaged, "damaged: " + r.error(), version};
    // The only place that touches `out`, which keeps it unchanged on every refusal.
    out = std::move(decoded);
    return {Problem::None, {}, version};
}

} // namespace replay
