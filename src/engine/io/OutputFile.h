#pragma once
#include <string>
#include <string_view>

namespace hd {

// Files the game writes at the end of a run (screenshots, world dumps). They are written beside
// the target and renamed over it, so a reader never sees half a file and a pipe or device at the
// path can never hold the game up.
class OutputFile {
public:
    // False, with the reason, when `path` exists and is not a regular file (checked without
    // opening it: opening a FIFO for writing waits for a reader).
    static bool CheckPath(const std::string& path, std::string& error);
    // Writes `bytes` to a temporary file in the target's directory, syncs and closes it, checking
    // each step, then renames it to `path`. False, with the reason, on any failure; the temporary
    // file is removed then and `path` is as it was.
    static bool Write(const std::string& path, std::string_view bytes, std::string& error);
};

}  // namespace hd
