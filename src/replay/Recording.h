#pragma once
// A recorded session of the game, everything needed to play it again bit for bit: the random
// source's start value, the local time the clock showed, the saved values the session started
// from, the length of every frame, the input of every frame that changed it, the button
// presses by name and the host's calls, and what the session came to (the distance, the coins
// and a state hash per frame) so that a replay can tell where it first went another way.
//
// On disk (all numbers little-endian):
//   offset 0   8 bytes  magic "BRREPLAY"
//          8   u32      format version (kFormatVersion)
//         12   u64      body length in bytes (the file is exactly 24 + this long)
//         20   u32      CRC-32 of the body
//         24   body:
//     u64 seed; i64 clock (local seconds since 1970); text video mode; text start scene;
//     i32 fps; i64 first frame of the last run;
//     u32 n, n x saved value   (text key, u8 state 0 missing / 1 text / 2 undecodable, text value);
//     u32 n, n x frame-length run (u32 frames, f32 seconds);
//     u32 n, n x input frame   (i64 frame, u8 flags 1 pressed / 2 released / 4 held / 8 from key,
//                               f32 x, f32 y, i32 width, i32 height,
//                               u32 keys, i32 each, u32 touches, each i32 finger, f32 x, y, dx, dy,
//                               u8 phase);
//     u32 n, n x scripted press (text operation, i64 frame, u8 waits);
//     u32 n, n x call          (i64 frame, u8 slot, text name);
//     f32 distance; i32 coins; u8 autoplay; i32 swipes; u32 n, n x u64 state hash (n = the number
//     of frames).
//   A text is a u32 length and that many bytes. Input frames and calls come in frame order;
//   an input frame 0 is the input state before the first frame.
// A reader trusts no length: every count is checked against the bytes that are left.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace replay {

/// The version of the layout above; a file of any other version is refused.
inline constexpr std::uint32_t kFormatVersion = 1;
/// Largest replay file read or written (a day of frames fits many times over).
inline constexpr std::uint64_t kMaxFileBytes = 256ull << 20;

/// One saved key as the session found it.
struct SavedValue {
    enum class State : std::uint8_t { Missing = 0, Text = 1, Undecodable = 2 };
    std::string key;
    State state = State::Missing;
    std::string text; ///< the decrypted text (State::Text only)
    bool operator==(const SavedValue&) const = default;
};

/// Consecutive frames of one length.
struct FrameRun {
    std::uint32_t frames = 0;
    float seconds = 0.0f; ///< the real frame time handed to the frame loop
    bool operator==(const FrameRun&) const = default;
};

/// A touch as the input of a frame listed it.
struct TouchRecord {
    std::int32_t fingerId = 0;
    float x = 0, y = 0, dx = 0, dy = 0;
    std::uint8_t phase = 0; ///< engine::TouchPhase
    bool operator==(const TouchRecord&) const = default;
};

/// The input state of a frame, listed for the frames where it differs from the frame before.
struct InputFrame {
    std::int64_t frame = 0;
    bool pressed = false, released = false, held = false, fromKey = false;
    float x = 0, y = 0;
    std::int32_t width = 0, height = 0;
    std::vector<std::int32_t> keys; ///< engine::KeyCode values held
    std::vector<TouchRecord> touches;
    /// The same input, whatever the frame.
    bool SameInput(const InputFrame& o) const;
    bool operator==(const InputFrame&) const = default;
};

/// A press of the --press script, played again through the same script.
struct ScriptPress {
    std::string operation;
    std::int64_t frame = 0;
    bool waits = false;
    bool operator==(const ScriptPress&) const = default;
};

/// Something done to the game by name within a frame.
struct Call {
    enum class Slot : std::uint8_t {
        BeforePointer = 0, ///< a button pressed by name before the pointer is handled
        AfterPointer = 1,  ///< a button pressed by name after the pointer and the script
        Host = 2,          ///< a host's call into the game, after the frame's input
        AfterFrame = 3,    ///< the run paused after the frame (the window lost the focus)
    };
    std::int64_t frame = 0;
    Slot slot = Slot::AfterPointer;
    std::string name;
    bool operator==(const Call&) const = default;
};

struct Recording {
    std::uint64_t seed = 0;        ///< engine::Random::Seed value that gives the first state
    std::int64_t clockSeconds = 0; ///< the local time shown all through, seconds since 1970
    std::string videoMode = "ready";
    std::string scene = "main";     ///< the scene the session began in
    std::int32_t fps = 60;          ///< nominal rate, for the report
    std::int64_t runStartFrame = 1; ///< first frame of the last run (the watched part)
    std::vector<SavedValue> saved;
    std::vector<FrameRun> frameRuns;
    std::vector<InputFrame> inputs;
    std::vector<ScriptPress> script;
    std::vector<Call> calls;
    float distance = 0.0f;
    std::int32_t coins = 0;
    bool autoplay = false;             ///< the autoplay bot played (its moves are in the input)
    std::int32_t swipes = 0;           ///< swipes the bot made
    std::vector<std::uint64_t> hashes; ///< the state hash after each frame

    /// Frames the session lasted (the sum of the frame runs).
    std::int64_t FrameCount() const;
    /// Adds one frame of `seconds` to the frame runs.
    void AddFrame(float seconds);
    bool operator==(const Recording&) const = default;

    /// The file's bytes.
    std::string Encode() const;

    /// Why a file was refused.
    enum class Problem { None, NotAReplay, OtherVersion, Damaged };
    struct Decoded {
        Problem problem = Problem::None;
        std::string error;         ///< what is wrong, for a message
        std::uint32_t version = 0; ///< the file's version (Problem::OtherVersion)
        bool ok() const { return problem == Problem::None; }
    };
    /// Reads `bytes` into `out`; a file that is not a replay, has another version, or is
    /// damaged, truncated or inconsistent is refused with the reason and `out` is left as
    /// it was.
    static Decoded Decode(std::string_view bytes, Recording& out);
};

} // namespace replay
