#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace hd {

// `extends` merging: objects merge by key, "children" by child name, "components" by class;
// everything else in `over` replaces what `base` has.
nlohmann::json MergeTemplateJson(const nlohmann::json& base, const nlohmann::json& over);

// Reads a JSON file with comments allowed; throws DataError naming the file on failure.
nlohmann::json ReadJsonFile(const std::string& path, const std::string& displayName);

}  // namespace hd
