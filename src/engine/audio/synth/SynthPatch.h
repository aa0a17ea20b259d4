#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/synth/SynthLayer.h"

namespace hd {

class SynthJson;

// A few layers mixed: a whole sound effect, or an instrument the sequencer plays at notes.
class SynthPatch {
public:
    // An effect description ("layers", "gain", "drive", "peak", "sampleRate") or an instrument
    // ("layers", "gain", "drive").
    static SynthPatch Parse(const SynthJson& j, bool instrument);

    // Seconds from the start to the end of the longest release, for a note held `gate` seconds.
    double Duration(double gate) const;
    // The sound of one note (`noteHz` is ignored by layers with absolute frequencies).
    std::vector<float> Render(int sampleRate, double noteHz, double gate, double velocity,
                              uint32_t seed) const;
    // An effect: rendered once, scaled so its loudest sample sits at `peak`.
    std::vector<float> RenderEffect(uint32_t seed) const;

    std::vector<SynthLayer> layers;
    double gain = 1;
    double drive = 0;  // soft saturation amount; 0 is clean
    double peak = 0.8;
    int sampleRate = 44100;
};

}  // namespace hd
