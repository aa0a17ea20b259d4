#pragma once
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <utility>

namespace hd {

// A value of a sound description together with where it sits (file and JSON path), so every
// reading mistake becomes a DataError that names both. Unknown keys are mistakes too: a
// misspelt "relase" would otherwise be silently ignored.
class SynthJson {
public:
    SynthJson(const std::string& file, const nlohmann::json& value, std::string path = "");

    const nlohmann::json& Value() const { return *value_; }
    const std::string& File() const { return *file_; }
    const std::string& Path() const { return path_; }

    [[noreturn]] void Fail(const std::string& message) const;

    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;
    bool IsNumber() const;
    bool Has(const char* key) const;
    size_t Size() const;

    // Fails unless this is an object with no keys outside the list.
    void ExpectObject(std::initializer_list<const char*> keys) const;
    SynthJson operator[](const char* key) const;  // the key must exist
    SynthJson At(size_t index) const;

    double Number(double lo, double hi) const;
    int Integer(int lo, int hi) const;
    std::string String() const;
    // A number, or a pair [from, to] for a sweep; both ends within lo..hi.
    std::pair<double, double> Range(double lo, double hi) const;

    // Optional members: the default when the key is absent.
    double Number(const char* key, double lo, double hi, double otherwise) const;
    int Integer(const char* key, int lo, int hi, int otherwise) const;
    std::pair<double, double> Range(const char* key, double lo, double hi, double otherwise) const;
    std::string String(const char* key, const std::string& otherwise) const;

private:
    const std::string* file_;
    const nlohmann::json* value_;
    std::string path_;
};

}  // namespace hd
