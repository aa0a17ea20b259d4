#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hd {

class SynthJson;
class SynthPatch;

// A looping piece of music from a description: tempo, bars, a key and scale, and tracks that
// play an instrument through text patterns ("1 . 3 . 5 _ _ ."). The rendered loop is seamless:
// whatever rings past the end (releases, echoes) is folded back onto the start, which is where
// it would sound when the loop comes round again.
class MusicSequencer {
public:
    struct Note {
        long step = 0;  // from the start of the loop
        int steps = 1;  // held for
        std::vector<int> midi;
        double velocity = 0.8;
    };
    struct Track {
        std::string instrument;  // name in the instrument library; empty for an inline one
        std::shared_ptr<const SynthPatch> own;
        const SynthPatch* patch = nullptr;  // set once resolved
        std::string file, path;             // where the instrument is named, for errors
        double gain = 1;
        double legato = 0.8;  // share of its last step a note is held for
        double echoBeats = 0, echoFeedback = 0, echoMix = 0;
        std::vector<Note> notes;  // expanded over the whole loop
    };

    static MusicSequencer Parse(const SynthJson& j);
    // Links named instruments; throws DataError at the track that names an unknown one.
    void Resolve(const std::function<const SynthPatch*(const std::string&)>& find);

    int SampleRate() const { return sampleRate_; }
    double StepSeconds() const { return 60.0 / tempo_ / stepsPerBeat_; }
    long TotalSteps() const { return static_cast<long>(bars_) * beatsPerBar_ * stepsPerBeat_; }
    double Length() const { return TotalSteps() * StepSeconds(); }
    size_t FrameCount() const;  // samples Render gives
    const std::vector<Track>& Tracks() const { return tracks_; }

    // Empty when `cancel` turns true on the way.
    std::vector<float> Render(uint32_t seed, const std::atomic<bool>* cancel = nullptr) const;

private:
    double tempo_ = 120;
    int beatsPerBar_ = 4;
    int stepsPerBeat_ = 4;
    int bars_ = 8;
    int sampleRate_ = 22050;
    double peak_ = 0.7;
    std::vector<Track> tracks_;
};

}  // namespace hd
