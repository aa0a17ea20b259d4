/*
 * Models a tree of mixer groups whose levels come from snapshots and named dB parameters.
 * Configure parses the groups first, because parameters and snapshots store group indices, and
 * replaces the whole model only once parsing has succeeded. TransitionToSnapshot records the
 * present levels, and Advance moves them towards the target with each call. The chain methods
 * combine those levels with the parameter values on the way up to the root, so a parameter change
 * shows in the next query, also during a transition.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/data/DataError.h"

namespace hd {

using json = nlohmann::json;

namespace {
const char* const kDefaultGroups[] = {"Master", "Ambient", "Sounds", "UI"};
const char* const kDefaultParameters[][2] = {
    {"AmbientVolume", "Ambient"}, {"SoundsVolume", "Sounds"}, {"UIVolume", "UI"}};

// The path is relative to the mixer section; an empty one points at the section itself.
[[noreturn]] void Fail(const std::string& path, const std::string& message) {
    throw DataError("project.json", "/mixer" + path, message);
}

// The caller must have checked that j is an object, since keys are read from it. A misspelt key is
// thus an error instead of being silently ignored.
void OnlyKeys(const json& j, const std::string& path, std::initializer_list<const char*> keys) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
            Fail(path + "/" + it.key(), "unknown key \"" + it.key() + "\"");
}

// Both limits are allowed. The comparison is made in double, before narrowing, so a value just
// above 22000 cannot round down onto the limit and pass.
float NumberIn(const json& j, const std::string& path, float lo, float hi, const char* what) {
    if (!j.is_number() || j.get<double>() < lo || j.get<double>() > hi)
        Fail(path, std::string("expected ") + what);
    return j.get<float>();
}
}  // namespace

// Groups go in first because the parameters look up their indices. The first group becomes the
// root with parent -1, and the others hang under index 0.
AudioMixer::AudioMixer() {
    for (const char* g : kDefaultGroups) groups_.push_back(Group{g, groups_.empty() ? -1 : 0});
    for (auto& p : kDefaultParameters) parameters_.push_back(Parameter{p[0], GroupIndex(p[1])});
    transition_.fromDb.reserve(groups_.size());
    transition_.fromCutoff.reserve(groups_.size());
}

void AudioMixer::Configure(const json& section) {
    if (!section.is_object()) Fail("", "expected an object");
    OnlyKeys(section, "", {"groups", "parameters", "snapshots"});

    // All parsing works on this separate mixer, so a throw halfway leaves the live one as it was.
    // Moving it over at the end also resets parameter values to 0 and ends a running transition.
    AudioMixer m;  // defaults stand for what the section leaves out
    if (section.contains("groups")) {
        const json& a = section["groups"];
        if (!a.is_array() || a.empty()) Fail("/groups", "expected a list of groups starting with \"Master\"");
        m.groups_.clear();
        for (size_t i = 0; i < a.size(); ++i) {
            std::string path = "/groups/" + std::to_string(i);
            std::string name, parent = "Master";
            if (a[i].is_string()) {
                name = a[i].get<std::string>();
            } else if (a[i].is_object()) {
                OnlyKeys(a[i], path, {"name", "parent"});
                if (!a[i].contains("name") || !a[i]["name"].is_string())
                    Fail(path + "/name", "expected a name");
                name = a[i]["name"].get<std::string>();
                if (a[i].contains("parent")) {
                    if (!a[i]["parent"].is_string()) Fail(path + "/parent", "expected a group name");
                    parent = a[i]["parent"].get<std::string>();
                }
            } else {
                Fail(path, "expected a group name or {\"name\", \"parent\"}");
            }
            if (i == 0 && name != "Master") Fail(path, "the first group must be \"Master\"");
            if (i > 0 && name == "Master") Fail(path, "\"Master\" must come first");
            if (m.GroupIndex(name) >= 0) Fail(path, "group \"" + name + "\" listed twice");
            int p = -1;
            if (i > 0) {
                // Parents come earlier in the list, which keeps every chain finite.
                p = m.GroupIndex(parent);
                // A group that names itself as parent fails here too, as it is not in the list
                // yet.
                if (p < 0) Fail(path, "parent \"" + parent + "\" is not listed before this group");
            }
            m.groups_.push_back(Group{name, p});
        }
        // The default parameters held indices into the default groups, so they are made again for
        // the new list. With groups Master and UI, only UIVolume remains, on group 1.
        m.parameters_.clear();
        for (auto& dp : kDefaultParameters)
            if (int g = m.GroupIndex(dp[1]); g >= 0) m.parameters_.push_back(Parameter{dp[0], g});
    }
    if (section.contains("parameters")) {
        const json& o = section["parameters"];
        if (!o.is_object()) Fail("/parameters", "expected {\"parameter\": \"group\", ...}");
        // A given list replaces the default parameters and does not add to them. Several
        // parameters may name the same group; their values then add up in ChainDb.
        m.parameters_.clear();
        for (auto it = o.begin(); it != o.end(); ++it) {
            std::string path = "/parameters/" + it.key();
            if (!it->is_string()) Fail(path, "expected a group name");
            int g = m.GroupIndex(it->get<std::string>());
            if (g < 0) Fail(path, "unknown group \"" + it->get<std::string>() + "\"");
            m.parameters_.push_back(Parameter{it.key(), g});
        }
    }
    if (section.contains("snapshots")) {
        const json& a = section["snapshots"];
        if (!a.is_array()) Fail("/snapshots", "expected a list of snapshots");
        size_t n = m.groups_.size();
        for (size_t i = 0; i < a.size(); ++i) {
            std::string path = "/snapshots/" + std::to_string(i);
            const json& s = a[i];
            if (!s.is_object()) Fail(path, "expected {\"name\", \"groups\"}");
            OnlyKeys(s, path, {"name", "groups"});
            if (!s.contains("name") || !s["name"].is_string()) Fail(path + "/name", "expected a name");
            // Holds a value for every group from the start. A group the snapshot leaves out
            // therefore goes to 0 dB and an open filter when it is applied; it does not keep its
            // current level.
            Snapshot snap{s["name"].get<std::string>(), std::vector<float>(n, 0.0f),
                          std::vector<float>(n, kOpenCutoff)};
            if (m.SnapshotIndex(snap.name) >= 0)
                Fail(path + "/name", "snapshot \"" + snap.name + "\" listed twice");
            if (s.contains("groups")) {
                const json& gs = s["groups"];
                if (!gs.is_object())
                    Fail(path + "/groups", "expected {\"group\": {\"volume\", \"lowpass\"}}");
                for (auto it = gs.begin(); it != gs.end(); ++it) {
                    std::string gp = path + "/groups/" + it.key();
                    int g = m.GroupIndex(it.key());
                    if (g < 0) Fail(gp, "unknown group \"" + it.key() + "\"");
                    if (!it->is_object()) Fail(gp, "expected {\"volume\": dB, \"lowpass\": Hz}");
                    OnlyKeys(*it, gp, {"volume", "lowpass"});
                    size_t gi = static_cast<size_t>(g);
                    if (it->contains("volume"))
                        snap.volumeDb[gi] =
                            NumberIn((*it)["volume"], gp + "/volume", kMinDb, kMaxDb, "dB within -80..20");
                    if (it->contains("lowpass"))
                        snap.lowPassHz[gi] = NumberIn((*it)["lowpass"], gp + "/lowpass", kMinCutoff,
                                                      kOpenCutoff, "a cutoff within 10..22000 Hz");
                }
            }
            m.snapshots_.push_back(std::move(snap));
        }
    }
    // The first snapshot listed sets the starting levels; without snapshots the groups stay at 0
    // dB and unfiltered.
    if (!m.snapshots_.empty()) m.Apply(m.snapshots_.front());
    // A transition in play (a level's end) starts from the levels it has room for now.
    m.transition_.fromDb.reserve(m.groups_.size());
    m.transition_.fromCutoff.reserve(m.groups_.size());
    *this = std::move(m);
}

int AudioMixer::GroupIndex(std::string_view name) const {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Adding dB multiplies gains: a group at -6 with a parameter at -4, under a Master at -10, gives
// -20 dB, a gain of 0.1. The walk ends because a parent's index is lower than its child's. The sum
// itself is not clamped and may leave the range that holds for each single value.
float AudioMixer::ChainDb(int g) const {
    float db = 0;
    for (int i = g; i >= 0; i = groups_[static_cast<size_t>(i)].parent) {
        db += groups_[static_cast<size_t>(i)].volumeDb;
        for (const Parameter& p : parameters_)
            if (p.group == i) db += p.value;
    }
    return db;
}

// Cutoffs do not add up; the strictest one wins. A group at 8000 Hz under a Master at 5000 Hz
// gives 5000.
float AudioMixer::ChainLowPass(int g) const {
    float hz = kOpenCutoff;
    for (int i = g; i >= 0; i = groups_[static_cast<size_t>(i)].parent)
        hz = std::min(hz, groups_[static_cast<size_t>(i)].lowPassHz);
    return hz;
}

// 0 dB gives 1 and -20 dB gives 0.1. At -80 the formula would still leave 0.0001, so the floor is
// turned into true silence.
float AudioMixer::DbToGain(float dB) {
    return dB <= kMinDb ? 0.0f : std::pow(10.0f, dB / 20.0f);
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
    for (const Parameter& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float dB) {
    // Clamping would let NaN through, and it would then spoil each chain sum that includes this
    // parameter.
    if (!std::isfinite(dB)) return false;
    for (Parameter& p : parameters_)
        if (p.name == name) {
            p.value = std::clamp(dB, kMinDb, kMaxDb);
            return true;
        }
    return false;
}

bool AudioMixer::GetFloat(std::string_view name, float* dB) const {
    const Parameter* p = FindParameter(name);
    if (!p) return false;
    // The output pointer may be null when the caller only asks whether the parameter exists.
    if (dB) *dB = p->value;
    return true;
}

int AudioMixer::SnapshotIndex(std::string_view name) const {
    for (size_t i = 0; i < snapshots_.size(); ++i)
        if (snapshots_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool AudioMixer::TransitionToSnapshot(std::string_view name, float seconds) {
    int i = SnapshotIndex(name);
    return i >= 0 && TransitionToSnapshot(i, seconds);
}

bool AudioMixer::TransitionToSnapshot(int index, float seconds) {
    if (index < 0 || index >= SnapshotCount()) return false;
    const Snapshot& s = snapshots_[static_cast<size_t>(index)];
    // Written as a negated comparison so that NaN also applies the snapshot at once, as an
    // infinite time does. Turning the transition off keeps a later Advance from overwriting these
    // levels.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        transition_.active = false;
        Apply(s);
        return true;
    }
    transition_.active = true;
    transition_.duration = seconds;
    transition_.elapsed = 0;
    transition_.target = index;
    transition_.fromDb.clear();
    transition_.fromCutoff.clear();
    // Taken from the levels as they stand, so a transition that interrupts another carries on from
    // there without a jump.
    for (const Group& g : groups_) {
        transition_.fromDb.push_back(g.volumeDb);
        transition_.fromCutoff.push_back(g.lowPassHz);
    }
    return true;
}

void AudioMixer::Advance(float realDelta) {
    if (!transition_.active) return;
    // An unusable delta adds no time; the levels are then worked out again from the same elapsed
    // time.
    if (std::isfinite(realDelta) && realDelta > 0) transition_.elapsed += realDelta;
    const Snapshot& s = snapshots_[static_cast<size_t>(transition_.target)];
    // The duration is above 0 here, because only a positive finite one makes a transition active.
    float t = transition_.elapsed / transition_.duration;
    if (t >= 1.0f) {
        transition_.active = false;
        Apply(s);  // exact at the end, with no rounding left over
        return;
    }
    // Each step is computed from the recorded start and not from the previous step, so rounding
    // does not build up and the frame rate does not change the curve.
    for (size_t i = 0; i < groups_.size(); ++i) {
        float d0 = transition_.fromDb[i], d1 = s.volumeDb[i];
        groups_[i].volumeDb = d0 + (d1 - d0) * t;
        float f0 = transition_.fromCutoff[i], f1 = s.lowPassHz[i];
        // Halfway from 22000 to 220 Hz this gives 2200, where a straight line would give 11110.
        // Equal ends skip the logarithms, so an unchanged cutoff stays exact. The logarithms are
        // finite because configured cutoffs are at least kMinCutoff.
        groups_[i].lowPassHz = f0 == f1 ? f0 : std::exp(std::log(f0) + (std::log(f1) - std::log(f0)) * t);
    }
}

// Relies on the snapshot having one entry per group in the same order, as Configure builds it.
// Parameter values are left alone, so volumes set through SetFloat survive a snapshot change.
void AudioMixer::Apply(const Snapshot& s) {
    for (size_t i = 0; i < groups_.size(); ++i) {
        groups_[i].volumeDb = s.volumeDb[i];
        groups_[i].lowPassHz = s.lowPassHz[i];
    }
}

}  // namespace hd
