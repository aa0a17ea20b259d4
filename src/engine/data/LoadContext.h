#pragma once
#include <string>
#include <string_view>

#include "engine/data/DataError.h"

namespace hd {

class GameObject;

// What field readers need while a file is read: reference resolution and error reporting with
// the file name and the JSON path of the value being read.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // "@name": the template's prototype root; null when there is none.
    virtual GameObject* ResolveTemplate(const std::string& name) = 0;
    // "#a/b": an object of the same tree (template) or of the scene; "#" alone is the root.
    virtual GameObject* ResolveLocal(const std::string& path) = 0;

    [[noreturn]] void Fail(const std::string& message) const { throw DataError(file, path, message); }

    std::string file;
    std::string path;

    // Appends a JSON path segment for the life of the scope.
    class Scope {
    public:
        Scope(LoadContext& c, std::string_view seg) : c_(c), len_(c.path.size()) {
            c_.path += '/';
            c_.path += seg;
        }
        Scope(LoadContext& c, size_t index) : Scope(c, std::to_string(index)) {}
        ~Scope() { c_.path.resize(len_); }

    private:
        LoadContext& c_;
        size_t len_;
    };
};

}  // namespace hd
