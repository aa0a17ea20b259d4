/*
 * Reads a sound from JSON and renders its layers into one buffer of float samples. Render
 * oscillates layers of equal shape into a shared buffer, shapes that once into the output, then
 * applies drive and gain to the mix. RenderEffect calls Render at the patch's own sample rate and
 * rescales the result to the peak.
 */
#include "engine/audio/synth/SynthPatch.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/synth/SynthJson.h"

namespace hd {

SynthPatch SynthPatch::Parse(const SynthJson& j, bool instrument) {
    if (instrument)
        j.ExpectObject({"layers", "gain", "drive"});
    else
        j.ExpectObject({"layers", "gain", "drive", "peak", "sampleRate"});
    SynthPatch p;
    SynthJson layers = j["layers"];
    if (!layers.IsArray() || layers.Size() == 0 || layers.Size() > 16)
        layers.Fail("expected a list of 1 to 16 layers");
    for (size_t i = 0; i < layers.Size(); ++i)
        p.layers.push_back(SynthLayer::Parse(layers.At(i), instrument));
    p.gain = j.Number("gain", 0, 4, 1);
    p.drive = j.Number("drive", 0, 20, 0);
    if (!instrument) {
        p.peak = j.Number("peak", 0.01, 1, p.peak);
        p.sampleRate = j.Integer("sampleRate", 8000, 96000, p.sampleRate);
        // Needs the parsed layers, since the length is the latest end among them; the gate is 0
        // because an effect has no held note.
        if (p.Duration(0) > 10) j["layers"].Fail("an effect lasts at most 10 s");
    }
    return p;
}

double SynthPatch::Duration(double gate) const {
    double d = 0;
    for (const SynthLayer& l : layers) d = std::max(d, l.Duration(gate));
    return d;
}

std::vector<float> SynthPatch::Render(int rate, double noteHz, double gate, double velocity,
                                      uint32_t seed) const {
    std::vector<float> out(static_cast<size_t>(std::ceil(Duration(gate) * rate)) + 1, 0.0f);
    std::vector<bool> done(layers.size(), false);
    std::vector<float> wave;
    for (size_t i = 0; i < layers.size(); ++i) {
        if (done[i]) continue;
        const SynthLayer& shape = layers[i];
        wave.assign(shape.Samples(rate, gate), 0.0f);
        for (size_t j = i; j < layers.size(); ++j) {
            if (done[j] || !layers[j].SameShape(shape)) continue;
            // The gain goes in here because the shaping below is common to the group. Seeding by j
            // gives each layer its own noise, whatever group it lands in.
            layers[j].Oscillate(wave.data(), wave.size(), rate, noteHz, gate,
                                seed + static_cast<uint32_t>(j) * 7919u, static_cast<float>(layers[j].gain));
            done[j] = true;
        }
        shape.Shape(wave.data(), wave.size(), out.data(), out.size(), rate, gate, velocity);
    }
    if (drive > 0) {
        // tanh keeps the shape of quiet parts and rounds off the loud ones.
        float norm = static_cast<float>(1.0 / std::tanh(drive));
        for (float& s : out) s = std::tanh(s * static_cast<float>(drive)) * norm;
    }
    if (gain != 1)
        for (float& s : out) s *= static_cast<float>(gain);
    return out;
}

std::vector<float> SynthPatch::RenderEffect(uint32_t seed) const {
    std::vector<float> out = Render(sampleRate, 440, 0, 1, seed);
    float top = 0;
    for (float s : out) top = std::max(top, std::abs(s));
    // A silent result is left as it is, which avoids dividing by zero.
    if (top > 0) {
        float k = static_cast<float>(peak) / top;
        for (float& s : out) s = std::clamp(s * k, -1.0f, 1.0f);
    }
    return out;
}

}  // namespace hd
