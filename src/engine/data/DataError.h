#pragma once
#include <stdexcept>
#include <string>

namespace hd {

// A data file that cannot be used: names the file and the JSON path of the offending value.
class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string path, const std::string& message)
        : std::runtime_error(file + ": " + (path.empty() ? "/" : path) + ": " + message),
          file_(std::move(file)),
          path_(std::move(path)) {}
    const std::string& File() const { return file_; }
    const std::string& JsonPath() const { return path_; }

private:
    std::string file_, path_;
};

}  // namespace hd
