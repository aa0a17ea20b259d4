#pragma once
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace hd {

class World;
struct Project;

// Object templates from <content>/templates/**/*.json, named by their path without the
// extension ("enemies/DSScout"). Each is built once into a dormant prototype tree that
// spawning copies.
class TemplateLibrary {
public:
    explicit TemplateLibrary(World& world);
    ~TemplateLibrary();

    // Builds every template of the content dir (so a broken file fails at start-up).
    // Throws DataError.
    void LoadAll(const std::string& contentDir);
    // Adds or replaces a template from JSON text (tests); `name` as a path without extension.
    GameObject* AddFromText(const std::string& name, const std::string& jsonText);
    // The prototype, building it on first use; null when there is no such template.
    GameObject* Get(const std::string& name);
    bool Has(const std::string& name) const;
    std::vector<std::string> Names() const;

    // Raw JSON of a template after `extends` merging (used by scene objects that extend one).
    const nlohmann::json& Merged(const std::string& name, const std::string& requester);

private:
    struct Entry;
    Entry& EntryFor(const std::string& name, const std::string& requester);
    GameObject* Build(Entry& e);

    World& world_;
    std::string contentDir_;
    std::map<std::string, std::unique_ptr<Entry>> entries_;
};

}  // namespace hd
