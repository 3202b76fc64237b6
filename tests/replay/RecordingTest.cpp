// The replay file: what is written reads back the same, and every kind of bad file is refused
// with the reason, without trusting its lengths and without touching what the reader holds.

#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "replay/Crc32.h"
#include "replay/Recording.h"

namespace {

using replay::Recording;

// A session with something in every field.
Recording Sample() {
    Recording r;
    r.seed = 0x0123456789abcdefull;
    r.clockSeconds = 1766534400;
    r.videoMode = "not-ready";
    r.scene = "menu";
    r.fps = 30;
    r.runStartFrame = 3;
    r.saved = {{"Coins", replay::SavedValue::State::Text, "120"},
               {"HighScore", replay::SavedValue::State::Undecodable, ""},
               {"Potatos", replay::SavedValue::State::Missing, ""}};
    // Equal neighbouring lengths merge into one run, so these four calls leave three runs: 1/60 s
    // twice, then 0.02 s, then 0 s. A zero-length frame still counts as a frame.
    r.AddFrame(1.0f / 60.0f);
    r.AddFrame(1.0f / 60.0f);
    r.AddFrame(0.02f);
    r.AddFrame(0.0f);
    // Input sits at frames 0, 2 and 4 of a four-frame session. Frame 4 equals the frame count and
    // must still be accepted; the refusal case below uses 5.
    r.inputs = {{0, false, false, false, false, 0, 0, 1080, 1920, {}, {}},
                {2,
                 true,
                 false,
                 true,
                 false,
                 540.5f,
                 300.25f,
                 1080,
                 1920,
                 {27, 1001},
                 {{0, 540.5f, 300.25f, 0, 0, 0}}},
                {4, false, true, false, true, 600, 900, 720, 1280, {}, {{0, 600, 900, 59.5f, 599.75f, 3}}}};
    r.script = {{"Play", 1, false}, {"SaveLife", 2, true}};
    r.calls = {{2, replay::Call::Slot::AfterPointer, "SaveLife"},
               {4, replay::Call::Slot::AfterFrame, "isPause"}};
    r.distance = 12.5f;
    r.coins = 7;
    r.autoplay = true;
    r.swipes = 3;
    // One hash per frame, four in all, or decoding refuses the recording. The all-ones value needs
    // the full 64 bits to survive the round trip.
    r.hashes = {1, 2, 0xffffffffffffffffull, 4};
    return r;
}

// Rewrites the checksum, so that a change reaches the body's own checks.
std::string WithChecksum(std::string bytes) {
    // The checksum covers byte 24 to the end, so the header, including the checksum's own field,
    // stays outside it.
    const std::uint32_t crc = replay::Crc32::Of(std::string_view(bytes).substr(24));
    // Stored at bytes 20 to 23, lowest byte first: 0xcbf43926 becomes 26 39 f4 cb.
    for (int i = 0; i < 4; ++i)
        bytes[20 + i] = static_cast<char>(crc >> (8 * i));
    return bytes;
}

TEST(RecordingTest, ReadsBackWhatItWrote) {
    const Recording r = Sample();
    EXPECT_EQ(r.FrameCount(), 4);
    ASSERT_EQ(r.frameRuns.size(), 3u) << "equal frame lengths share one run";
    Recording back;
    // Decoding goes into a default recording, so whatever the file fails to carry shows up as a
    // difference from the sample.
    const Recording::Decoded d = Recording::Decode(r.Encode(), back);
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(back, r);
}

TEST(RecordingTest, ChecksumIsTheStandardCrc32) {
    // The customary check input for CRC-32, with its published result.
    EXPECT_EQ(replay::Crc32::Of("123456789"), 0xcbf43926u);
    EXPECT_EQ(replay::Crc32::Of(""), 0u);
}

TEST(RecordingTest, RefusesBadFilesWithTheReason) {
    // Encoded once and captured by reference; the lambdas that damage it change their own copy, so
    // no case affects the next.
    const std::string good = Sample().Encode();
    // The body starts at byte 24 with the random start value (8), the clock (8) and the video mode's length.
    constexpr std::size_t kVideoLength = 24 + 16;
    struct Case {
        const char* why;
        std::function<std::string()> bytes;
        Recording::Problem problem;
        const char* says;
    };
    const Case cases[] = {
        {"empty", [] { return std::string(); }, Recording::Problem::NotAReplay, "not a Blockrun replay"},
        {"another file", [] { return std::string("SQLite format 3\0", 16) + std::string(64, 'x'); },
         Recording::Problem::NotAReplay, "not a Blockrun replay"},
        {"the header cut short", [&] { return good.substr(0, 12); }, Recording::Problem::Damaged, "header"},
        {"another version",
         [&] {
             std::string b = good;
             // Byte 8 is in the header, outside the checksummed range, so the stored checksum
             // still matches and the version alone is wrong.
             b[8] = 2;
             return b;
         },
         Recording::Problem::OtherVersion, "version 2"},
        {"truncated by a byte", [&] { return good.substr(0, good.size() - 1); }, Recording::Problem::Damaged,
         "truncated"},
        {"a byte more", [&] { return good + '\0'; }, Recording::Problem::Damaged, "truncated or extended"},
        {"a flipped bit in the body",
         [&] {
             std::string b = good;
             // Flips a single bit and keeps the size, so the length check passes and the checksum
             // has to notice.
             b[good.size() - 3] ^= 0x10;
             return b;
         },
         Recording::Problem::Damaged, "checksum"},
        // With a right checksum the body's own checks must catch what a writer never writes.
        {"a text length of 4 GiB",
         [&] {
             std::string b = good;
             // All four length bytes become 0xff, which reads as 4294967295.
             std::memset(&b[kVideoLength], 0xff, 4);
             return WithChecksum(b);
         },
         Recording::Problem::Damaged, "more than a text field holds"},
        {"no frame at all",
         [] {
             Recording r = Sample();
             // Hashes, later inputs, calls and script go too, since they would refer to frames
             // that no longer exist and could be refused first. The run start stays at 3, so the
             // missing frames must be reported ahead of it.
             r.frameRuns.clear();
             r.hashes.clear();
             r.inputs.resize(1);
             r.calls.clear();
             r.script.clear();
             return r.Encode();
         },
         Recording::Problem::Damaged, "no frame"},
        {"fewer hashes than frames",
         [] {
             Recording r = Sample();
             r.hashes.pop_back();
             return r.Encode();
         },
         Recording::Problem::Damaged, "3 state hashes for 4 frames"},
        {"input after the last frame",
         [] {
             Recording r = Sample();
             // One past the highest accepted value, 4.
             r.inputs.back().frame = 5;
             return r.Encode();
         },
         Recording::Problem::Damaged, "after the last frame"},
        {"a touch phase that does not exist",
         [] {
             Recording r = Sample();
             r.inputs.back().touches[0].phase = 9;
             return r.Encode();
         },
         Recording::Problem::Damaged, "phase"},
        {"a frame length that is not a number",
         [] {
             Recording r = Sample();
             r.frameRuns[0].seconds = std::numeric_limits<float>::quiet_NaN();
             return r.Encode();
         },
         Recording::Problem::Damaged, "not a finite number"},
        {"the last run outside the session",
         [] {
             Recording r = Sample();
             r.runStartFrame = 5;
             return r.Encode();
         },
         Recording::Problem::Damaged, "outside the 4 frames"},
    };
    for (const Case& c : cases) {
        Recording out = Sample();
        // The seed now differs from the one in the damaged files, so a decoder that fills the
        // caller's recording before it has finished checking is caught by the comparison below.
        out.seed = 42;
        const Recording before = out;
        const Recording::Decoded d = Recording::Decode(c.bytes(), out);
        EXPECT_EQ(d.problem, c.problem) << c.why << ": " << d.error;
        // Only a fragment of the message is compared, so the rest of its wording may change
        // freely.
        EXPECT_NE(d.error.find(c.says), std::string::npos) << c.why << ": " << d.error;
        EXPECT_EQ(out, before) << c.why << ": a refused file must leave the reader's recording as it was";
    }
}

TEST(RecordingTest, CountsLargerThanTheFileAreRefusedBeforeAnythingIsAllocated) {
    // A saved-value count of 2^32 - 1 with a right checksum: the decoder must see that the
    // records cannot fit instead of reserving for them.
    Recording r = Sample();
    // An empty video mode and a one-letter scene give the variable-length fields known sizes,
    // which the offset below depends on.
    r.videoMode.clear();
    r.scene = "m";
    std::string b = r.Encode();
    // seed 8, clock 8, video "" 4, scene "m" 5, fps 4, run start 8: the count follows.
    const std::size_t count = 24 + 8 + 8 + 4 + 5 + 4 + 8;
    std::memset(&b[count], 0xff, 4);
    Recording out;
    // Without the rewritten checksum the file would be refused for that mismatch, and the count
    // check would go untested.
    const Recording::Decoded d = Recording::Decode(WithChecksum(b), out);
    EXPECT_EQ(d.problem, Recording::Problem::Damaged);
    EXPECT_NE(d.error.find("do not fit"), std::string::npos) << d.error;
}

} // namespace
