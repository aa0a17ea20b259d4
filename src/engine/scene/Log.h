#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace hd {

// The game's diagnostic lines: kept in memory as they are (tests read them), appended to a file
// when one is open, echoed to stderr when verbose. In the file and on stderr each line starts
// with the local time and its source ("2026-12-24 14:05:01.250 [MeetingManager] des").
// Lines are written in play: the texts of dropped lines are kept for the next ones and a file
// line is made in a kept buffer, so a warm log allocates nothing.
class Logger {
public:
    static constexpr int kKeptRuns = 4;              // log.1.txt .. log.4.txt beside log.txt
    static constexpr long kMaxFileBytes = 4L << 20;  // a run past this goes on in a fresh file
    // A line said more often than this in a run reaches the file and stderr only at its 2^n-th
    // repeat, with the count: a fault that logs every frame cannot flood the disk.
    static constexpr uint32_t kRepeatsWritten = 20;

    ~Logger();
    void Write(std::string_view line, std::string_view source = "game");
    // Starts a fresh `path`: an existing one becomes <stem>.1<ext>, that one .2 and so on, the
    // oldest beyond kKeptRuns dropped.
    bool OpenFile(const std::string& path);
    // Goes on at the end of `path` as it is: the same run in another world (a replay watched and
    // the game after it), so one process keeps one file.
    bool ContinueFile(const std::string& path);
    // Writes straight to the file, without time or source (the run header).
    void WriteRaw(std::string_view text);
    void SetVerbose(bool v) { verbose_ = v; }
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(std::string_view line) const;
    int Count(std::string_view line) const;
    // Drops the lines; their storage serves the next ones.
    void Clear();
    // Room for the next lines made now, where a pause costs nothing (a scene load), not in play.
    void KeepRoom();
    // Keeps memory bounded in long runs; tests stay far below it.
    void SetCapacity(size_t n) { capacity_ = n; }
    void SetFileLimit(long bytes) { maxBytes_ = bytes; }

    static void RotateFiles(const std::string& path, int keep);
    // "2026-12-24 14:05:01.250 [source] " for now.
    static std::string Prefix(std::string_view source);

private:
    void Put(std::string_view text);
    static void AppendPrefix(std::string& out, std::string_view source);
    // Moves lines [0, n) to the spares, so that the first of them is the next one taken.
    void Drop(size_t n);
    // How often `line` was written this run (1 for the first time); a fixed table, so counting
    // allocates nothing. Lines that meet in one slot are counted together.
    uint32_t CountRepeat(std::string_view line);

    static constexpr size_t kBatch = 64;  // texts made at a time
    static constexpr size_t kRoom = 120;  // the room of each
    static constexpr size_t kRepeatSlots = 1024;
    std::array<uint64_t, kRepeatSlots> repeatHash_{};
    std::array<uint32_t, kRepeatSlots> repeatCount_{};

    std::vector<std::string> lines_;
    std::vector<std::string> spare_;  // emptied texts keeping their room, the next to use last
    std::string text_;                // the line being written to the file
    std::FILE* file_ = nullptr;
    std::string path_;
    long written_ = 0;
    long maxBytes_ = kMaxFileBytes;
    bool verbose_ = false;
    size_t capacity_ = 200000;
};

}  // namespace hd
