/*
 * Folds the relative names and bytes of the files under a directory into one 64-bit FNV-1a hash.
 * The walk collects the names first, they are sorted, and then each file is streamed through Mix
 * into the same running value, so order matters throughout.
 */
#include "engine/data/ContentHash.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace hd {

namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

void Mix(uint64_t& h, const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(p[i]);
        h *= kFnvPrime;
    }
}

}  // namespace

uint64_t ContentHash(const std::string& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] == '.') {
            // Skipping the entry alone would still descend into a hidden directory.
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), dir, ec).generic_string());
    }
    // The iterator promises no order, so without the sort equal trees could hash differently.
    std::sort(files.begin(), files.end());
    uint64_t h = kFnvOffset;
    std::vector<char> buf(1 << 16);
    for (const std::string& rel : files) {
        Mix(h, rel.data(), rel.size() + 1);  // with its terminator: names never run into bytes
        std::ifstream in(fs::path(dir) / rel, std::ios::binary);
        uint64_t size = 0;
        while (in) {
            in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
            // The last read usually comes up short and sets the fail state, yet gcount still tells
            // how many bytes to mix.
            const auto n = static_cast<size_t>(in.gcount());
            Mix(h, buf.data(), n);
            size += n;
        }
        Mix(h, reinterpret_cast<const char*>(&size), sizeof size);
    }
    return h;
}

}  // namespace hd
