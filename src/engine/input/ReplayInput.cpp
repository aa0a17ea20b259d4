#include "engine/input/ReplayInput.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/input/InputRecorder.h"

namespace hd {

namespace {

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

template <class T>
bool ReadNumber(std::string_view s, T& out, int base = 10) {
    const char* end = s.data() + s.size();
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = std::from_chars(s.data(), end, out);
    else
        r = std::from_chars(s.data(), end, out, base);
    if (r.ec != std::errc() || r.ptr != end) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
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
    if (f.size() != 10) return "expected 10 fields, found " + std::to_string(f.size());
    InputFrame& in = fr.input;
    if (!ReadNumber(f[0], fr.delta) || fr.delta < 0) return "bad frame delta \"" + std::string(f[0]) + "\"";
    if (!ReadFlag(f[1], in.held)) return "bad held flag \"" + std::string(f[1]) + "\"";
    if (!ReadFlag(f[2], in.pressed)) return "bad pressed flag \"" + std::string(f[2]) + "\"";
    if (!ReadFlag(f[3], in.released)) return "bad released flag \"" + std::string(f[3]) + "\"";
    float* coords[] = {&in.position.x, &in.position.y, &in.delta.x, &in.delta.y};
    for (int i = 0; i < 4; ++i)
        if (!ReadNumber(f[4 + i], *coords[i])) return "bad coordinate \"" + std::string(f[4 + i]) + "\"";
    if (!ReadNumber(f[8], in.touchCount) || in.touchCount < 0)
        return "bad touch count \"" + std::string(f[8]) + "\"";
    if (!ReadFlag(f[9], in.pauseRequest)) return "bad pause flag \"" + std::string(f[9]) + "\"";
    return {};
}

}  // namespace

std::unique_ptr<ReplayInput> ReplayInput::Open(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the replay file";
        return nullptr;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        error = path + ": cannot read the replay file";
        return nullptr;
    }
    return Parse(text, path, error);
}

std::unique_ptr<ReplayInput> ReplayInput::Parse(std::string_view text, const std::string& name,
                                                std::string& error) {
    auto replay = std::unique_ptr<ReplayInput>(new ReplayInput());
    size_t pos = 0;
    int lineNo = 0;
    bool haveHeader = false;
    int fileVersion = 0;
    auto fail = [&](const std::string& why) {
        error = name + ":" + std::to_string(lineNo) + ": " + why;
        return nullptr;
    };
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (Fields(line).empty()) continue;
        if (!haveHeader) {
            auto f = Fields(line);
            int version = 0;
            if (f.size() != 2 || f[0] != kInputFileMagic || !ReadNumber(f[1], version))
                return fail("not a replay file (expected \"" + std::string(kInputFileMagic) + " " +
                            std::to_string(kInputFileVersion) + "\")");
            if (version < 1 || version > kInputFileVersion)
                return fail("replay format version " + std::to_string(version) +
                            " is not supported (this build reads 1 to " + std::to_string(kInputFileVersion) + ")");
            fileVersion = version;
            haveHeader = true;
            continue;
        }
        auto f = Fields(line);
        if (fileVersion >= 2 && (f[0] == "seed" || f[0] == "scene")) {
            if (!replay->frames_.empty() || !replay->checkpoints_.empty())
                return fail("\"" + std::string(f[0]) + "\" after the first frame");
            bool isSeed = f[0] == "seed";
            if ((isSeed ? replay->seed_.has_value() : replay->scene_.has_value()))
                return fail("a second \"" + std::string(f[0]) + "\" line");
            uint64_t seed = 0;
            int scene = 0;
            if (f.size() != 2 || !(isSeed ? ReadNumber(f[1], seed) : ReadNumber(f[1], scene) && scene >= 0))
                return fail("bad " + std::string(f[0]) + " line");
            if (isSeed)
                replay->seed_ = seed;
            else
                replay->scene_ = scene;
            continue;
        }
        if (fileVersion >= 2 && f[0] == "hash") {
            Checkpoint c;
            if (f.size() != 3 || !ReadNumber(f[1], c.frame) || f[2].size() != 16 || !ReadNumber(f[2], c.hash, 16))
                return fail("bad hash line (expected \"hash <frame> <16 hex digits>\")");
            // The recorder writes each hash right after its frame; anything else was edited.
            if (c.frame != static_cast<long long>(replay->frames_.size()) ||
                (!replay->checkpoints_.empty() && replay->checkpoints_.back().frame == c.frame))
                return fail("hash of frame " + std::string(f[1]) + " after frame " +
                            std::to_string(replay->frames_.size()));
            replay->checkpoints_.push_back(c);
            continue;
        }
        Frame fr;
        std::string why = ParseFrame(line, fr);
        if (!why.empty()) return fail(why);
        replay->frames_.push_back(fr);
    }
    if (!haveHeader) {
        lineNo = 1;
        return fail("empty file, not a replay");
    }
    return replay;
}

InputFrame ReplayInput::Next(double) {
    if (next_ < frames_.size()) {
        const Frame& f = frames_[next_++];
        last_ = f.input;
        delta_ = f.delta;
        return last_;
    }
    InputFrame idle;
    idle.position = last_.position;
    last_ = idle;
    return idle;
}

}  // namespace hd
