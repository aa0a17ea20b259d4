#pragma once
#include <cstddef>
#include <cstdint>

namespace hd {

class SynthJson;

// One oscillator of a sound: a waveform with a frequency sweep, an ADSR envelope and an
// optional swept filter. Effects are a few layers mixed; an instrument is the same thing
// played at a note, its frequencies then given as ratios to the note.
class SynthLayer {
public:
    enum class Wave { Sine, Square, Saw, Triangle, Noise };
    enum class Filter { None, LowPass, HighPass, BandPass };

    // Reads one entry of "layers"; `inInstrument` allows "ratio" (frequency relative to the note).
    static SynthLayer Parse(const SynthJson& j, bool inInstrument);

    // The gate a note of this layer is held for: its own "length" when it has one.
    double Gate(double noteGate) const { return length >= 0 ? length : noteGate; }
    // Seconds from the start of the sound to the end of the release.
    double Duration(double noteGate) const { return start + Gate(noteGate) + release; }

    // A layer renders in two halves. Filtering and enveloping are linear, so layers of the same
    // shape can share them: oscillate each into one buffer, then shape it once. Noise draws from
    // `seed` only, so equal calls give equal samples.
    bool SameShape(const SynthLayer& other) const;
    size_t Samples(int sampleRate, double noteGate) const;  // of the wave, from the layer's start
    // Adds the raw waveform times `amp` into samples[0..n).
    void Oscillate(float* samples, size_t n, int sampleRate, double noteHz, double noteGate, uint32_t seed,
                   float amp) const;
    // Filters `samples` in place, applies the envelope and `velocity`, and adds it into `out`.
    void Shape(float* samples, size_t n, float* out, size_t count, int sampleRate, double noteGate,
               double velocity) const;

    Wave wave = Wave::Sine;
    bool relative = false;  // frequencies are ratios to the note
    double freqFrom = 440, freqTo = 440;
    bool linearSweep = false;
    double sweepTime = -1;  // seconds the sweep takes; below 0: the whole sound
    double duty = 0.5;
    double detuneCents = 0;
    double vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
    double attack = 0.005, decay = 0.1, sustain = 0.6, release = 0.05;
    double length = -1;  // gate in seconds; below 0: attack + decay for effects, the note for instruments
    double start = 0;
    double gain = 1;
    Filter filter = Filter::None;
    double cutoffFrom = 22000, cutoffTo = 22000;
    double resonance = 0.707;
    double filterSweepTime = -1;
};

}  // namespace hd
