#include "engine/scene/Log.h"

#include <algorithm>

namespace hd {

Logger::~Logger() {
    if (file_) std::fclose(file_);
}

bool Logger::OpenFile(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

void Logger::Write(std::string_view line) {
    if (lines_.size() >= capacity_) lines_.erase(lines_.begin(), lines_.begin() + capacity_ / 2);
    lines_.emplace_back(line);
    if (file_) {
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);
    }
    if (verbose_) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
}

bool Logger::Contains(std::string_view line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

int Logger::Count(std::string_view line) const {
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace hd
