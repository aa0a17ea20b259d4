#pragma once
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <string_view>

namespace hd {

// The player-readable texts of the game: <content>/text/*.json, each file an object
// {"text.id": {"en": "...", "ru": "..."}}, merged into one table. Every entry carries both
// languages; an id may appear in one file only.
class TextTable {
public:
    static constexpr const char* kLanguages[] = {"en", "ru"};

    // Reads every file of <contentDir>/text (none is fine). Throws DataError naming the file
    // and the id for a duplicate id, a missing or non-string language, or a malformed file.
    void LoadDir(const std::string& contentDir);
    // Adds the entries of one file's text (tests; `file` only names it in errors).
    void AddFromText(const std::string& file, const std::string& jsonText);

    // The text of `id` in `lang`; null when the table has no such id. An unknown language
    // reads the English text.
    const std::string* Find(std::string_view id, std::string_view lang) const;
    bool Has(std::string_view id) const { return entries_.find(id) != entries_.end(); }
    size_t Size() const { return entries_.size(); }

    // True the first time an id is reported missing, so each is logged once.
    bool FirstMiss(std::string_view id) { return misses_.emplace(id).second; }

private:
    struct Entry {
        std::string en, ru;
        std::string file;
    };
    void AddJson(const std::string& file, const nlohmann::json& j);

    std::map<std::string, Entry, std::less<>> entries_;
    std::set<std::string, std::less<>> misses_;
};

}  // namespace hd
