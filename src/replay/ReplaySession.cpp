/*
 * Writes an input recording and the index of its levels side by side. The constructor picks a free
 * name, Wrap creates the recorder and an empty index, AfterFrame turns scene loads into index
 * lines, and Close finishes both files. Wrap has to come before AfterFrame and Close, which do
 * nothing without a recorder.
 */
#include "replay/ReplaySession.h"

#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "replay/Playback.h"
#include "replay/ReplayLibrary.h"

namespace game {

namespace {
std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    // Fixed-width fields from year to second make names compare in time order, which Scan sorts
    // by, and let ReplaysList::RowText cut the stamp by position.
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    return stamp;
}
}  // namespace

ReplaySession::ReplaySession(const std::string& saveDir, const hd::RecordingInfo& info) : info_(info) {
    namespace fs = std::filesystem;
    dir_ = (fs::path(saveDir) / "replays").string();
    std::error_code ec;
    fs::create_directories(dir_, ec);
    const std::string stamp = UtcStamp();
    name_ = stamp;
    // A second session begun within the same second gets "-2" after its stamp, the next "-3".
    for (int n = 2; fs::exists(fs::path(dir_) / (name_ + ".hdr"), ec); ++n)
        name_ = stamp + "-" + std::to_string(n);
    path_ = (fs::path(dir_) / (name_ + ".hdr")).string();
    ReplayLibrary(dir_).Prune(name_ + ".hdr");
    Playback::activeSession = name_ + ".hdr";
}

ReplaySession::~ReplaySession() {
    // Cleared only if it still names this session, so a later session's entry survives.
    if (Playback::activeSession == name_ + ".hdr") Playback::activeSession.clear();
}

hd::InputSource* ReplaySession::Wrap(hd::InputSource& source) {
    recorder_ = std::make_unique<hd::InputRecorder>(source, path_, info_);
    if (!recorder_->Ok()) error_ = recorder_->Error();
    // Leaves an empty index behind even if no level is played: Scan finds sessions by their
    // ".runs" file, so without one Prune would never see the recording.
    std::ofstream(std::filesystem::path(dir_) / (name_ + ".runs"), std::ios::trunc);
    return recorder_.get();
}

void ReplaySession::Index(const std::string& line) {
    // Opened and closed for each line, so Runs can read finished levels while the session is still
    // recording.
    std::ofstream out(std::filesystem::path(dir_) / (name_ + ".runs"), std::ios::app);
    out << line << '\n';
}

void ReplaySession::EndRun(hd::World& world, long long frames) {
    if (!inRun_) return;
    inRun_ = false;
    hd::SettingsStore& s = world.Store();
    // Money going from 500 to 840 counts as 340 earned; a net loss is stored as 0. The level
    // counts as won when "LevelIndex" has grown since its start.
    const long long earned = static_cast<long long>(s.GetInt("TotalMoney")) - runMoney_;
    Index(ReplayLibrary::EndLine(frames, s.GetInt("LevelIndex") > runLevel_,
                                 static_cast<int>(std::max(0ll, std::min(earned, 2147483647ll)))));
}

void ReplaySession::AfterFrame(hd::World& world, long long frames) {
    if (!recorder_ || closed_) return;
    frames_ = frames;
    if (frames % 60 == 0) recorder_->WriteHash(frames, world.StateHash());
    // The first call only takes the current count as its baseline, so scenes loaded earlier do not
    // look like a change.
    if (scenesSeen_ < 0) scenesSeen_ = world.SceneLoads();
    if (world.SceneLoads() != scenesSeen_) {
        scenesSeen_ = world.SceneLoads();
        // The old run's line has to be written before the new start line, since Scan gives an
        // outcome to the latest run.
        EndRun(world, frames);
        if (world.ActiveSceneIndex() == kLevelScene) {
            inRun_ = true;
            runLevel_ = world.Store().GetInt("LevelIndex");
            runMoney_ = world.Store().GetInt("TotalMoney");
            Index(ReplayLibrary::StartLine(frames, runLevel_, UtcStamp()));
        }
    }
    if (frames >= ReplayLibrary::kMaxSessionFrames) Close(world);
}

void ReplaySession::Close(hd::World& world) {
    if (!recorder_ || closed_) return;
    // Set first, so a second Close or a late AfterFrame writes nothing after the end line.
    closed_ = true;
    if (Playback::activeSession == name_ + ".hdr") Playback::activeSession.clear();
    EndRun(world, frames_);
    recorder_->WriteEnd(world.StateHash());
    if (!recorder_->Ok()) error_ = recorder_->Error();
}

}  // namespace game
