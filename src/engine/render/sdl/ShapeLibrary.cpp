/*
 * Fills a map of parsed shapes from a folder tree or from text, and finds them by name. Loading
 * bumps the revision, which tells holders of shape pointers to look them up again.
 */
#include "engine/render/sdl/ShapeLibrary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/data/DataError.h"

namespace hd {

namespace fs = std::filesystem;

void ShapeLibrary::LoadDir(const std::string& dir, bool geometry) {
    std::error_code ec;
    // Raised before the folder test, so even a missing folder counts as a change.
    ++revision_;
    if (!fs::is_directory(dir, ec)) return;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        fs::path rel = fs::relative(it->path(), dir, ec);
        std::string file = (fs::path("shapes") / rel).generic_string();
        std::string name = rel.replace_extension().generic_string();
        std::ifstream in(it->path(), std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        try {
            // Parse runs before the map is touched, so a throw leaves no empty entry.
            shapes_[name] = VectorShape::Parse(text, file, geometry);
        } catch (const DataError& e) {
            errors_.push_back(e.what());
        }
    }
}

void ShapeLibrary::AddFromText(const std::string& name, std::string_view text) {
    ++revision_;
    shapes_[name] = VectorShape::Parse(text, "shapes/" + name + ".json");
}

const VectorShape* ShapeLibrary::Find(const std::string& name) const {
    auto it = shapes_.find(name);
    return it == shapes_.end() ? nullptr : &it->second;
}

std::vector<std::string> ShapeLibrary::Names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : shapes_) out.push_back(k);
    // The map has no order of its own.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace hd
