#pragma once
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/InputFrame.h"
#include "engine/store/SettingsStore.h"

namespace hd {

// Replay files are text: a header line "<kInputFileMagic> <version>", then one line per frame:
//   delta held pressed released x y dx dy touchCount pause [nav]
// with the frame delta in seconds, flags as 0/1, floats written so they read back exactly and a
// menu key (NavKey as a number) only on frames that have one.
// Before the first frame: "game V" (the build), "content H" (ContentHash of the data), "seed N",
// "scene N" and "pref <int|float|string> :<key> :<value>" lines (the saved state the run started
// from; key and value percent-escaped). "hash F H" (H: 16 hex digits of World::StateHash after
// frame F) follows the F-th frame line, and the last line is "end F H" with the frame count and
// the final state hash: a file without it was cut short. "screen W H" (the screen the interface
// was laid out on, in pixels) comes before the first frame whose screen differs from the one
// before it; until the first one the screen is 540x960.
inline constexpr std::string_view kInputFileMagic = "hdinput";
inline constexpr int kInputFileVersion = 3;
// Larger files are refused unread; an hour of frames takes about 10 MB.
inline constexpr long long kMaxReplayBytes = 256ll << 20;

// The run a recording starts from; absent parts are not written.
struct RecordingInfo {
    std::string gameVersion;
    std::optional<uint64_t> contentHash;
    std::optional<uint64_t> seed;
    std::optional<int> scene;
    std::optional<std::map<std::string, SettingsStore::Value, std::less<>>> prefs;
    // The world's screen when each frame is read; empty: no screen lines (read as 540x960).
    std::function<Vec2()> screen;
};

// Percent-escapes spaces, '%', control bytes and DEL, behind a ':' so that empty text is a token.
std::string EscapeReplayToken(std::string_view text);
std::string FormatHash(uint64_t hash);

// One frame as a line of the replay format (no newline).
std::string FormatInputLine(const InputFrame& f, double delta);

// Passes the frames of another source through unchanged and writes each one, with the frame
// delta it was asked for, to a replay file. The inner source must outlive the recorder.
class InputRecorder : public InputSource {
public:
    InputRecorder(InputSource& inner, const std::string& path, const RecordingInfo& info = {});
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // False when the file could not be created or a write failed; Error() says why. Frames
    // still pass through, so a failing recording never stops the game.
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    long long FramesWritten() const { return frames_; }

    InputFrame Next(double realDelta) override;
    // The state hash after the frame count given (the frames written so far).
    void WriteHash(long long frame, uint64_t hash);
    // The closing line: the frames written and the final state hash. Nothing is written after it.
    void WriteEnd(uint64_t hash);
    void Flush();

private:
    InputSource& inner_;
    std::string path_;
    std::ofstream out_;
    std::string error_;
    long long frames_ = 0;
    bool ended_ = false;
    std::function<Vec2()> screen_;
    Vec2 written_{540, 960};  // what a reader assumes until told
};

}  // namespace hd
