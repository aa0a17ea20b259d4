/*
 * Reads project.json into a Project and answers lookups on layers, tags and collisions. Load works
 * in order: the layer names come before the collision pairs, because LayerIndex turns the names in
 * each pair into positions in a square matrix sized from the layer list. A section that fails its
 * check throws a DataError with its JSON path, so no half-filled Project is returned. Optional
 * sections that are absent leave the struct's defaults in place.
 */
#include "engine/data/Project.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/data/DataError.h"
#include "engine/data/JsonMerge.h"

namespace hd {

using json = nlohmann::json;

// The position in the list is the layer number, so a name listed twice resolves to its first
// position.
int Project::LayerIndex(const std::string& name) const {
    auto it = std::find(layers.begin(), layers.end(), name);
    return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
}

// "Untagged" is accepted even when the project does not list it.
bool Project::HasTag(const std::string& tag) const {
    return tag == "Untagged" || std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// An index outside the matrix, including the -1 that LayerIndex gives for an unknown name,
// collides with nothing.
bool Project::LayersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= static_cast<int>(collides.size()) || b >= static_cast<int>(collides.size()))
        return false;
    return collides[static_cast<size_t>(a)][static_cast<size_t>(b)];
}

// The single layer collides with itself. The mixer and raw pointers hold empty objects, so readers
// need no null check.
Project Project::Default() {
    Project p;
    p.layers = {"Default"};
    p.collides = {{true}};
    p.mixer = std::make_shared<json>(json::object());
    p.raw = std::make_shared<json>(json::object());
    return p;
}

Project Project::Load(const std::string& contentDir) {
    const std::string file = "project.json";
    json j = ReadJsonFile((std::filesystem::path(contentDir) / file).string(), file);
    auto fail = [&](const std::string& path, const std::string& msg) { throw DataError(file, path, msg); };
    if (!j.is_object()) fail("", "expected an object");
    static const char* kKeys[] = {"scenes",     "layers", "collisions", "tags",    "fixedStep",
                                  "cameraSize", "window", "mixer",      "settings"};
    // Unknown keys are refused so that a misspelt optional section is reported instead of silently
    // leaving a default. "settings" is accepted but not parsed here; it can be read through `raw`.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return it.key() == k; }) ==
            std::end(kKeys))
            fail("/" + it.key(), "unknown key \"" + it.key() + "\"");
    Project p;
    // Reads a required list of names. A missing key throws, but an empty list passes, which is why
    // scenes get a check of their own below.
    auto strings = [&](const char* key, std::vector<std::string>& out) {
        if (!j.contains(key)) fail(std::string("/") + key, "missing");
        const json& a = j[key];
        if (!a.is_array()) fail(std::string("/") + key, "expected a list of names");
        for (size_t i = 0; i < a.size(); ++i) {
            if (!a[i].is_string())
                fail(std::string("/") + key + "/" + std::to_string(i), "expected a string");
            out.push_back(a[i].get<std::string>());
        }
    };
    strings("scenes", p.scenes);
    if (p.scenes.empty()) fail("/scenes", "no scenes: the game starts in the first one");
    strings("layers", p.layers);
    strings("tags", p.tags);
    size_t n = p.layers.size();
    // Starts with no collisions at all: without a "collisions" section, objects of one layer do
    // not even collide with each other.
    p.collides.assign(n, std::vector<bool>(n, false));
    if (j.contains("collisions")) {
        const json& c = j["collisions"];
        if (!c.is_array()) fail("/collisions", "expected a list of [layer, layer] pairs");
        for (size_t i = 0; i < c.size(); ++i) {
            std::string path = "/collisions/" + std::to_string(i);
            if (!c[i].is_array() || c[i].size() != 2 || !c[i][0].is_string() || !c[i][1].is_string())
                fail(path, "expected [layer, layer]");
            int a = p.LayerIndex(c[i][0].get<std::string>());
            int b = p.LayerIndex(c[i][1].get<std::string>());
            if (a < 0) fail(path + "/0", "unknown layer \"" + c[i][0].get<std::string>() + "\"");
            if (b < 0) fail(path + "/1", "unknown layer \"" + c[i][1].get<std::string>() + "\"");
            // Both cells are set to keep the matrix symmetric. With layers A, B, C the pair [A, C]
            // sets [0][2] and [2][0]; the pair [A, A] sets [0][0] twice.
            p.collides[static_cast<size_t>(a)][static_cast<size_t>(b)] = true;
            p.collides[static_cast<size_t>(b)][static_cast<size_t>(a)] = true;
        }
    }
    if (j.contains("fixedStep")) {
        if (!j["fixedStep"].is_number() || j["fixedStep"].get<double>() <= 0)
            fail("/fixedStep", "expected a positive number of seconds");
        p.fixedStep = j["fixedStep"].get<float>();
    }
    if (j.contains("cameraSize")) {
        if (!j["cameraSize"].is_number() || j["cameraSize"].get<double>() <= 0)
            fail("/cameraSize", "expected a positive number");
        p.cameraSize = j["cameraSize"].get<float>();
    }
    if (j.contains("window")) {
        const json& w = j["window"];
        if (!w.is_array() || w.size() != 2 || !w[0].is_number_integer() || !w[1].is_number_integer())
            fail("/window", "expected [width, height]");
        // The range is tested on the wide integer, before the conversion to int below could cut a
        // huge value down to a plausible one.
        for (size_t i = 0; i < 2; ++i)
            if (w[i].get<long long>() < 1 || w[i].get<long long>() > 16384)
                fail("/window/" + std::to_string(i), "expected a size of 1 to 16384 pixels");
        p.windowWidth = w[0].get<int>();
        p.windowHeight = w[1].get<int>();
    }
    p.mixer = std::make_shared<json>(j.contains("mixer") ? j["mixer"] : json::object());
    // Keeps the whole document, including the sections already parsed above.
    p.raw = std::make_shared<json>(j);
    return p;
}

}  // namespace hd
