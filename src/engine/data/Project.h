#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace hd {

// data/project.json: scenes by build index, layers and their collision matrix, tags, fixed step,
// camera size, window size, mixer groups and snapshots.
struct Project {
    std::vector<std::string> scenes;          // file names relative to the content dir, by build index
    std::vector<std::string> layers;          // index = layer number
    std::vector<std::vector<bool>> collides;  // [a][b], symmetric
    std::vector<std::string> tags;
    float fixedStep = 1.0f / 60.0f;
    float cameraSize = 10.0f;  // orthographic half-height in world units
    int windowWidth = 540, windowHeight = 960;
    std::shared_ptr<const nlohmann::json> mixer;  // raw section, read by the audio system
    std::shared_ptr<const nlohmann::json> raw;

    int LayerIndex(const std::string& name) const;  // -1 when unknown
    bool HasTag(const std::string& tag) const;
    bool LayersCollide(int a, int b) const;

    // Throws DataError naming the file and the JSON path.
    static Project Load(const std::string& contentDir);
    static Project Default();  // for tests that need no file
};

}  // namespace hd
