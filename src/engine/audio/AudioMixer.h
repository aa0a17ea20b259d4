#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace hd {

// Mixer groups in a tree under "Master", exposed volume parameters in dB, and snapshots that
// give every group a volume (dB) and a low-pass cutoff (Hz). Transitions run on real time:
// volumes move linearly in dB, cutoffs linearly in log-frequency (an even sweep to the ear).
// Pure model; the audio system reads the chain values and pushes them to the device.
class AudioMixer {
public:
    static constexpr float kMinDb = -80.0f;  // at or below: silent
    static constexpr float kMaxDb = 20.0f;
    static constexpr float kMinCutoff = 10.0f;
    static constexpr float kOpenCutoff = 22000.0f;  // no filtering

    // The default mixer: Master with Ambient, Sounds and UI, their three volume parameters,
    // no snapshots.
    AudioMixer();

    // Reads the "mixer" section of project.json (format in docs/engine-audio.md). All or
    // nothing: throws DataError naming project.json and the JSON path, leaving this unchanged.
    void Configure(const nlohmann::json& section);

    // Groups by index; 0 is Master.
    int GroupIndex(std::string_view name) const;  // -1 when unknown
    int GroupCount() const { return static_cast<int>(groups_.size()); }
    const std::string& GroupName(int g) const { return groups_[static_cast<size_t>(g)].name; }
    int GroupParent(int g) const { return groups_[static_cast<size_t>(g)].parent; }
    // The group's own snapshot values as they stand (mid-transition included).
    float GroupVolumeDb(int g) const { return groups_[static_cast<size_t>(g)].volumeDb; }
    float GroupLowPass(int g) const { return groups_[static_cast<size_t>(g)].lowPassHz; }
    // Along the chain up to Master: snapshot volumes plus exposed parameters, as dB and as a
    // linear gain; the lowest cutoff on the chain.
    float ChainDb(int g) const;
    float ChainGain(int g) const { return DbToGain(ChainDb(g)); }
    float ChainLowPass(int g) const;

    // Exposed parameters: an offset in dB on their group, 0 by default, held within
    // kMinDb..kMaxDb. False for an unknown name (or a value that is not a number).
    bool SetFloat(std::string_view name, float dB);
    bool GetFloat(std::string_view name, float* dB) const;

    int SnapshotCount() const { return static_cast<int>(snapshots_.size()); }
    int SnapshotIndex(std::string_view name) const;  // -1 when unknown
    const std::string& SnapshotName(int s) const { return snapshots_[static_cast<size_t>(s)].name; }
    // Starts moving every group from where it stands to the snapshot over `seconds` of real
    // time; 0 (or less) applies it at once. False for an unknown snapshot.
    bool TransitionToSnapshot(std::string_view name, float seconds);
    bool TransitionToSnapshot(int index, float seconds);
    bool InTransition() const { return transition_.active; }
    void Advance(float realDelta);

    static float DbToGain(float dB);

private:
    struct Group {
        std::string name;
        int parent = -1;
        float volumeDb = 0;
        float lowPassHz = kOpenCutoff;
    };
    struct Parameter {
        std::string name;
        int group = 0;
        float value = 0;
    };
    struct Snapshot {
        std::string name;
        std::vector<float> volumeDb;  // by group
        std::vector<float> lowPassHz;
    };
    struct Transition {
        bool active = false;
        float duration = 0, elapsed = 0;
        int target = 0;
        std::vector<float> fromDb, fromCutoff;
    };

    void Apply(const Snapshot& s);
    const Parameter* FindParameter(std::string_view name) const;

    std::vector<Group> groups_;
    std::vector<Parameter> parameters_;
    std::vector<Snapshot> snapshots_;
    Transition transition_;
};

}  // namespace hd
