#pragma once
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/InputFrame.h"

namespace hd {

// Replay files are text: a header line "<kInputFileMagic> <version>", then one line per frame:
//   delta held pressed released x y dx dy touchCount pause
// with the frame delta in seconds, flags as 0/1 and floats written so they read back exactly.
// Version 2 adds "seed N" and "scene N" lines before the frames and "hash F H" lines (H: 16 hex
// digits of World::StateHash after frame F) right after the F-th frame line.
inline constexpr std::string_view kInputFileMagic = "hdinput";
inline constexpr int kInputFileVersion = 2;

// The run a recording starts from; absent parts are not written.
struct RecordingInfo {
    std::optional<uint64_t> seed;
    std::optional<int> scene;
};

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
    void Flush();

private:
    InputSource& inner_;
    std::string path_;
    std::ofstream out_;
    std::string error_;
    long long frames_ = 0;
};

}  // namespace hd
