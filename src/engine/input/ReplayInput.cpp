/*
 * Loads a recorded run from replay text and plays it back frame by frame. Open reads a regular
 * file up to a size limit and passes the text to Parse, which checks the order and value of its
 * lines and returns either a complete ReplayInput or null with the reason in error. Parse expects
 * the header, then the start state, then frames mixed with screen and hash lines, and last the end
 * line. In playback NextScreen must be asked before Next, because Next moves next_ past the frame
 * whose screen is wanted.
 */
#include "engine/input/ReplayInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/NumberText.h"
#include "engine/input/InputRecorder.h"

namespace hd {

namespace {

// The views point into the caller's text and are good only while it lives. A run of blanks counts
// as one separator, so no field is empty.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Blanks at the end of the line leave start at the end, and nothing is added.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Reads the whole token or fails; out may already have been changed when it returns false.
template <class T>
bool ReadNumber(std::string_view s, T& out, int base = 10) {
    const char* end = s.data() + s.size();
    const char* stop;
    std::errc ec;
    if constexpr (std::is_floating_point_v<T>) {
        const NumberTextResult r = ParseNumber(s.data(), end, out);
        stop = r.ptr;
        ec = r.ec;
    } else {
        const std::from_chars_result r = std::from_chars(s.data(), end, out, base);
        stop = r.ptr;
        ec = r.ec;
    }
    // Stopping early is an error too: "12x" parses as 12 but leaves stop before the x. A value too
    // large for T is reported through ec.
    if (ec != std::errc() || stop != end) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
}

// Also takes "inf" and "-inf", which the recorder writes for a stored infinity.
bool ReadFloatOrInfinity(std::string_view s, float& out) {
    // Has to come before ReadNumber, which refuses what is not finite. Only stored settings go
    // through here; frame deltas, coordinates and screen sizes must be finite.
    if (s == "inf" || s == "-inf") {
        out = s == "inf" ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
        return true;
    }
    return ReadNumber(s, out);
}

// Undoes EscapeReplayToken: ":a%20b" gives "a b", and ":" alone gives empty text. Without the
// colon the token is refused.
bool UnescapeReplayToken(std::string_view s, std::string& out) {
    if (s.empty() || s[0] != ':') return false;
    out.clear();
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i] != '%') {
            out.push_back(s[i]);
            continue;
        }
        unsigned v = 0;
        // Both digits must be inside the token: in ":%4" the '%' is at 1 and the size is 3, so 1 +
        // 2 >= 3 refuses it.
        if (i + 2 >= s.size()) return false;
        const auto r = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
        // from_chars stops at the first character that is not a hex digit, so "%4g" would read as
        // 4; the pointer check catches that.
        if (r.ec != std::errc() || r.ptr != s.data() + i + 3) return false;
        out.push_back(static_cast<char>(v));
        // Steps over the two digits; the loop's own increment steps over the '%'.
        i += 2;
    }
    return true;
}

bool ReadFlag(std::string_view s, bool& out) {
    if (s == "0" || s == "1") {
        out = s == "1";
        return true;
    }
    return false;
}

