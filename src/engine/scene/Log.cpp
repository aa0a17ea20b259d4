/*
 * Stores each diagnostic line bare in memory and sends a prefixed copy to the open file and, when
 * verbose, to stderr. Write takes an emptied text from the spares, fills it, and lets CountRepeat
 * decide whether the line also goes out. Put does the file writing and moves on to a fresh file at
 * the size limit. Drop returns old texts to the spares, which closes the cycle.
 */
#include "engine/scene/Log.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <system_error>

namespace hd {

namespace {

std::filesystem::path Numbered(const std::filesystem::path& p, int n) {
    return p.parent_path() / (p.stem().string() + "." + std::to_string(n) + p.extension().string());
}

}  // namespace

Logger::~Logger() {
    if (file_) std::fclose(file_);
}

void Logger::RotateFiles(const std::string& path, int keep) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p(path);
    if (!fs::exists(p, ec)) return;
    // The highest number goes first so that no rename lands on a file still needed. With keep at
    // 4, number 4 is removed, 3 becomes 4, 2 becomes 3, 1 becomes 2, and the current file becomes
    // 1. Errors go to ec instead of being thrown, so a failed rename does not stop the rest.
    fs::remove(Numbered(p, keep), ec);
    for (int i = keep - 1; i >= 1; --i)
        if (fs::exists(Numbered(p, i), ec)) fs::rename(Numbered(p, i), Numbered(p, i + 1), ec);
    if (keep >= 1)
        fs::rename(p, Numbered(p, 1), ec);
    else
        fs::remove(p, ec);
}

std::string Logger::Prefix(std::string_view source) {
    std::string out;
    AppendPrefix(out, source);
    return out;
}

void Logger::AppendPrefix(std::string& out, std::string_view source) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[48];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    char msText[8];
    std::snprintf(msText, sizeof msText, ".%03d", ms);
    out += buf;
    out += msText;
    out += " [";
    out += source;
    out += "] ";
}

bool Logger::OpenFile(const std::string& path) {
    // Closed before the rotation, so buffered text reaches the old file before it is renamed.
    if (file_) std::fclose(file_);
    RotateFiles(path, kKeptRuns);
    path_ = path;
    written_ = 0;
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

bool Logger::ContinueFile(const std::string& path) {
    if (file_) std::fclose(file_);
    path_ = path;
    file_ = std::fopen(path.c_str(), "a");
    written_ = 0;
    if (!file_) return false;
    // The position reported right after opening for append need not be the end, so it is moved
    // there first. What the file already holds then counts towards the size limit.
    std::fseek(file_, 0, SEEK_END);
    written_ = std::ftell(file_);
    if (written_ < 0) written_ = 0;
    return true;
}

void Logger::Put(std::string_view text) {
    if (!file_) return;
    // With a limit of 100 and 90 bytes written, a text of 20 starts a fresh file. An empty file
    // takes its text whatever the length, since rotating again would not make it fit.
    if (written_ + static_cast<long>(text.size()) > maxBytes_ && written_ > 0) {
        // One very long run must not grow the file without bound: it goes on in a fresh one.
        std::fclose(file_);
        RotateFiles(path_, kKeptRuns);
        file_ = std::fopen(path_.c_str(), "w");
        written_ = 0;
        // When reopening fails the file stays null, and later calls return at the top; lines are
        // still kept in memory.
        if (!file_) return;
        const std::string note = Prefix("log") + "continued from " +
                                 Numbered(std::filesystem::path(path_), 1).filename().string() + "\n";
        std::fwrite(note.data(), 1, note.size(), file_);
        written_ += static_cast<long>(note.size());
    }
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
    written_ += static_cast<long>(text.size());
}

void Logger::WriteRaw(std::string_view text) {
    Put(text);
}

void Logger::Write(std::string_view line, std::string_view source) {
    // Half the capacity goes at once, so the cost of shifting the remaining lines is spread over
    // many writes. It comes before the spares are checked, so the dropped texts can serve this
    // line.
    if (lines_.size() >= capacity_) Drop(capacity_ / 2);
    if (spare_.empty()) {
        // Room for the next lines in one go: a line written in play seldom allocates.
        spare_.resize(kBatch);
        for (std::string& r : spare_) r.reserve(kRoom);
    }
    lines_.push_back(std::move(spare_.back()));
    spare_.pop_back();
    lines_.back().assign(line);
    if (!file_ && !verbose_) return;
    const uint32_t said = CountRepeat(line);
    // A number with a single bit set gives 0 here. The 20th time is written with the notice, 21 to
    // 31 are skipped, and 32 is written because 32 & 31 is 0; the next is 64.
    if (said > kRepeatsWritten && (said & (said - 1)) != 0) return;
    text_.clear();
    AppendPrefix(text_, source);
    text_ += line;
    if (said == kRepeatsWritten) {
        text_ += " (said ";
        text_ += std::to_string(said);
        text_ += " times: from here on only its 2^n-th repeat is written)";
    } else if (said > kRepeatsWritten) {
        text_ += " (said ";
        text_ += std::to_string(said);
        text_ += " times)";
    }
    text_ += '\n';
    Put(text_);
    if (verbose_) std::fwrite(text_.data(), 1, text_.size(), stderr);
}

uint32_t Logger::CountRepeat(std::string_view line) {
    const uint64_t h = std::hash<std::string_view>{}(line) | 1;  // 0 marks a free slot
    size_t slot = h % kRepeatSlots;
    // Slots never go back to 0, so meeting a free one proves the line is not stored further along.
    for (size_t probe = 0; probe < 8; ++probe) {
        const size_t i = (slot + probe) % kRepeatSlots;
        if (repeatHash_[i] == h || repeatHash_[i] == 0) {
            repeatHash_[i] = h;
            if (repeatCount_[i] < UINT32_MAX) ++repeatCount_[i];
            return repeatCount_[i];
        }
    }
    // A full neighbourhood: the line takes over its home slot, counted afresh.
    repeatHash_[slot] = h;
    repeatCount_[slot] = 1;
    return 1;
}

void Logger::KeepRoom() {
    if (spare_.size() < kBatch) {
        // New texts go under the kept ones, which are used first as before.
        const size_t made = kBatch - spare_.size();
        spare_.insert(spare_.begin(), made, std::string());
        for (size_t i = 0; i < made; ++i) spare_[i].reserve(kRoom);
    }
    // With 100 lines in a vector of capacity 100, 164 are wanted and 200 reserved. Doubling keeps
    // such moves rare, and the set capacity caps both numbers.
    const size_t want = std::min(lines_.size() + kBatch, capacity_);
    if (lines_.capacity() < want) lines_.reserve(std::min(std::max(want, 2 * lines_.capacity()), capacity_));
}

void Logger::Clear() {
    Drop(lines_.size());
}

void Logger::Drop(size_t n) {
    n = std::min(n, lines_.size());
    // Taken from the back: the oldest dropped line is used first, so a run that repeats an
    // earlier one finds each text's room as it was.
    for (size_t i = n; i-- > 0;) {
        lines_[i].clear();
        spare_.push_back(std::move(lines_[i]));
    }
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(n));
}

bool Logger::Contains(std::string_view line) const {
    // Compares whole lines, and only those still in memory.
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

int Logger::Count(std::string_view line) const {
    // Repeats held back from the file count here too, since Write stores the line before it checks
    // for repeats.
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace hd
