/*
 * Fills one table of texts from the JSON files of a directory or from text in memory, and finds
 * them by id and language. Both routes end in AddJson, which checks an entry fully before storing
 * it, so what Find returns has passed those checks. The first bad entry throws and ends the load,
 * with the entries before it already in the table.
 */
#include "engine/data/TextTable.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/data/DataError.h"
#include "engine/data/JsonMerge.h"
#include "engine/data/JsonText.h"

namespace hd {

using json = nlohmann::json;
namespace fs = std::filesystem;

void TextTable::LoadDir(const std::string& contentDir) {
    fs::path dir = fs::path(contentDir) / "text";
    std::error_code ec;
    // The error code overload does not throw, so a missing directory just adds nothing.
    if (!fs::is_directory(dir, ec)) return;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // Sorted, so the file named in a duplicate error does not depend on the directory order.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        std::string display = "text/" + f.filename().string();
        json j = ReadJsonFile(f.string(), display);
        AddJson(display, j);
    }
}

void TextTable::AddFromText(const std::string& file, const std::string& jsonText) {
    AddJson(file, JsonText::Parse(jsonText, file));
}

void TextTable::AddJson(const std::string& file, const json& j) {
    if (!j.is_object()) throw DataError(file, "", "a text file is an object of text ids");
    for (auto& [id, value] : j.items()) {
        std::string path = "/" + JsonText::Segment(id);
        // The table spans all calls, so this also catches an id repeated between files. The stored
        // file name lets the message point to both places.
        if (auto it = entries_.find(id); it != entries_.end())
            throw DataError(file, path, "text id \"" + id + "\" is already defined in " + it->second.file);
        if (!value.is_object())
            throw DataError(file, path, "text id \"" + id + "\" needs an object with \"en\" and \"ru\"");
        Entry e;
        e.file = file;
        for (const char* lang : kLanguages) {
            auto l = value.find(lang);
            // An entry with only "en" fails at the path ending in "/ru". An empty string passes,
            // as only presence and type are tested.
            if (l == value.end() || !l->is_string())
                throw DataError(file, path + "/" + lang,
                                "text id \"" + id + "\" has no \"" + lang + "\" text");
            (std::string_view(lang) == "en" ? e.en : e.ru) = l->get<std::string>();
        }
        // Both languages are known to be present by now, so this only looks for extra keys, such
        // as "de".
        for (auto& [k, v] : value.items())
            if (k != "en" && k != "ru")
                throw DataError(file, path + "/" + JsonText::Segment(k), "unknown language \"" + k + "\"");
        entries_.emplace(id, std::move(e));
    }
}

// The pointer leads into the map, whose nodes do not move, so adding more texts leaves it valid.
const std::string* TextTable::Find(std::string_view id, std::string_view lang) const {
    auto it = entries_.find(id);
    if (it == entries_.end()) return nullptr;
    return lang == "ru" ? &it->second.ru : &it->second.en;
}

}  // namespace hd
