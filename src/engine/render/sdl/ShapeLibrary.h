#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/sdl/VectorShape.h"

namespace hd {

// Every vector shape of the content, read once from <content>/shapes/**/*.json and named by
// its path without the extension ("ships/scout"). Lookups do not allocate.
class ShapeLibrary {
public:
    // Reads every file below 'dir'; a file that will not parse is left out and its error
    // kept in Errors(). A missing folder is an empty library. Without 'geometry' the shapes
    // are only checked (VectorShape::Parse) and cannot be drawn.
    void LoadDir(const std::string& dir, bool geometry = true);
    // Adds or replaces one shape from text (tests). Throws DataError.
    void AddFromText(const std::string& name, std::string_view text);
    // Null when there is no such shape.
    const VectorShape* Find(const std::string& name) const;
    size_t Size() const { return shapes_.size(); }
    // Grows with every change of the library: shapes found before may have moved.
    uint64_t Revision() const { return revision_; }
    const std::vector<std::string>& Errors() const { return errors_; }
    std::vector<std::string> Names() const;

private:
    std::unordered_map<std::string, VectorShape> shapes_;
    std::vector<std::string> errors_;
    uint64_t revision_ = 0;
};

}  // namespace hd
