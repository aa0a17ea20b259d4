#include "app/Paths.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/store/SettingsStore.h"

#ifndef HD_DEFAULT_CONTENT
#define HD_DEFAULT_CONTENT "data"
#endif
#ifndef HD_DATA_FROM_BIN
#define HD_DATA_FROM_BIN "../share/helixdrift"
#endif

namespace game {

namespace fs = std::filesystem;

namespace {

constexpr const char* kApp = "helixdrift";

bool HasProject(const fs::path& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_regular_file(dir / "project.json", ec);
}

std::string Canonical(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    return (ec ? p : c).string();
}

}  // namespace

ContentLocation FindContent(const std::string& explicitDir, std::string exeDir) {
    if (!explicitDir.empty()) return {HasProject(explicitDir) ? explicitDir : "", "--content"};
    if (exeDir.empty()) {
        if (char* base = SDL_GetBasePath()) {
            exeDir = base;
            SDL_free(base);
        }
    }
    if (!exeDir.empty()) {
        const fs::path exe(exeDir);
        if (HasProject(exe / HD_DATA_FROM_BIN)) return {Canonical(exe / HD_DATA_FROM_BIN), "installed"};
        // A build tree: the binary sits in build/<preset>/ below the sources.
        for (const fs::path& cand : {exe / "data", exe / ".." / "data", exe / ".." / ".." / "data"})
            if (HasProject(cand)) return {Canonical(cand), "build tree"};
    }
    if (HasProject(HD_DEFAULT_CONTENT)) return {HD_DEFAULT_CONTENT, "build tree"};
    return {"", "installed"};
}

std::string DefaultSaveDir() {
    // No organisation part: the path is <data home>/helixdrift/, not .../helixdrift/helixdrift/.
    char* p = SDL_GetPrefPath("", kApp);
    std::string dir = p ? p : "./save";
    SDL_free(p);
    return dir;
}

bool MigrateDoubledSaveDir(const std::string& saveDir, const PathLog& log) {
    std::error_code ec;
    const fs::path dir(saveDir);
    const fs::path old = dir / kApp;
    if (!fs::is_regular_file(old / "settings.db", ec)) return true;
    if (fs::exists(dir / "settings.db", ec)) {
        log("save dir: an older save is left in " + old.string() + " (" + dir.string() + " has its own)");
        return true;
    }
    {
        // Opening and closing folds the write-ahead journal into the file, so the one file moved
        // below holds every key. A store in use by a running game is not touched.
        hd::SettingsStore probe;
        auto r = probe.Open(old.string(), log);
        if (r == hd::SettingsStore::OpenResult::Locked || r == hd::SettingsStore::OpenResult::Failed ||
            r == hd::SettingsStore::OpenResult::Unusable) {
            log("save dir: the older save in " + old.string() +
                " could not be opened; it stays there, and this run plays on it");
            return false;
        }
    }
    // A journal left after a clean close would be unusual; it travels first, never dropped.
    if (fs::exists(old / "settings.db-wal", ec))
        fs::rename(old / "settings.db-wal", dir / "settings.db-wal", ec);
    fs::rename(old / "settings.db", dir / "settings.db", ec);
    if (ec) {
        log("save dir: cannot move " + (old / "settings.db").string() + ": " + ec.message());
        return false;
    }
    // The rest (logs, screenshots, kept-aside stores) follows; what cannot move stays.
    std::vector<fs::path> rest;
    for (const auto& e : fs::directory_iterator(old, ec)) rest.push_back(e.path());
    for (const fs::path& p : rest) {
        const std::string name = p.filename().string();
        if (name == "settings.lock" || name == "settings.db-shm") {
            fs::remove(p, ec);
            continue;
        }
        if (fs::exists(dir / name, ec)) continue;
        fs::rename(p, dir / name, ec);
        if (ec) log("save dir: " + p.string() + " stays where it is: " + ec.message());
    }
    fs::remove(old, ec);  // only when empty
    log("save dir moved from " + old.string() + " to " + dir.string());
    return true;
}

}  // namespace game