// Empty when the line is a valid frame, else what is wrong with it.
std::string ParseFrame(std::string_view line, ReplayInput::Frame& fr) {
    auto f = Fields(line);
    if (f.size() != 10 && f.size() != 11)
        return "expected 10 or 11 fields, found " + std::to_string(f.size());
    InputFrame& in = fr.input;
    if (!ReadNumber(f[0], fr.delta) || fr.delta < 0) return "bad frame delta \"" + std::string(f[0]) + "\"";
    if (!ReadFlag(f[1], in.held)) return "bad held flag \"" + std::string(f[1]) + "\"";
    if (!ReadFlag(f[2], in.pressed)) return "bad pressed flag \"" + std::string(f[2]) + "\"";
    if (!ReadFlag(f[3], in.released)) return "bad released flag \"" + std::string(f[3]) + "\"";
    // In the order FormatInputLine writes them, as fields 4 to 7 of the line.
    float* coords[] = {&in.position.x, &in.position.y, &in.delta.x, &in.delta.y};
    for (int i = 0; i < 4; ++i)
        if (!ReadNumber(f[4 + i], *coords[i])) return "bad coordinate \"" + std::string(f[4 + i]) + "\"";
    if (!ReadNumber(f[8], in.touchCount) || in.touchCount < 0)
        return "bad touch count \"" + std::string(f[8]) + "\"";
    if (!ReadFlag(f[9], in.pauseRequest)) return "bad pause flag \"" + std::string(f[9]) + "\"";
    int nav = 0;
    // 0 is refused because the recorder leaves the field out for NavKey::None. The range 1 to 8
    // also keeps the cast below within the enum.
    if (f.size() == 11 && (!ReadNumber(f[10], nav) || nav < 1 || nav > static_cast<int>(NavKey::Developer)))
        return "bad menu key \"" + std::string(f[10]) + "\"";
    in.nav = static_cast<NavKey>(nav);
    return {};
}

}  // namespace

std::unique_ptr<ReplayInput> ReplayInput::Open(const std::string& path, std::string& error) {
    // Non-blocking, so that opening a FIFO does not wait for a writer; the type is checked on
    // the open descriptor, so a swap after a check cannot slip through.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot open the replay file (" + std::strerror(errno) + ")";
        return nullptr;
    }
    // Closes the descriptor on every way out of the function, the error returns included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = path + ": cannot read the replay file (" + std::strerror(errno) + ")";
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        const char* what = S_ISDIR(st.st_mode)                          ? "a directory"
                           : S_ISFIFO(st.st_mode)                       ? "a pipe"
                           : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                        : "not a regular file";
        error = path + ": is " + std::string(what) + ", not a replay file";
        return nullptr;
    }
    // Tested before the reserve below, so an oversized file does not cost its size in memory.
    if (st.st_size > kMaxReplayBytes) {
        error = path + ": " + std::to_string(st.st_size) + " bytes is more than a replay file may hold (" +
                std::to_string(kMaxReplayBytes) + ")";
        return nullptr;
    }
    // A file that grows while it is read is still read only up to the limit.
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal can interrupt read before it delivers anything; that is no failure, so the call
        // is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path + ": cannot read the replay file (" + std::strerror(errno) + ")";
            return nullptr;
        }
        if (n == 0) break;
        // Tested before the append, so text never grows past the limit.
        if (static_cast<long long>(text.size()) + n > kMaxReplayBytes) {
            error = path + ": more than " + std::to_string(kMaxReplayBytes) + " bytes, not a replay file";
            return nullptr;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    return Parse(text, path, error);
}

