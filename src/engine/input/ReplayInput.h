#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputFrame.h"
#include "engine/store/SettingsStore.h"

namespace hd {

// Plays back a file written by InputRecorder: the same frames, each with its recorded frame
// delta. The whole file is read and checked up front, so a bad file is refused before the run
// starts instead of diverging halfway.
class ReplayInput : public InputSource {
public:
    struct Frame {
        InputFrame input;
        double delta = 0;
        Vec2 screen = kDefaultScreen;  // the screen the interface was laid out on for it
    };
    // The screen of a recording that names none.
    static constexpr Vec2 kDefaultScreen{540, 960};
    // The state hash a recording saw after its frame-th frame.
    struct Checkpoint {
        long long frame = 0;
        uint64_t hash = 0;
    };

    // Null with a message naming the file and line when the file is unreadable or malformed.
    // Only regular files up to kMaxReplayBytes are read: a directory, a device or a pipe is
    // refused without waiting on it.
    static std::unique_ptr<ReplayInput> Open(const std::string& path, std::string& error);
    // Same, from the file's text; 'name' is used in messages.
    static std::unique_ptr<ReplayInput> Parse(std::string_view text, const std::string& name,
                                              std::string& error);

    // The next recorded frame; realDelta is ignored. Past the end: the pointer is up and idle.
    InputFrame Next(double realDelta) override;
    // Recorded delta of the frame Next() returned last (past the end: that of the last frame).
    double Delta() const { return delta_; }
    // The screen for the frame Next() returns next (past the end: that of the last frame).
    Vec2 NextScreen() const;
    bool Finished() const { return next_ >= frames_.size(); }
    size_t FrameCount() const { return frames_.size(); }
    const std::vector<Frame>& Frames() const { return frames_; }
    // What the recording says about its start and its states (absent in version 1 files).
    std::optional<uint64_t> Seed() const { return seed_; }
    std::optional<int> Scene() const { return scene_; }
    const std::vector<Checkpoint>& Checkpoints() const { return checkpoints_; }
    const std::string& GameVersion() const { return gameVersion_; }
    std::optional<uint64_t> ContentHash() const { return contentHash_; }
    // The saved state the recording started from, when it carries one.
    using Prefs = std::map<std::string, SettingsStore::Value, std::less<>>;
    const std::optional<Prefs>& StartPrefs() const { return prefs_; }
    // The closing line: every frame and the final state hash (also the last checkpoint).
    uint64_t FinalHash() const { return finalHash_; }

private:
    std::string gameVersion_;
    std::optional<uint64_t> contentHash_;
    std::optional<Prefs> prefs_;
    uint64_t finalHash_ = 0;
    std::vector<Frame> frames_;
    std::vector<Checkpoint> checkpoints_;
    std::optional<uint64_t> seed_;
    std::optional<int> scene_;
    size_t next_ = 0;
    double delta_ = 1.0 / 60.0;
    InputFrame last_;
};

}  // namespace hd
