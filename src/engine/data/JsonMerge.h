#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/data/JsonText.h"

namespace hd {

// `extends` merging: objects merge by key, "children" by child name, "components" by class;
// everything else in `over` replaces what `base` has. Nesting past JsonText::kMaxDepth is a
// DataError naming `file`.
nlohmann::json MergeTemplateJson(const nlohmann::json& base, const nlohmann::json& over,
                                 const std::string& file = {});
// The same, taking `over` apart instead of copying it.
nlohmann::json MergeTemplateJson(const nlohmann::json& base, nlohmann::json&& over,
                                 const std::string& file = {});

// Reads a JSON file with comments allowed; throws DataError naming the file on failure.
nlohmann::json ReadJsonFile(const std::string& path, const std::string& displayName);

}  // namespace hd
