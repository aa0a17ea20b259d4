#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hd {

class AudioSystem;
class MusicSequencer;
class SynthPatch;

// Turns the sound descriptions of data/audio/*.json into clips: instruments, effects and music
// (format in docs/engine-audio.md). Every clip is seeded by its own name, so the same data
// always gives the same samples, whatever else is in the files.
class ClipGenerator {
public:
    struct Clip {
        std::string name;
        std::vector<float> samples;
        int sampleRate = 0;
    };

    ClipGenerator();
    ~ClipGenerator();
    ClipGenerator(const ClipGenerator&) = delete;
    ClipGenerator& operator=(const ClipGenerator&) = delete;

    // Reads one description file; `file` is the name errors carry ("audio/effects.json").
    // Throws DataError naming the file and the JSON path.
    void AddText(const std::string& file, const std::string& text);
    // Every *.json directly in `dir`, by file name; errors name them "audio/<file>".
    void AddDirectory(const std::string& dir);

    // Clip names in the order they were read.
    const std::vector<std::string>& Names() const { return names_; }
    bool IsMusic(const std::string& name) const;
    // Links music to its instruments; throws DataError for an unknown one.
    void Resolve();
    // After Resolve. Safe to call from several threads at once. An unknown name, or music
    // cancelled on the way, gives a clip with no samples and no sample rate.
    Clip Render(const std::string& name, const std::atomic<bool>* cancel = nullptr) const;
    std::vector<Clip> RenderAll();  // resolves first

    // The world's start: reads <contentDir>/audio, adds every effect to the clip library at
    // once and reserves the music, which renders on a background thread (a first use before
    // it is done renders or waits for just that piece). Throws DataError for a bad file.
    // renderEffects: effects are made on a worker from now on (else only when first asked for;
    // until a device is in use their plays are silent stand-ins of the right length).
    static void LoadInto(AudioSystem& audio, const std::string& contentDir, bool renderEffects = true);
    // Length of an effect as Render makes it; 0 for a name that is not an effect.
    size_t EffectFrames(const std::string& name) const;

private:
    std::map<std::string, std::unique_ptr<SynthPatch>> instruments_;
    std::map<std::string, std::unique_ptr<SynthPatch>> effects_;
    std::map<std::string, std::unique_ptr<MusicSequencer>> music_;
    std::vector<std::string> names_;
};

}  // namespace hd