std::unique_ptr<ReplayInput> ReplayInput::Parse(std::string_view text, const std::string& name,
                                                std::string& error) {
    auto replay = std::unique_ptr<ReplayInput>(new ReplayInput());
    size_t pos = 0;
    int lineNo = 0;
    bool haveHeader = false;
    bool ended = false;
    std::optional<size_t> prefsExpected;
    Vec2 screen = kDefaultScreen;
    bool screenGiven = false;  // since the last frame line
    // Takes lineNo by reference, so the message names the line being read at the time of the call.
    // The nullptr it returns becomes the empty result of Parse.
    auto fail = [&](const std::string& why) {
        error = name + ":" + std::to_string(lineNo) + ": " + why;
        return nullptr;
    };
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // A last line without a newline is still read, and pos then ends the loop.
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        ++lineNo;
        // Accepts files whose line ends were changed to CR LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto f = Fields(line);
        // Blank lines are skipped after being counted, so error messages match the line numbers of
        // an editor.
        if (f.empty()) continue;
        if (!haveHeader) {
            int version = 0;
            if (f.size() != 2 || f[0] != kInputFileMagic || !ReadNumber(f[1], version))
                return fail("not a replay file (expected \"" + std::string(kInputFileMagic) + " " +
                            std::to_string(kInputFileVersion) + "\")");
            // Versions 1 and 2 get a message of their own; 0, negative and later versions fall
            // through to the general one.
            if (version >= 1 && version < kInputFileVersion)
                return fail(
                    "replay format version " + std::to_string(version) +
                    " was written by an older build and cannot be checked to its end; record it again");
            if (version != kInputFileVersion)
                return fail("replay format version " + std::to_string(version) +
                            " is not supported (this build reads " + std::to_string(kInputFileVersion) + ")");
            haveHeader = true;
            continue;
        }
        if (ended) return fail("a line after the end line");
        // A hash line counts as well as a frame: after "hash 0 ..." the start state is closed,
        // even with no frame read yet.
        const bool started = !replay->frames_.empty() || !replay->checkpoints_.empty();
        const std::string_view word = f[0];
        if (word == "game" || word == "content" || word == "seed" || word == "scene" || word == "prefs") {
            if (started) return fail("\"" + std::string(word) + "\" after the first frame");
            // An empty gameVersion_ can stand for "not seen" because an empty version is refused
            // below.
            const bool twice = word == "game"      ? !replay->gameVersion_.empty()
                               : word == "content" ? replay->contentHash_.has_value()
                               : word == "seed"    ? replay->seed_.has_value()
                               : word == "scene"   ? replay->scene_.has_value()
                                                   : prefsExpected.has_value();
            if (twice) return fail("a second \"" + std::string(word) + "\" line");
            bool ok = f.size() == 2;
            if (ok && word == "game") {
                std::string v;
                ok = UnescapeReplayToken(f[1], v) && !v.empty();
                replay->gameVersion_ = v;
            } else if (ok && word == "content") {
                uint64_t h = 0;
                // from_chars would take fewer digits, so the length is checked apart: a hash that
                // lost a digit is refused rather than read as another value.
                ok = f[1].size() == 16 && ReadNumber(f[1], h, 16);
                replay->contentHash_ = h;
            } else if (ok && word == "seed") {
                uint64_t seed = 0;
                ok = ReadNumber(f[1], seed);
                replay->seed_ = seed;
            } else if (ok && word == "scene") {
                int scene = 0;
                ok = ReadNumber(f[1], scene) && scene >= 0;
                replay->scene_ = scene;
            } else if (ok) {
                size_t n = 0;
                // A pref line takes more than 8 characters, so a count above an eighth of the text
                // cannot be met: 800 bytes allow at most 100.
                ok = ReadNumber(f[1], n) && n <= text.size() / 8;
                prefsExpected = n;
                // Creates the map even for "prefs 0", so a recorded empty store differs from none
                // recorded.
                replay->prefs_.emplace();
            }
            if (!ok) return fail("bad " + std::string(word) + " line");
            continue;
        }
        if (word == "pref") {
            // The "prefs" line must come first, as it creates the map used below.
            if (!prefsExpected || started) return fail("\"pref\" outside the start state");
            if (replay->prefs_->size() >= *prefsExpected) return fail("more \"pref\" lines than announced");
            std::string key, value;
            if (f.size() != 4 || !UnescapeReplayToken(f[2], key))
                return fail("bad pref line (expected \"pref <int|float|string> :<key> <value>\")");
            SettingsStore::Value v;
            int i = 0;
            float x = 0;
            if (f[1] == "int" && ReadNumber(f[3], i)) {
                v = i;
            } else if (f[1] == "float" && ReadFloatOrInfinity(f[3], x)) {
                v = x;
            } else if (f[1] == "string" && UnescapeReplayToken(f[3], value)) {
                v = std::move(value);
            } else {
                return fail("bad pref line for key " + EscapeReplayToken(key));
            }
            // emplace leaves the map alone and reports false when the key is already there.
            if (!replay->prefs_->emplace(std::move(key), std::move(v)).second)
                return fail("a key given twice");
            continue;
        }
        // The first line that is not start state gets here, so "prefs 3" followed by two pref
        // lines and a frame fails at that frame. The end line passes through too, which covers a
        // run without frames.
        if (prefsExpected && replay->prefs_->size() != *prefsExpected)
            return fail("fewer \"pref\" lines than announced");
        if (word == "screen") {
            if (screenGiven) return fail("a second \"screen\" line before a frame");
            Vec2 v;
            // Larger than any display: a size past it was edited in, and would make huge layouts.
            constexpr float kMaxSide = 16384;
            // Written as negated comparisons, so a value that compares false with everything is
            // refused as well.
            if (f.size() != 3 || !ReadNumber(f[1], v.x) || !ReadNumber(f[2], v.y) || !(v.x >= 1) ||
                !(v.y >= 1) || !(v.x <= kMaxSide) || !(v.y <= kMaxSide))
                return fail("bad screen line (expected \"screen <width> <height>\", 1 to 16384 pixels)");
            screen = v;
            screenGiven = true;
            continue;
        }
        if (word == "hash" || word == "end") {
            Checkpoint c;
            if (f.size() != 3 || !ReadNumber(f[1], c.frame) || f[2].size() != 16 ||
                !ReadNumber(f[2], c.hash, 16))
                return fail("bad " + std::string(word) + " line (expected \"" + std::string(word) +
                            " <frame> <16 hex digits>\")");
            // The recorder writes each hash right after its frame; anything else was edited.
            if (c.frame != static_cast<long long>(replay->frames_.size()))
                return fail(std::string(word) + " of frame " + std::string(f[1]) + " after frame " +
                            std::to_string(replay->frames_.size()));
            // True when a hash line for the same frame came just before, as when a run ends on a
            // frame that was also a checkpoint.
            const bool repeat = !replay->checkpoints_.empty() && replay->checkpoints_.back().frame == c.frame;
            if (word == "hash" && repeat) return fail("a second hash of frame " + std::string(f[1]));
            if (word == "end") {
                if (repeat && replay->checkpoints_.back().hash != c.hash)
                    return fail("the end line disagrees with the hash of the same frame");
                ended = true;
                replay->finalHash_ = c.hash;
                // Keeps one checkpoint per frame: after 120 frames, "hash 120" and an "end 120"
                // with the same hash add a single entry.
                if (repeat) continue;
            }
            replay->checkpoints_.push_back(c);
            continue;
        }
        Frame fr;
        std::string why = ParseFrame(line, fr);
        if (!why.empty()) return fail(why);
        // Each frame carries its own copy of the size, which stays in force until another screen
        // line changes it.
        fr.screen = screen;
        // Allows one more screen line before the next frame.
        screenGiven = false;
        replay->frames_.push_back(fr);
    }
    if (!haveHeader) {
        lineNo = 1;
        return fail("empty file, not a replay");
    }
    if (!ended) {
        lineNo = std::max(lineNo, 1);
        return fail("the file ends before its \"end\" line: cut short");
    }
    return replay;
}

// Does not advance. Past the end it stays with the last frame's screen, and the empty check keeps
// size() - 1 from wrapping round.
Vec2 ReplayInput::NextScreen() const {
    if (frames_.empty()) return kDefaultScreen;
    return frames_[std::min(next_, frames_.size() - 1)].screen;
}

// Ignores the caller's delta; the recorded one is left in delta_, which keeps its last value once
// the frames run out.
InputFrame ReplayInput::Next(double) {
    if (next_ < frames_.size()) {
        const Frame& f = frames_[next_++];
        last_ = f.input;
        delta_ = f.delta;
        return last_;
    }
    // After the last frame the pointer is up, with no press, touch or menu key, and rests where it
    // was last seen.
    InputFrame idle;
    idle.position = last_.position;
    last_ = idle;
    return idle;
}

}  // namespace hd
