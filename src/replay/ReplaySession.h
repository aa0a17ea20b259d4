#pragma once
#include <memory>
#include <string>

#include "engine/input/InputRecorder.h"

namespace hd {
class World;
}

namespace game {

// Records a windowed session for the replay library: the input with state hashes, and an index
// line for every level played (each load of the level scene) with its outcome.
class ReplaySession {
public:
    static constexpr int kLevelScene = 1;

    // Starts <saveDir>/replays/<UTC stamp>.hdr; prunes the library first.
    ReplaySession(const std::string& saveDir, const hd::RecordingInfo& info);
    ~ReplaySession();
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    hd::InputSource* Wrap(hd::InputSource& source);
    // After each frame, with the frames stepped so far.
    void AfterFrame(hd::World& world, long long frames);
    // Closes the recording (its end line) and the open level's index line.
    void Close(hd::World& world);
    const std::string& Path() const { return path_; }
    // Empty, or why nothing is being recorded.
    const std::string& Error() const { return error_; }

private:
    void EndRun(hd::World& world, long long frames);
    void Index(const std::string& line);

    hd::RecordingInfo info_;
    std::string dir_, name_, path_, error_;
    std::unique_ptr<hd::InputRecorder> recorder_;
    long long scenesSeen_ = -1;
    long long frames_ = 0;
    bool inRun_ = false, closed_ = false;
    int runLevel_ = 0, runMoney_ = 0;
};

}  // namespace game
