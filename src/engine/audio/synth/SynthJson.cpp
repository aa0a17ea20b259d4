/*
 * Reads JSON values with checks, and turns each mistake into an error that carries the file and
 * the path to the value. Stepping into a member or element gives a new reader with a longer path,
 * so a check deep inside still reports the full place. The getters that take a key build on this:
 * they return the default when the key is absent and otherwise use the plain getter.
 */
#include "engine/audio/synth/SynthJson.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/data/DataError.h"

namespace hd {

using json = nlohmann::json;

namespace {
// std::to_string writes six decimals, so the zeros at the end go first and then a bare point:
// 0.500000 becomes "0.5" and 300.000000 becomes "300".
std::string Bounds(double lo, double hi) {
    auto text = [](double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    };
    return text(lo) + ".." + text(hi);
}
}  // namespace

// Keeps the addresses of the file name and the value, not copies, so both must outlive this reader
// and those made from it.
SynthJson::SynthJson(const std::string& file, const json& value, std::string path)
    : file_(&file), value_(&value), path_(std::move(path)) {}

void SynthJson::Fail(const std::string& message) const {
    throw DataError(*file_, path_, message);
}

bool SynthJson::IsObject() const {
    return value_->is_object();
}
bool SynthJson::IsArray() const {
    return value_->is_array();
}
bool SynthJson::IsString() const {
    return value_->is_string();
}
bool SynthJson::IsNumber() const {
    return value_->is_number();
}
bool SynthJson::Has(const char* key) const {
    return value_->is_object() && value_->contains(key);
}
size_t SynthJson::Size() const {
    // The JSON library counts a number or string as 1, so test IsArray or IsObject before trusting
    // the size.
    return value_->size();
}

void SynthJson::ExpectObject(std::initializer_list<const char*> keys) const {
    if (!value_->is_object()) Fail("expected an object");
    for (auto it = value_->begin(); it != value_->end(); ++it)
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
            SynthJson(*file_, it.value(), path_ + "/" + it.key()).Fail("unknown key \"" + it.key() + "\"");
}

SynthJson SynthJson::operator[](const char* key) const {
    // Has is also false when this value is not an object. The check must come first, since the
    // library's const operator[] requires the key to exist.
    if (!Has(key)) SynthJson(*file_, *value_, path_ + "/" + key).Fail("missing");
    return SynthJson(*file_, (*value_)[key], path_ + "/" + key);
}

SynthJson SynthJson::At(size_t index) const {
    // Does not check the index; the caller must keep it below Size.
    return SynthJson(*file_, (*value_)[index], path_ + "/" + std::to_string(index));
}

double SynthJson::Number(double lo, double hi) const {
    if (!value_->is_number()) Fail("expected a number in " + Bounds(lo, hi));
    double v = value_->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) Fail("expected a number in " + Bounds(lo, hi));
    return v;
}

int SynthJson::Integer(int lo, int hi) const {
    // A value that is not a number becomes 0.5, which fails the whole-number test below, so one
    // message covers both mistakes. 4.0 is accepted as 4.
    double v = value_->is_number() ? value_->get<double>() : 0.5;
    if (v != std::floor(v) || v < lo || v > hi)
        Fail("expected a whole number in " + std::to_string(lo) + ".." + std::to_string(hi));
    return static_cast<int>(v);
}

std::string SynthJson::String() const {
    if (!value_->is_string()) Fail("expected a string");
    return value_->get<std::string>();
}

std::pair<double, double> SynthJson::Range(double lo, double hi) const {
    if (value_->is_array()) {
        if (value_->size() != 2) Fail("expected a number or [from, to]");
        return {At(0).Number(lo, hi), At(1).Number(lo, hi)};
    }
    if (!value_->is_number()) Fail("expected a number or [from, to] in " + Bounds(lo, hi));
    double v = Number(lo, hi);
    // A single number is a range with equal ends, which means no sweep.
    return {v, v};
}

double SynthJson::Number(const char* key, double lo, double hi, double otherwise) const {
    // The default is not checked against the bounds, so a caller can pass one outside them, such
    // as -1, to mean "not given". A key that holds null counts as present and fails.
    return Has(key) ? (*this)[key].Number(lo, hi) : otherwise;
}

int SynthJson::Integer(const char* key, int lo, int hi, int otherwise) const {
    return Has(key) ? (*this)[key].Integer(lo, hi) : otherwise;
}

std::pair<double, double> SynthJson::Range(const char* key, double lo, double hi, double otherwise) const {
    return Has(key) ? (*this)[key].Range(lo, hi) : std::pair{otherwise, otherwise};
}

std::string SynthJson::String(const char* key, const std::string& otherwise) const {
    return Has(key) ? (*this)[key].String() : otherwise;
}

}  // namespace hd
