#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace hd {

// The game's diagnostic lines: kept in memory (tests read them), appended to a file when one
// is open, echoed to stderr when verbose.
class Logger {
public:
    ~Logger();
    void Write(std::string_view line);
    bool OpenFile(const std::string& path);
    void SetVerbose(bool v) { verbose_ = v; }
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(std::string_view line) const;
    int Count(std::string_view line) const;
    void Clear() { lines_.clear(); }
    // Keeps memory bounded in long runs; tests stay far below it.
    void SetCapacity(size_t n) { capacity_ = n; }

private:
    std::vector<std::string> lines_;
    std::FILE* file_ = nullptr;
    bool verbose_ = false;
    size_t capacity_ = 200000;
};

}  // namespace hd
