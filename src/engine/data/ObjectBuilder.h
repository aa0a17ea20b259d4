#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/data/LoadContext.h"
#include "engine/scene/GameObject.h"

namespace hd {

class World;
class Component;

// Builds object trees from merged JSON in two passes: structure (objects and components), then
// fields, so that "#path" references may point anywhere in the tree.
class ObjectBuilder {
public:
    ObjectBuilder(World& world, LoadContext& ctx, bool templates)
        : world_(world), ctx_(ctx), templates_(templates) {}

    // Pass 1 for one root; objects are appended to `out` in pre-order.
    GameObject* BuildStructure(const nlohmann::json& j, GameObject* parent,
                               std::vector<std::unique_ptr<GameObject>>& out, const std::string& defaultName);
    // The same for a description made for this build alone (a merge): the builder keeps it
    // until ApplyFields, which reads its component fields.
    GameObject* BuildStructure(nlohmann::json&& j, GameObject* parent,
                               std::vector<std::unique_ptr<GameObject>>& out, const std::string& defaultName);
    // Pass 2 for everything built so far.
    void ApplyFields();

    // A child {"include": "file"} stands for the list of objects in that file (content-relative).
    // Only scenes set this: a generated list may name scene objects, which a template built alone
    // cannot reach.
    using IncludeFn = std::function<std::shared_ptr<const nlohmann::json>(const std::string& file)>;
    void SetInclude(IncludeFn fn) { include_ = std::move(fn); }

private:
    struct PendingFields {
        Component* component;
        // Into a description that lives until ApplyFields: the caller's, or one kept below.
        const nlohmann::json* data;
        std::string file;
        std::string path;
    };
    void BuildIncluded(const nlohmann::json& desc, GameObject* parent,
                       std::vector<std::unique_ptr<GameObject>>& out);
    World& world_;
    LoadContext& ctx_;
    bool templates_;
    std::vector<PendingFields> pending_;
    std::vector<std::unique_ptr<const nlohmann::json>> ownedDescs_;
    std::vector<std::shared_ptr<const nlohmann::json>> includedLists_;
    IncludeFn include_;
    bool including_ = false;
};

// Component JSON keys that stand for a built-in component class ("sprite" -> SpriteRenderer).
const char* ShorthandClass(const std::string& key);

}  // namespace hd
