// Every text a player reads in the shipped content comes from the table: scenes and templates
// name ids that exist, and carry no words of their own (the game's name aside).
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>

#include "TestWorld.h"
#include "engine/data/JsonMerge.h"
#include "engine/data/TextTable.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

struct Finding {
    std::string file, what;
};

bool HasWord(const std::string& s) {
    // Any Latin letter, or the first byte of a two-byte UTF-8 letter (accented Latin, Greek,
    // Cyrillic); dashes and other punctuation start with 0xE2 and do not count.
    for (unsigned char c : s)
        if (std::isalpha(c) || (c >= 0xC3 && c <= 0xD4)) return true;
    return false;
}

void Walk(const json& j, const std::string& file, const hd::TextTable& table, std::vector<Finding>& out) {
    if (j.is_array()) {
        for (auto& e : j) Walk(e, file, table, out);
        return;
    }
    if (!j.is_object()) return;
    auto needId = [&](const json& v) {
        if (v.is_string() && !table.Has(v.get<std::string>()))
            out.push_back({file, "unknown id " + v.dump()});
    };
    if (j.value("class", "") == "LocalizedText" && j.contains("id")) {
        // A text per device: every device needs its own.
        if (j.value("perDevice", false) && j["id"].is_string()) {
            for (const char* suffix : {".mouse", ".keyboard", ".pad", ".touch"})
                needId(j["id"].get<std::string>() + suffix);
        } else {
            needId(j["id"]);
        }
    }
    if (j.contains("textId")) needId(j["textId"]);
    if (j.contains("textIds"))
        for (auto& v : j["textIds"]) needId(v);
    for (const char* key : {"enMessage", "rusMessage", "nullTextValue"})
        if (j.contains(key) && j[key].is_string() && HasWord(j[key].get<std::string>()))
            out.push_back({file, std::string(key) + " " + j[key].dump()});
    for (const char* key : {"en_rus", "textValues"})
        if (j.contains(key) && j[key].is_array())
            for (auto& v : j[key])
                if (v.is_string() && HasWord(v.get<std::string>()))
                    out.push_back({file, std::string(key) + " " + v.dump()});
    if (j.contains("text") && j["text"].is_object() && j["text"].contains("text")) {
        const std::string t = j["text"]["text"].get<std::string>();
        if (HasWord(t) && t != "HELIXDRIFT" && t != "II")  // the name, the pause glyph
            out.push_back({file, "literal text " + j["text"]["text"].dump()});
    }
    for (auto& [k, v] : j.items()) Walk(v, file, table, out);
}

TEST_F(TestWorld, ShippedScenesAndTemplatesNameTableIdsOnly) {
    const fs::path data = fs::path(HD_SOURCE_DIR) / "data";
    hd::TextTable& table = world->Texts();
    ASSERT_GT(table.Size(), 100u);
    std::vector<Finding> findings;
    size_t files = 0;
    for (const char* dir : {"scenes", "templates"})
        for (auto& e : fs::recursive_directory_iterator(data / dir)) {
            if (e.path().extension() != ".json") continue;
            ++files;
            const std::string rel = fs::relative(e.path(), data).generic_string();
            Walk(hd::ReadJsonFile(e.path().string(), rel), rel, table, findings);
        }
    EXPECT_GT(files, 50u);
    for (auto& f : findings) ADD_FAILURE() << f.file << ": " << f.what;
}

}  // namespace
