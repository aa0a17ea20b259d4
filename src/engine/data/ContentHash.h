#pragma once
#include <cstdint>
#include <string>

namespace hd {

// A hash of every file under the content dir (names and bytes, in name order; hidden files
// left out), so that a recording can tell whether it is played against the data it was made with.
// Unreadable files count by name only.
uint64_t ContentHash(const std::string& dir);

}  // namespace hd
