/*
 * Rebuilds the kept runs from the index files on disk at each call and caches nothing. Scan parses
 * the indexes into sessions, newest first; Runs filters them for the list, and Prune chooses which
 * recordings, each with its index, to delete. StartLine and EndLine write the format Scan parses,
 * so the three must change together.
 */
#include "replay/ReplayLibrary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace game {

namespace {

namespace fs = std::filesystem;

// Closed recordings end with their "end" line; reading the last bytes is enough to tell.
bool Closed(const fs::path& hdr) {
    std::ifstream in(hdr, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff tail = std::min<std::streamoff>(size, 64);
    in.seekg(size - tail);
    std::string last(static_cast<size_t>(tail), '\0');
    in.read(last.data(), tail);
    // The final newline goes first, so that rfind finds the start of the last line: a tail of
    // "...\nend 12\n" is compared from "end 12". An empty file compares unequal and counts as not
    // closed.
    if (!last.empty() && last.back() == '\n') last.pop_back();
    const size_t nl = last.rfind('\n');
    return last.compare(nl == std::string::npos ? 0 : nl + 1, 4, "end ") == 0;
}

struct Session {
    std::string name;
    std::vector<KeptRun> runs;
    uintmax_t bytes = 0;
    bool closed = false;
};

std::vector<Session> Scan(const std::string& dir) {
    std::vector<Session> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        if (p.extension() != ".runs") continue;
        Session s;
        s.name = p.stem().string() + ".hdr";
        const fs::path hdr = p.parent_path() / s.name;
        s.closed = Closed(hdr);
        s.bytes = fs::file_size(hdr, ec) + fs::file_size(p, ec);
        ec.clear();
        std::ifstream in(p);
        for (std::string line; std::getline(in, line);) {
            std::istringstream f(line);
            std::string word;
            f >> word;
            if (word == "run") {
                KeptRun r;
                if (!(f >> r.startFrame >> r.level)) continue;
                r.session = s.name;
                // A line without a stamp, such as "run 600 4", takes the index file's own name as
                // its time.
                if (!(f >> r.when)) r.when = p.stem().string();
                s.runs.push_back(r);
            } else if (word == "done" && !s.runs.empty()) {
                // An outcome belongs to the latest "run" line: after "run 600 4", "done 4200 1
                // 340" ends that level at frame 4200, won, with 340 earned. Without it endFrame
                // stays -1.
                KeptRun& r = s.runs.back();
                int won = 0;
                if (f >> r.endFrame >> won >> r.earned) r.won = won != 0;
            }
        }
        out.push_back(std::move(s));
    }
    // Stamps sort by time.
    std::sort(out.begin(), out.end(), [](const Session& a, const Session& b) { return a.name > b.name; });
    return out;
}

}  // namespace

std::string ReplayLibrary::StartLine(long long frame, int level, const std::string& when) {
    return "run " + std::to_string(frame) + " " + std::to_string(level) + (when.empty() ? "" : " " + when);
}

std::string ReplayLibrary::EndLine(long long frame, bool won, int earned) {
    return "done " + std::to_string(frame) + " " + (won ? "1" : "0") + " " + std::to_string(earned);
}

std::vector<KeptRun> ReplayLibrary::Runs(const std::string& active) const {
    std::vector<KeptRun> out;
    for (const Session& s : Scan(dir_)) {
        const bool running = !active.empty() && s.name == active;
        if (!s.closed && !running) continue;
        // Lines are appended in playing order, so walking backwards gives the newest run first. In
        // the running session a level without its "done" line is left out; a closed session lists
        // it all the same.
        for (auto it = s.runs.rbegin(); it != s.runs.rend(); ++it)
            if (!running || it->endFrame >= 0) out.push_back(*it);
    }
    return out;
}

void ReplayLibrary::Prune(const std::string& active) const {
    const std::vector<Session> sessions = Scan(dir_);
    std::set<std::string> keep;
    if (!active.empty()) keep.insert(active);
    int recent = 0;
    std::map<int, const KeptRun*> best;
    for (const Session& s : sessions) {
        for (auto it = s.runs.rbegin(); it != s.runs.rend(); ++it) {
            // Unclosed sessions add nothing to the kept set, so apart from the active one their
            // files are removed below.
            if (!s.closed) continue;
            // The limit counts runs, not sessions: one session with 25 runs uses up all 20 places
            // and is kept whole.
            if (recent < kKeepLast) {
                ++recent;
                keep.insert(s.name);
            }
            const KeptRun*& b = best[it->level];
            // A win earning 100 beats a loss earning 900; with equal outcomes the higher earnings
            // win, and a full tie keeps the run met first, the newer one. The pointers reach into
            // `sessions`, which must stay unchanged until they are used.
            if (!b || (it->won && !b->won) || (it->won == b->won && it->earned > b->earned)) b = &*it;
        }
    }
    for (const auto& [level, run] : best) keep.insert(run->session);
    uintmax_t total = 0;
    std::error_code ec;
    for (const Session& s : sessions) {  // newest first
        // The active session stays whatever its size, yet its bytes use up the budget. A session
        // that does not fit adds nothing to the total, so a smaller, older one may still be kept.
        const bool kept = keep.count(s.name) && (s.name == active || total + s.bytes <= kMaxBytes);
        if (kept) {
            total += s.bytes;
            continue;
        }
        const fs::path hdr = fs::path(dir_) / s.name;
        fs::remove(hdr, ec);
        fs::remove(fs::path(hdr).replace_extension(".runs"), ec);
    }
}

}  // namespace game
