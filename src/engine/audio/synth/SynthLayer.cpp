/*
 * Turns one layer of a sound description into samples. Parse checks the JSON and fills in
 * defaults; Oscillate then adds the raw wave to a work buffer, and Shape filters that buffer in
 * place, multiplies it by the envelope and adds the result to the output. The work buffer must
 * start at zero, and Samples tells how long it needs to be. All three timing steps derive from the
 * same note gate, so they must be given the same value.
 */
#include "engine/audio/synth/SynthLayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/audio/synth/SynthJson.h"

namespace hd {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int kSineSize = 4096;

// A table sine: the synth spends most of its time here and libm's sin is several times slower.
const std::array<float, kSineSize + 1>& SineTable() {
    // The extra last entry lets Sine read t[i + 1] at i = 4095. A local static is initialised once
    // even when several threads arrive together.
    static const std::array<float, kSineSize + 1> table = [] {
        std::array<float, kSineSize + 1> t{};
        for (int i = 0; i <= kSineSize; ++i) t[i] = static_cast<float>(std::sin(2.0 * kPi * i / kSineSize));
        return t;
    }();
    return table;
}

// Interpolates between neighbours: phase 0.25 gives x = 1024, the table's peak. A phase of 1 would
// read past the end, so callers wrap first.
inline double Sine(double phase) {  // phase in [0, 1)
    const auto& t = SineTable();
    double x = phase * kSineSize;
    int i = static_cast<int>(x);
    double f = x - i;
    return t[i] + (t[i + 1] - t[i]) * f;
}

// Band-limited step correction: removes most of the aliasing of the naive saw and square.
inline double PolyBlep(double t, double dt) {
    // t is the phase and dt its advance per sample, so only samples within one step of the wrap
    // change. The correction nears +1 just before the wrap and is -1 on it; the saw, jumping from
    // 1 to -1, subtracts it and passes through 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A zero state would stay zero for ever, which is why Oscillate replaces a zero seed.
inline uint32_t NextNoise(uint32_t& s) {  // xorshift32
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// Exponential sweeps sound even to the ear; linear ones are there for the odd chirp.
class Sweep {
public:
    // From 440 to 880 the exponential form stands near 622 half way, the linear one at 660. A
    // ratio needs both ends positive, so other input falls back to linear.
    Sweep(double from, double to, double seconds, bool linear, int sampleRate)
        : value_(from), to_(to), linear_(linear || from <= 0 || to <= 0) {
        // At least one step: with a time of 0 the first sample gets `from` and the next `to`.
        double n = std::max(1.0, seconds * sampleRate);
        steps_ = static_cast<long>(n);
        step_ = linear_ ? (to - from) / n : std::pow(to / from, 1.0 / n);
        if (from == to) steps_ = 0;
    }
    double Next() {
        double v = value_;
        if (steps_ > 0) {
            value_ = linear_ ? value_ + step_ : value_ * step_;
            // Landing on the end value outright drops accumulated rounding and the fraction cut
            // from n.
            if (--steps_ == 0) value_ = to_;
        }
        return v;
    }

private:
    double value_, to_, step_ = 0;
    long steps_ = 0;
    bool linear_;
};

// Zero-delay-feedback state-variable filter: stays stable while its cutoff sweeps.
class Svf {
public:
    // Changes the coefficients but not the state in ic1_ and ic2_, so the cutoff can move in
    // mid-signal.
    void Set(double cutoff, double resonance, int sampleRate) {
        // tan grows without bound towards half the sample rate. At 22050 Hz a cutoff of 22000 is
        // held to 10804.5.
        cutoff = std::clamp(cutoff, 10.0, 0.49 * sampleRate);
        double g = std::tan(kPi * cutoff / sampleRate);
        k_ = 1.0 / resonance;
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    double Run(double x, SynthLayer::Filter type) {
        // v1 is the band-pass and v2 the low-pass output; the high-pass is what they leave of the
        // input. State advances on each call, so samples must come once each and in order.
        double v3 = x - ic2_;
        double v1 = a1_ * ic1_ + a2_ * v3;
        double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (type) {
            case SynthLayer::Filter::LowPass:
                return v2;
            case SynthLayer::Filter::HighPass:
                return x - k_ * v1 - v2;
            case SynthLayer::Filter::BandPass:
                return v1;
            case SynthLayer::Filter::None:
                break;
        }
        return x;
    }

private:
    double k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// Quadratic segments: they start fast and land softly on exactly zero, so nothing clicks.
// Written segment by segment into `env`, which is far cheaper than asking per sample.
void Envelope(const SynthLayer& l, double gate, double sr, float* env, size_t n) {
    // Gives the level from which release starts. It must agree with the loops below, or the curve
    // would jump at the gate.
    auto level = [&](double u) {  // while held
        if (u < l.attack) return u / l.attack;
        u -= l.attack;
        if (u < l.decay) {
            double r = 1.0 - u / l.decay;
            return l.sustain + (1.0 - l.sustain) * r * r;
        }
        return l.sustain;
    };
    // First sample at or after t, capped at n. The loops share i, so segments cut off by the gate
    // are skipped: gate 0.05 s with attack 0.1 s goes straight from the ramp to a release from
    // 0.5.
    auto until = [&](double t) { return std::min(n, static_cast<size_t>(std::max(0.0, std::ceil(t * sr)))); };
    size_t i = 0;
    const double inv = 1.0 / sr;
    // Parse keeps attack and decay at 0.0005 or more, so neither divides by zero. Release may be
    // 0; its large factor then ends the sound within a sample.
    const double perAttack = inv / l.attack, perDecay = inv / l.decay;
    const double perRelease = l.release > 0 ? inv / l.release : 1e9;
    for (size_t e = until(std::min(gate, l.attack)); i < e; ++i) env[i] = static_cast<float>(i * perAttack);
    const double decayFrom = l.attack * sr;
    for (size_t e = until(std::min(gate, l.attack + l.decay)); i < e; ++i) {
        // Half way through a decay to sustain 0.2, r is 0.5 and the level 0.2 + 0.8 * 0.25 = 0.4.
        double r = 1.0 - (i - decayFrom) * perDecay;
        env[i] = static_cast<float>(l.sustain + (1.0 - l.sustain) * r * r);
    }
    for (size_t e = until(gate); i < e; ++i) env[i] = static_cast<float>(l.sustain);
    const double from = level(gate), releaseFrom = gate * sr;
    for (; i < n; ++i) {
        double r = 1.0 - (i - releaseFrom) * perRelease;
        // Past the end r is negative and its square would rise again, hence the test.
        env[i] = r > 0 ? static_cast<float>(from * r * r) : 0.0f;
    }
}
}  // namespace

SynthLayer SynthLayer::Parse(const SynthJson& j, bool inInstrument) {
    j.ExpectObject({"wave", "freq", "ratio", "curve", "sweep", "duty", "detune", "vibrato", "attack", "decay",
                    "sustain", "release", "length", "start", "gain", "filter"});
    SynthLayer l;
    std::string wave = j.String("wave", "sine");
    if (wave == "sine")
        l.wave = Wave::Sine;
    else if (wave == "square")
        l.wave = Wave::Square;
    else if (wave == "saw")
        l.wave = Wave::Saw;
    else if (wave == "triangle")
        l.wave = Wave::Triangle;
    else if (wave == "noise")
        l.wave = Wave::Noise;
    else
        j["wave"].Fail("expected sine, square, saw, triangle or noise");

    if (j.Has("freq") && j.Has("ratio")) j["ratio"].Fail("give either \"freq\" or \"ratio\"");
    if (j.Has("ratio")) {
        if (!inInstrument) j["ratio"].Fail("\"ratio\" is for instruments; an effect gives \"freq\" in Hz");
        l.relative = true;
        std::tie(l.freqFrom, l.freqTo) = j["ratio"].Range(0.01, 64);
    } else if (j.Has("freq")) {
        std::tie(l.freqFrom, l.freqTo) = j["freq"].Range(1, 100000);
    } else {
        // Noise defaults to white; a tone in an instrument follows its note.
        l.relative = inInstrument && l.wave != Wave::Noise;
        // At sample rates up to 100000 this makes Oscillate draw a new noise value for each
        // sample.
        l.freqFrom = l.freqTo = l.relative ? 1.0 : l.wave == Wave::Noise ? 100000.0 : 440.0;
    }
    std::string curve = j.String("curve", "exp");
    if (curve != "exp" && curve != "linear") j["curve"].Fail("expected \"exp\" or \"linear\"");
    l.linearSweep = curve == "linear";
    // -1 lies outside the accepted range, so it can only mean absent; the sweep then lasts as long
    // as the layer.
    l.sweepTime = j.Number("sweep", 0, 60, -1);
    l.duty = j.Number("duty", 0.01, 0.99, 0.5);
    l.detuneCents = j.Number("detune", -1200, 1200, 0);
    if (j.Has("vibrato")) {
        SynthJson v = j["vibrato"];
        if (!v.IsArray() || v.Size() != 2) v.Fail("expected [rate Hz, depth in semitones]");
        l.vibratoRate = v.At(0).Number(0, 50);
        l.vibratoDepth = v.At(1).Number(0, 12);
    }
    l.attack = j.Number("attack", 0.0005, 30, l.attack);
    l.decay = j.Number("decay", 0.0005, 30, l.decay);
    l.sustain = j.Number("sustain", 0, 1, inInstrument ? l.sustain : 0.0);
    l.release = j.Number("release", 0, 30, l.release);
    // Attack and decay must be read before this, as their sum is an effect's default length.
    l.length = j.Number("length", 0, 60, inInstrument ? -1.0 : l.attack + l.decay);
    l.start = j.Number("start", 0, 60, 0);
    l.gain = j.Number("gain", 0, 4, 1);
    if (j.Has("filter")) {
        SynthJson f = j["filter"];
        f.ExpectObject({"type", "cutoff", "resonance", "sweep"});
        std::string type = f.String("type", "lowpass");
        if (type == "lowpass")
            l.filter = Filter::LowPass;
        else if (type == "highpass")
            l.filter = Filter::HighPass;
        else if (type == "bandpass")
            l.filter = Filter::BandPass;
        else
            f["type"].Fail("expected lowpass, highpass or bandpass");
        std::tie(l.cutoffFrom, l.cutoffTo) = f["cutoff"].Range(10, 22000);
        l.resonance = f.Number("resonance", 0.5, 20, l.resonance);
        l.filterSweepTime = f.Number("sweep", 0, 60, -1);
    }
    return l;
}

// Waves of layers that agree here can be summed by Oscillate and go through Shape once. A new
// field that Shape uses must be compared here too.
bool SynthLayer::SameShape(const SynthLayer& o) const {
    return filter == o.filter && cutoffFrom == o.cutoffFrom && cutoffTo == o.cutoffTo &&
           resonance == o.resonance && filterSweepTime == o.filterSweepTime && attack == o.attack &&
           decay == o.decay && sustain == o.sustain && release == o.release && length == o.length &&
           start == o.start;
}

// Leaves out `start`. A gate of 0.5 s plus release of 0.25 s at 22050 Hz is 16537.5, rounded up to
// 16538.
size_t SynthLayer::Samples(int sampleRate, double noteGate) const {
    return static_cast<size_t>(std::ceil((Gate(noteGate) + release) * sampleRate));
}

void SynthLayer::Oscillate(float* samples, size_t n, int sampleRate, double noteHz, double noteGate,
                           uint32_t seed, float amp) const {
    const double life = Gate(noteGate) + release;
    const double invSr = 1.0 / sampleRate;
    // Ratio 2 on a 440 Hz note gives 880; a detune of 1200 cents doubles that to 1760.
    double scale = (relative ? noteHz : 1.0) * std::exp2(detuneCents / 1200.0);
    Sweep freq(freqFrom * scale, freqTo * scale, sweepTime >= 0 ? sweepTime : life, linearSweep, sampleRate);
    double phase = 0, vibPhase = 0, vib = 1;
    uint32_t noise = seed ? seed : 0x9E3779B9u;
    double held = 0;
    for (size_t i = 0; i < n; ++i) {
        double f = freq.Next();
        if (vibratoDepth > 0) {
            // The mask and the factor 16 below must change together, or the vibrato rate shifts. A
            // depth of 12 semitones swings the pitch factor between 0.5 and 2.
            if ((i & 15) == 0) {  // a vibrato moves slowly next to the sample rate
                vib = std::exp2(vibratoDepth / 12.0 * Sine(vibPhase));
                vibPhase += 16 * vibratoRate * invSr;
                vibPhase -= std::floor(vibPhase);
            }
            f *= vib;
        }
        // With at most one cycle per sample, the single subtraction below is enough to wrap the
        // phase.
        double dt = std::min(f * invSr, 1.0);
        double x;
        switch (wave) {
            case Wave::Sine:
                x = Sine(phase);
                break;
            case Wave::Saw:
                x = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
                break;
            case Wave::Square: {
                // Phase measured from the falling edge: with duty 0.25 it wraps to 0 as `phase`
                // reaches 0.25, which puts the second correction there.
                double p2 = phase + 1.0 - duty;
                if (p2 >= 1.0) p2 -= 1.0;
                x = (phase < duty ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(p2, dt);
                break;
            }
            case Wave::Triangle:
                x = 4.0 * std::abs(phase - 0.5) - 1.0;
                break;
            default:
                // Drawn when the phase is about to wrap, so the frequency sets how long a value is
                // held: 2205 Hz at 22050 Hz gives about 10 samples.
                if (i == 0 || phase + dt >= 1.0) held = NextNoise(noise) * (2.0 / 4294967295.0) - 1.0;
                x = held;
                break;
        }
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        samples[i] += static_cast<float>(x) * amp;
    }
}

void SynthLayer::Shape(float* samples, size_t n, float* out, size_t count, int sampleRate, double noteGate,
                       double velocity) const {
    const double gate = Gate(noteGate);
    size_t first = static_cast<size_t>(std::llround(start * sampleRate));
    // A layer starting past the output adds nothing, and one running over its end is cut.
    if (first >= count) return;
    n = std::min(n, count - first);
    if (filter != Filter::None) {
        Svf svf;
        if (cutoffFrom == cutoffTo) {
            svf.Set(cutoffFrom, resonance, sampleRate);
            for (size_t i = 0; i < n; ++i) samples[i] = static_cast<float>(svf.Run(samples[i], filter));
        } else {
            Sweep cutoff(cutoffFrom, cutoffTo, filterSweepTime >= 0 ? filterSweepTime : gate + release, false,
                         sampleRate);
            for (size_t i = 0; i < n; ++i) {
                // Advances every sample to keep the sweep in time, while the costly tan in Set
                // runs for one in 16.
                double c = cutoff.Next();
                if ((i & 15) == 0) svf.Set(c, resonance, sampleRate);
                samples[i] = static_cast<float>(svf.Run(samples[i], filter));
            }
        }
    }
    // Reused between calls to spare allocations, one per thread because clips render on several.
    // Envelope overwrites all n values, so old contents do not matter.
    thread_local std::vector<float> env;
    env.resize(n);
    Envelope(*this, gate, sampleRate, env.data(), n);
    const float amp = static_cast<float>(velocity);
    // __restrict promises that the three buffers do not overlap, so `samples` must not be part of
    // `out`.
    float* __restrict dst = out + first;
    const float* __restrict w = samples;
    const float* __restrict e = env.data();
    size_t i = 0;
    for (; i + 8 <= n; i += 8)  // unrolled: vector code at -O2
        for (size_t k = 0; k < 8; ++k) dst[i + k] += w[i + k] * e[i + k] * amp;
    // Takes the 0 to 7 samples left over; n = 19 leaves 3.
    for (; i < n; ++i) dst[i] += w[i] * e[i] * amp;
}

}  // namespace hd
