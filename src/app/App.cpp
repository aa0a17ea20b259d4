#include "app/App.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "RegisterComponents.h"
#include "app/AutoplayInput.h"
#include "app/ContentCheck.h"
#include "app/HeadlessRunner.h"
#include "app/KeptReplay.h"
#include "app/Options.h"
#include "app/Paths.h"
#include "app/QuitSignal.h"
#include "app/RunHeader.h"
#ifdef __EMSCRIPTEN__
#include "app/WebRunner.h"
#else
#include "app/WindowedRunner.h"
#endif
#include "engine/audio/AudioSystem.h"
#include "engine/audio/openal/OpenAlBackend.h"
#include "engine/data/ContentHash.h"
#include "engine/data/DataError.h"
#include "engine/data/Project.h"
#include "engine/data/TextTable.h"
#include "engine/dump/WorldDump.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/ReplayInput.h"
#include "engine/io/OutputFile.h"
#include "engine/render/sdl/FontLookup.h"
#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "menu/GunSlot.h"
#include "menu/MenuNavigator.h"
#include "replay/Playback.h"
#include "replay/ReplaySession.h"
#include "state/BtnMethods.h"

#ifndef HD_VERSION
#define HD_VERSION "dev"
#endif

namespace game {

namespace {
std::atomic<bool>& g_stop = QuitSignal::Requested();

constexpr size_t kLogLinesKept = 256;

long long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return -1;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The scene files of a content dir, by build index; empty when it cannot be read.
std::vector<std::string> SceneFiles(const std::string& contentDir) {
    try {
        return hd::Project::Load(contentDir).scenes;
    } catch (const std::exception&) {
        return {};
    }
}

std::string SceneList(const std::vector<std::string>& scenes) {
    std::string out;
    for (size_t i = 0; i < scenes.size(); ++i)
        out += (i ? ", " : "") + std::to_string(i) + " (" + SceneName(scenes[i]) + ")";
    return out;
}

// A recording is opened for writing before the run, so a path that cannot take it is refused
// at once, not after the game.
bool CanWrite(const std::string& path, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "is a directory";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    std::fclose(f);
    return true;
}

// What the settings' DELETE DATA button does, pressed by the crash test at a frame it picks.
void DeleteData(hd::World& world) {
    for (const auto& o : world.Objects())
        if (auto* menu = o->InScene() ? o->GetComponent<BtnMethods>() : nullptr) {
            world.Log("--delete-data-at: deleting the saved progress");
            menu->DeleteInfo();
            return;
        }
    world.Log("--delete-data-at: no menu up, nothing deleted");
}

// SDL's video driver, started for the run (counted, so the window's own start and stop nest).
class VideoForHeader {
public:
    explicit VideoForHeader(bool wanted) {
        if (!wanted) return;
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the game saves on SIGINT/SIGTERM itself
        started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        const char* d = started_ ? SDL_GetCurrentVideoDriver() : nullptr;
        name_ = d ? d : std::string("unavailable: ") + SDL_GetError();
    }
    ~VideoForHeader() {
        if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    VideoForHeader(const VideoForHeader&) = delete;
    VideoForHeader& operator=(const VideoForHeader&) = delete;
    const std::string& Name() const { return name_; }

private:
    bool started_ = false;
    std::string name_;
};
}  // namespace

int RunApp(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    // A closed pipe on stderr (`| head`) must not end the game before its final save.
    std::signal(SIGPIPE, SIG_IGN);
    Options opt;
    auto footer = [](const Options& o) {
        ContentLocation c = FindContent(o.contentDir);
        return HelpFooter(o.saveDir.empty() ? DefaultSaveDir() : o.saveDir, SceneFiles(c.dir));
    };
    if (auto rc = ParseOptions(argc, argv, opt, footer)) return *rc;

    const ContentLocation content = FindContent(opt.contentDir);
    if (content.dir.empty()) {
        if (!opt.contentDir.empty()) {
            std::cerr << "helixdrift: --content " << opt.contentDir << ": no project.json there\n";
            return 2;
        }
        std::cerr << "helixdrift: no game data found next to the program (../share/helixdrift) or in the "
                     "build tree; --content DIR names it\n";
        return 1;
    }
    const std::string& contentDir = content.dir;
    if (opt.verbose) std::cerr << "helixdrift: content from " << content.dir << " (" << content.how << ")\n";
    std::vector<std::string> scenes;
    try {
        scenes = hd::Project::Load(content.dir).scenes;
        ContentCheck::Texts(content.dir);
    } catch (const hd::DataError& e) {
        std::cerr << "helixdrift: data error: " << e.what() << "\n";
        return 3;
    }
    if (opt.scene && *opt.scene >= static_cast<int>(scenes.size())) {
        std::cerr << "helixdrift: --scene " << *opt.scene << ": no such scene; the scenes are "
                  << SceneList(scenes) << "\n";
        return 2;
    }

    // A bad replay is a bad argument: refused before anything is opened.
    std::unique_ptr<hd::ReplayInput> replay;
    if (!opt.replay.empty()) {
        std::string error;
        try {
            replay = hd::ReplayInput::Open(opt.replay, error);
        } catch (const std::exception& e) {
            error = opt.replay + ": " + e.what();
        }
        if (!replay) {
            std::cerr << "helixdrift: " << error << "\n";
            return 2;
        }
        if (replay->ContentHash() && *replay->ContentHash() != hd::ContentHash(contentDir)) {
            std::cerr << "helixdrift: " << opt.replay << ": recorded with other content (content "
                      << hd::FormatHash(*replay->ContentHash()) << ", game " << replay->GameVersion()
                      << "); this build's content " << contentDir << " is "
                      << hd::FormatHash(hd::ContentHash(contentDir)) << ": record it again\n";
            return 2;
        }
        if (!opt.scene && replay->Scene() && *replay->Scene() >= static_cast<int>(scenes.size())) {
            std::cerr << "helixdrift: " << opt.replay << ": recorded in scene " << *replay->Scene()
                      << ", which this content does not have (" << SceneList(scenes) << ")\n";
            return 2;
        }
    }
    // Outputs that are not files (a FIFO would hold the end of the run until someone reads it)
    // are refused before the run, like a replay that is not a file.
    for (const auto& [name, path] : {std::pair<const char*, const std::string*>{"--record", &opt.record},
                                     {"--screenshot", &opt.screenshot},
                                     {"--dump-world", &opt.dumpWorld}}) {
        std::string error;
        if (!path->empty() && !hd::OutputFile::CheckPath(*path, error)) {
            std::cerr << "helixdrift: " << name << " " << *path << ": cannot write there: " << error << "\n";
            return 2;
        }
    }
    if (!opt.record.empty()) {
        std::string error;
        if (!CanWrite(opt.record, error)) {
            std::cerr << "helixdrift: --record " << opt.record << ": cannot write there: " << error << "\n";
            return 2;
        }
    }
    // Every label needs a font: no game without them.
    const hd::FontChoice fonts = hd::FindInterfaceFonts();
    if (fonts.regular.empty()) {
        std::cerr << "helixdrift: " << fonts.error << "\n";
        return 1;
    }

    // Started here for the log's header; the window takes its own share of it.
    VideoForHeader video(!opt.headless);
    QuitSignal::Install();  // a closed terminal (SIGHUP) quits like any other request: saved

    std::string saveDir = opt.saveDir.empty() ? DefaultSaveDir() : opt.saveDir;
    std::error_code ec;
    std::filesystem::create_directories(saveDir, ec);

    std::vector<std::pair<std::string, std::string>> early;  // lines logged before the world exists
    if (opt.saveDir.empty()) {
        const bool moved = MigrateDoubledSaveDir(saveDir, [&](std::string_view line) {
            early.emplace_back(line, "app");
            std::cerr << "helixdrift: " << line << "\n";
        });
        // Progress is never left behind: an old store that would not move is played where it is.
        if (!moved) saveDir = (std::filesystem::path(saveDir) / "helixdrift").string();
    }

    hd::SettingsStore store;
    auto result = store.Open(saveDir, [&](std::string_view line) {
        early.emplace_back(line, "store");
        std::cerr << line << "\n";
    });
    if (result == hd::SettingsStore::OpenResult::Locked) return 1;  // the store said why
    if (result == hd::SettingsStore::OpenResult::Failed) {
        std::cerr << "helixdrift: cannot open the saved state in " << saveDir << "\n";
        return 1;
    }
    if (result == hd::SettingsStore::OpenResult::ReadOnly ||
        result == hd::SettingsStore::OpenResult::Unusable) {
        const std::string line = "the saved state in " + saveDir +
                                 (result == hd::SettingsStore::OpenResult::ReadOnly ? " cannot be written ("
                                                                                    : " cannot be used (") +
                                 store.SaveError() + "); this run's progress will not be kept";
        std::cerr << "helixdrift: " << line << "\n";
        early.emplace_back(line, "store");
    }
    // The state a recording starts from, before the scene's start-up writes its defaults.
    const auto startPrefs = store.All();
    // A replay never touches the saved state: it plays on a copy of the start it carries, or of
    // the saved state as it is when it carries none.
    hd::SettingsStore sandbox;
    hd::SettingsStore* runStore = &store;
    if (replay) {
        for (const auto& [key, v] : replay->StartPrefs() ? *replay->StartPrefs() : startPrefs) {
            if (const int* i = std::get_if<int>(&v)) sandbox.SetInt(key, *i);
            if (const float* f = std::get_if<float>(&v)) sandbox.SetFloat(key, *f);
            if (const std::string* str = std::get_if<std::string>(&v)) sandbox.SetString(key, *str);
        }
        sandbox.Save();
        runStore = &sandbox;
    }
    // A save during play (a level won) never holds a frame up waiting for the disk.
    store.SetBackgroundCommit(true);

    if (opt.gun && !GunSlot::OwnedIn(store, *opt.gun)) {
        // The hangar's rule: a gun the save does not own is not played, and the save stays as it is.
        hd::TextTable texts;
        try {
            texts.LoadDir(contentDir);
        } catch (const hd::DataError&) {
        }
        auto text = [&](const std::string& id) {
            const std::string* t = texts.Find(id, "en");
            return t ? *t : id;
        };
        const std::string g = std::to_string(*opt.gun);
        std::cerr << "helixdrift: --gun " << g << ": " << text("gun." + g) << " is not owned by this save ("
                  << text("hangar.how.gun." + g) << ")\n";
        return 2;
    }
    if (opt.gun) {
        runStore->SetInt("CodeGun", *opt.gun);
        early.emplace_back("--gun: CodeGun = " + std::to_string(*opt.gun), "app");
    }

    RegisterComponents();
    MenuNavigator::developer = opt.dev;
    uint64_t seed = opt.seed ? *opt.seed
                    : replay && replay->Seed()
                        ? *replay->Seed()
                        : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    int scene = opt.scene ? *opt.scene : replay && replay->Scene() ? *replay->Scene() : 0;
    std::unique_ptr<hd::World> world;
    int status = 0;
    const std::string logPath = (std::filesystem::path(saveDir) / "log.txt").string();
    // A windowed game (and the page) records every session for the replays a player keeps;
    // watching one ends the game's world for a while and starts it again in the menu afterwards.
    const bool keepReplays = !opt.headless && !replay && opt.record.empty();
    bool contentChecked = false;
    bool firstWorld = true;
    for (bool watch = true; watch;) {
        watch = false;
        const auto sessionPrefs = runStore->All();
        try {
            hd::WorldOptions wo;
            wo.contentDir = contentDir;
            wo.seed = seed;
            wo.store = runStore;
            wo.neverAudible = opt.headless;
            world = std::make_unique<hd::World>(wo);
            // One file for the process: the game after a watched replay goes on in it.
            if (firstWorld)
                world->Log().OpenFile(logPath);
            else
                world->Log().ContinueFile(logPath);
            world->Log().SetVerbose(opt.verbose);
            // The program reads its log only from the file: in memory a long session keeps just
            // the last lines, not every line of every level.
            world->Log().SetCapacity(kLogLinesKept);
            RunFacts facts;
            facts.saveDir = saveDir;
            facts.content = content.dir + " (" + content.how + ")";
            facts.fonts =
                fonts.family + ": " + fonts.regular + (fonts.bold != fonts.regular ? ", " + fonts.bold : "");
            for (int i = 1; i < argc; ++i) facts.arguments += std::string(" ") + argv[i];
            // Headless runs never touch a sound device; a windowed run without one stays silent.
            if (opt.headless) {
                facts.video = "none (headless)";
                facts.audio = "none (headless)";
            } else {
                facts.video = video.Name();
                auto backend = std::make_unique<hd::OpenAlBackend>();
                const bool open = backend->Open();
                const char* drivers = std::getenv("ALSOFT_DRIVERS");
                facts.audio = open ? "OpenAL " + backend->DeviceName() : "no sound device, silent";
                if (drivers && *drivers) facts.audio += std::string(" (ALSOFT_DRIVERS=") + drivers + ")";
                world->Audio().UseBackend(std::move(backend));
            }
            if (firstWorld) {
                world->Log().WriteRaw(RunHeader(facts));
                for (auto& [line, source] : early) world->Log(line, source);
            } else {
                world->Log("back from watching a replay: the menu again");
            }
            world->Log("seed " + std::to_string(seed));
            if (replay && !replay->GameVersion().empty() && replay->GameVersion() != HD_VERSION)
                world->Log("replay recorded by helixdrift " + replay->GameVersion() + ", this is " +
                           HD_VERSION);
            world->LoadSceneNow(scene);
            if (!contentChecked) ContentCheck::Shapes(*world, contentDir);
            contentChecked = true;

            long long frameLimit = opt.frames >= 0    ? opt.frames
                                   : opt.seconds >= 0 ? static_cast<long long>(opt.seconds * 60.0 + 0.5)
                                   : replay           ? static_cast<long long>(replay->FrameCount())
                                                      : -1;
            RunSettings run;
            run.frameLimit = frameLimit;
            run.fontRegular = fonts.regular;
            run.fontBold = fonts.bold;
            run.store = runStore;
            run.screenshot = opt.screenshot;
            run.saveDir = saveDir;
            run.fullscreen = opt.fullscreen;
            if (opt.screen)
                run.screen =
                    hd::Vec2{static_cast<float>(opt.screen->first), static_cast<float>(opt.screen->second)};
            run.stop = &g_stop;
            run.started = started;
            run.logFirstFrame = firstWorld;
            firstWorld = false;
            std::unique_ptr<AutoplayInput> bot;
            if (opt.autoplay) {
                bot = std::make_unique<AutoplayInput>(*world, seed);
                bot->SetShopping(opt.autoplayShops);
            }
            run.input = bot.get();

            // Wraps a source that lives in the runner: after the run it only writes hashes and flushes.
            auto recordingInfo = [&](const auto& prefs) {
                hd::RecordingInfo info;
                info.gameVersion = HD_VERSION;
                info.contentHash = hd::ContentHash(contentDir);
                info.seed = seed;
                info.scene = scene;
                info.prefs = prefs;
                info.screen = [&world] { return world->ScreenSize(); };
                return info;
            };
            std::unique_ptr<hd::InputRecorder> recorder;
            if (!opt.record.empty()) {
                run.wrapInput = [&](hd::InputSource& source) -> hd::InputSource* {
                    recorder =
                        std::make_unique<hd::InputRecorder>(source, opt.record, recordingInfo(startPrefs));
                    return recorder.get();
                };
            }
            std::unique_ptr<ReplaySession> session;
            if (keepReplays) {
                session = std::make_unique<ReplaySession>(saveDir, recordingInfo(sessionPrefs));
                run.wrapInput = [&](hd::InputSource& source) { return session->Wrap(source); };
            }
            long long stepped = 0;
            std::optional<long long> diverged;
            size_t nextCheck = 0;
            if (replay) {
                run.input = replay.get();
                run.replay = replay.get();
            }
            long long scenesSeen = world->SceneLoads();
            size_t peakObjects = 0;
            run.afterFrame = [&](long long frames) {
                stepped = frames;
                if (frames == opt.deleteDataAt) DeleteData(*world);
                if (recorder && !recorder->Ok())
                    return false;  // a recording that stopped working ends the run now
                // One line per scene load: what a long run's memory and object counts look like.
                peakObjects = std::max(peakObjects, world->LiveObjectCount());
                if (world->SceneLoads() != scenesSeen) {
                    scenesSeen = world->SceneLoads();
                    world->Log("scene " + std::to_string(world->ActiveSceneIndex()) +
                               " loaded: " + std::to_string(world->LiveObjectCount()) + " objects (peak " +
                               std::to_string(peakObjects) + " before), " + std::to_string(ResidentKb()) +
                               " kB resident");
                    peakObjects = 0;
                }
                if (recorder && frames % 60 == 0) {
                    recorder->WriteHash(frames, world->StateHash());
                }
                if (session) {
                    session->AfterFrame(*world, frames);
                    if (Playback::request) return false;  // the menu asked to watch a kept run
                }
                if (!replay) return true;
                const auto& checks = replay->Checkpoints();
                if (nextCheck < checks.size() && checks[nextCheck].frame == frames) {
                    if (checks[nextCheck].hash != world->StateHash()) diverged = frames;
                    ++nextCheck;
                }
                return !diverged;
            };
#ifdef __EMSCRIPTEN__
            status = opt.headless ? HeadlessRunner::Run(*world, run) : WebRunner::Run(*world, run);
#else
            status = opt.headless ? HeadlessRunner::Run(*world, run) : WindowedRunner::Run(*world, run);
#endif
            if (!opt.dumpWorld.empty()) {
                std::string error;
                if (hd::WriteWorldDump(*world, opt.dumpWorld, error)) {
                    world->Log("world written to " + opt.dumpWorld);
                } else {
                    std::cerr << "helixdrift: world not written: " << error << "\n";
                    world->Log("world not written: " + error);
                    status = status ? status : 1;
                }
            }
            if (session) {
                session->Close(*world);
                if (!session->Error().empty()) world->Log("replay: " + session->Error());
            }
            watch = Playback::request.has_value() && !g_stop;
            if (recorder) {
                recorder->WriteEnd(world->StateHash());
                if (!recorder->Ok()) {
                    std::cerr << "helixdrift: " << recorder->Error() << "\n";
                    world->Log(recorder->Error());
                    status = status ? status : 1;
                }
            }
            if (replay && !diverged && !g_stop) {
                // The game quit before a state the recording reached within this run's frames.
                const auto& checks = replay->Checkpoints();
                if (nextCheck < checks.size() && (frameLimit < 0 || checks[nextCheck].frame <= frameLimit))
                    diverged = stepped;
            }
            world->Log(world->Audio().StartedSummary());
            if (diverged) {
                std::cerr << "replay diverged at frame " << *diverged << "\n";
                world->Log("replay diverged at frame " + std::to_string(*diverged));
                status = 1;
            } else if (replay) {
                world->Log("replay matched " + std::to_string(nextCheck) + " state hashes");
            }
        } catch (const hd::DataError& e) {
            std::cerr << "helixdrift: data error: " << e.what() << "\n";
            return 3;
        } catch (const std::exception& e) {
            std::cerr << "helixdrift: " << e.what() << "\n";
            status = 1;
        }
        if (watch) {
            // Saved and torn down as when quitting, then back to the menu after watching.
            runStore->Save();
            world.reset();
            const KeptRun kept = *Playback::request;
            Playback::request.reset();
            RunSettings base;
            base.saveDir = saveDir;
            base.fullscreen = opt.fullscreen;
            base.stop = &g_stop;
            base.started = started;
            // The watching starts from a clean slate; the menu after it comes back where the player was.
            const int menuPanel = Playback::menuPanel;
            const std::string watchedSession = Playback::watchedSession;
            const long long watchedStart = Playback::watchedStart;
            Playback::notice =
                WatchKeptRun(kept, contentDir, base, logPath, store.GetString("Language", "en"));
            Playback::returned = true;
            Playback::menuPanel = menuPanel;
            Playback::watchedSession = watchedSession;
            Playback::watchedStart = watchedStart;
            MenuNavigator::developer = opt.dev;
            watch = !g_stop;
            seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
            scene = 0;
        }
    }
    // Quitting saves what the run wrote, then tears the scene down; destroy steps of that final
    // teardown do not reach the disk (quitting during the first encounter is not finishing it).
    store.SetBackgroundCommit(false);  // waits for the last commit of the run
    if (!runStore->Save()) status = status ? status : 1;
    world.reset();
    return status;
}

}  // namespace game
