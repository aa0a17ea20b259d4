#pragma once
#include <string>
#include <vector>

namespace game {

// One level played in the window, inside a session recording: the frames from its scene load
// to the next one.
struct KeptRun {
    std::string session;       // file name of the recording, in the library's dir
    long long startFrame = 0;  // frames of the session before the level's first
    long long endFrame = -1;   // the next scene load; -1 when the session ended in the level
    int level = 0;             // "LevelIndex" at the start
    bool won = false;
    int earned = 0;    // "TotalMoney" gained by the end
    std::string when;  // UTC stamp of the level's start (older indexes: of the session)
};

// The replays a player keeps: session recordings (<stamp>.hdr) with an index of the levels in
// each (<stamp>.runs) in <save dir>/replays. Only sessions whose recording was closed properly
// are listed.
class ReplayLibrary {
public:
    static constexpr int kKeepLast = 20;
    static constexpr long long kMaxBytes = 200ll << 20;
    // A session stops recording past this many frames (about 4.6 hours, 45 MB).
    static constexpr long long kMaxSessionFrames = 1'000'000;

    explicit ReplayLibrary(std::string dir) : dir_(std::move(dir)) {}
    const std::string& Dir() const { return dir_; }

    // Newest first. The finished levels of the `active` session count although it is still
    // being recorded: it is closed before one of them is watched.
    std::vector<KeptRun> Runs(const std::string& active = "") const;
    // Keeps the last kKeepLast runs and the best run of every level (won first, then the most
    // earned); removes sessions holding none of them, then the oldest ones past kMaxBytes.
    // A session not yet closed (`active`) is never removed.
    void Prune(const std::string& active = "") const;

    // Index lines written while a session records.
    static std::string StartLine(long long frame, int level, const std::string& when = "");
    static std::string EndLine(long long frame, bool won, int earned);

private:
    std::string dir_;
};

}  // namespace game
