/*
 * Turns a JSON music description into notes and then into one loop of samples. Parse checks the
 * settings, reads each track's text patterns into steps, and expands them over the whole loop as
 * notes with absolute step positions. Resolve then fills in the patch of every track that names
 * its instrument; it has to run before Render, which skips a track without a patch. Render plays
 * each track into its own buffer, adds the echo, mixes the tracks and scales the result to the
 * wanted peak. It changes no member, so the parsed piece can be rendered again.
 */
#include "engine/audio/synth/MusicSequencer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include "engine/audio/synth/SynthJson.h"
#include "engine/audio/synth/SynthPatch.h"

namespace hd {

namespace {
// Semitones above the key note, ascending and within one octave. The number of entries decides how
// many degrees make an octave: degree 8 is the key note again in a seven-step scale, degree 6 in a
// pentatonic one.
struct Scale {
    const char* name;
    std::vector<int> steps;
};
const std::vector<Scale>& Scales() {
    static const std::vector<Scale> scales = {
        {"major", {0, 2, 4, 5, 7, 9, 11}},         {"minor", {0, 2, 3, 5, 7, 8, 10}},
        {"dorian", {0, 2, 3, 5, 7, 9, 10}},        {"phrygian", {0, 1, 3, 5, 7, 8, 10}},
        {"lydian", {0, 2, 4, 6, 7, 9, 11}},        {"mixolydian", {0, 2, 4, 5, 7, 9, 10}},
        {"harmonicMinor", {0, 2, 3, 5, 7, 8, 11}}, {"majorPentatonic", {0, 2, 4, 7, 9}},
        {"minorPentatonic", {0, 3, 5, 7, 10}},
    };
    return scales;
}

// Pitch class of "C", "F#", "Bb"...; -1 when it is not one. `used` gets the characters read.
int PitchClass(const std::string& s, size_t& used) {
    // Semitones above C, indexed by letter from A. Adding 12 before the remainder keeps a
    // flattened C from going negative: "Cb" is 0 - 1 = -1 and becomes 11.
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.empty() || s[0] < 'A' || s[0] > 'G') return -1;
    int pc = base[s[0] - 'A'];
    used = 1;
    if (s.size() > 1 && (s[1] == '#' || s[1] == 'b')) {
        pc += s[1] == '#' ? 1 : -1;
        used = 2;
    }
    return (pc + 12) % 12;
}

struct Pitch {
    bool degree = false;
    int value = 0;  // midi note, or a 1-based scale degree
};
struct Step {
    // Hold lengthens the note before it and makes none of its own. Rest is the default, so a
    // vector of fresh steps is silence.
    enum Kind { Rest, Hold, Hit } kind = Rest;
    std::vector<Pitch> pitches;
    double velocity = 0.8;
};

bool ParsePitch(const std::string& part, Pitch& out) {
    if (part.empty()) return false;
    // A leading digit means a scale degree. At most two digits are taken, which keeps stoi from
    // overflowing, and 0 is refused because degrees count from 1.
    if (std::isdigit(static_cast<unsigned char>(part[0]))) {
        if (part.size() > 2 || !std::all_of(part.begin(), part.end(), ::isdigit)) return false;
        out = {true, std::stoi(part)};
        return out.value >= 1;
    }
    size_t used = 0;
    int pc = PitchClass(part, used);
    // A letter without an octave digit is not a pitch, so "C" or "F#" alone fails here.
    if (pc < 0 || used >= part.size()) return false;
    std::string oct = part.substr(used);
    if (oct.size() != 1 || !std::isdigit(static_cast<unsigned char>(oct[0]))) return false;
    // Octave 4 starts at 12 * (4 + 1) = 60, so "C4" gives 60 and "A4" gives 60 + 9 = 69.
    out = {false, 12 * (oct[0] - '0' + 1) + pc};
    // B#3 and Cb4 name the same key as C4 and B3: keep the octave of the letter.
    if (part[0] == 'B' && used == 2 && part[1] == '#') out.value += 12;
    if (part[0] == 'C' && used == 2 && part[1] == 'b') out.value -= 12;
    return true;
}

// Splits the text at white space into one step per token. Bar lines are only for the reader: they
// are skipped without checking that they stand at a bar boundary.
std::vector<Step> ParsePattern(const SynthJson& j, int stepsPerBar) {
    std::istringstream in(j.String());
    std::vector<Step> steps;
    std::string tok;
    // True after a hit or a hold, false at the start and after a rest. A pattern therefore can't
    // begin with "_", and Parse relies on this when it extends the last note.
    bool holdable = false;
    while (in >> tok) {
        if (tok == "|") continue;
        Step s;
        if (tok == ".") {
            holdable = false;
        } else if (tok == "_") {
            if (!holdable)
                j.Fail("\"_\" holds a note, but step " + std::to_string(steps.size() + 1) + " follows none");
            s.kind = Step::Hold;
        } else {
            s.kind = Step::Hit;
            std::string body = tok;
            // The size test leaves a lone "!" as it is, so it fails below as a bad note rather
            // than becoming an empty one.
            if (body.size() > 1 && body.back() == '!') {
                s.velocity = 1.0;
                body.pop_back();
            }
            if (body == "x" || body == "X") {
                if (body == "X") s.velocity = 1.0;
                s.pitches.push_back({true, 1});
            } else {
                size_t from = 0;
                // Using <= lets a trailing '+' produce one more, empty part, which ParsePitch
                // refuses: "1+" fails, while "1+3" ends with `from` at 4, past its size of 3.
                while (from <= body.size()) {
                    size_t plus = body.find('+', from);
                    if (plus == std::string::npos) plus = body.size();
                    Pitch p;
                    if (!ParsePitch(body.substr(from, plus - from), p))
                        j.Fail("step " + std::to_string(steps.size() + 1) + ": \"" + tok +
                               "\" is not a note (C4, F#3, Bb2), a scale degree (1..99), a chord (1+3+5), x, "
                               ". or _");
                    s.pitches.push_back(p);
                    from = plus + 1;
                }
            }
            holdable = true;
        }
        steps.push_back(std::move(s));
    }
    // Refusing an empty pattern also keeps the track length in Parse above zero, where it is used
    // as a divisor.
    if (steps.empty() || steps.size() % static_cast<size_t>(stepsPerBar) != 0)
        j.Fail("has " + std::to_string(steps.size()) + " steps; expected whole bars of " +
               std::to_string(stepsPerBar));
    return steps;
}

// dst += g * src, unrolled so the compiler turns it into vector code at -O2.
void AddInto(float* __restrict dst, const float* __restrict src, size_t n, float g) {
    // Both pointers are declared __restrict, so source and destination must not overlap.
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (size_t k = 0; k < 8; ++k) dst[i + k] += g * src[i + k];
    for (; i < n; ++i) dst[i] += g * src[i];
}

using CacheKey = std::tuple<int, int, double>;  // note, steps held, velocity
}  // namespace

MusicSequencer MusicSequencer::Parse(const SynthJson& j) {
    j.ExpectObject(
        {"tempo", "beatsPerBar", "stepsPerBeat", "bars", "key", "scale", "sampleRate", "peak", "tracks"});
    MusicSequencer m;
    m.tempo_ = j["tempo"].Number(30, 300);
    m.beatsPerBar_ = j.Integer("beatsPerBar", 1, 16, 4);
    m.stepsPerBeat_ = j.Integer("stepsPerBeat", 1, 8, 4);
    m.bars_ = j["bars"].Integer(1, 256);
    m.sampleRate_ = j.Integer("sampleRate", 8000, 48000, 22050);
    m.peak_ = j.Number("peak", 0.01, 1, m.peak_);
    // Checked before any pattern is expanded, so the limit bounds the size of the buffers Render
    // allocates.
    if (m.Length() > 90) j["bars"].Fail("the loop lasts " + std::to_string(m.Length()) + " s; at most 90 s");

    std::string keyName = j.String("key", "C");
    size_t used = 0;
    int key = PitchClass(keyName, used);
    if (key < 0 || used != keyName.size()) j["key"].Fail("expected a key such as C, F# or Bb");
    std::string scaleName = j.String("scale", "minor");
    const Scale* scale = nullptr;
    for (const Scale& s : Scales())
        if (scaleName == s.name) scale = &s;
    if (!scale) {
        std::string names;
        for (const Scale& s : Scales()) names += std::string(names.empty() ? "" : ", ") + s.name;
        j["scale"].Fail("expected one of " + names);
    }
    const int stepsPerBar = m.beatsPerBar_ * m.stepsPerBeat_;
    const long total = m.TotalSteps();

    SynthJson tracks = j["tracks"];
    if (!tracks.IsArray() || tracks.Size() == 0 || tracks.Size() > 16)
        tracks.Fail("expected a list of 1 to 16 tracks");
    for (size_t ti = 0; ti < tracks.Size(); ++ti) {
        SynthJson tj = tracks.At(ti);
        tj.ExpectObject({"instrument", "gain", "octave", "pattern", "patterns", "order", "legato", "echo"});
        Track t;
        SynthJson inst = tj["instrument"];
        t.file = inst.File();
        t.path = inst.Path();
        if (inst.IsObject())
            t.own = std::make_shared<const SynthPatch>(SynthPatch::Parse(inst, true));
        else
            t.instrument = inst.String();
        // Null for a named instrument until Resolve. An inline patch lives on the heap and is
        // owned by `own`, so this pointer stays valid when the track is moved into the list.
        t.patch = t.own.get();
        t.gain = tj.Number("gain", 0, 4, 1);
        t.legato = tj.Number("legato", 0.05, 1, t.legato);
        int octave = tj.Integer("octave", 0, 8, 3);
        if (tj.Has("echo")) {
            SynthJson e = tj["echo"];
            e.ExpectObject({"beats", "feedback", "mix"});
            t.echoBeats = e["beats"].Number(0.05, 8);
            t.echoFeedback = e.Number("feedback", 0, 0.9, 0.35);
            t.echoMix = e.Number("mix", 0, 1, 0.3);
        }

        // The order: pattern names, each optionally shifted along the scale ("A+3", "B-2").
        std::map<std::string, std::vector<Step>> patterns;
        std::vector<std::pair<std::string, int>> order;
        SynthJson orderAt = tj;
        // Equal answers mean that both keys are given or neither is; exactly one is wanted.
        if (tj.Has("pattern") == tj.Has("patterns"))
            tj.Fail("expected either \"pattern\" or \"patterns\" with \"order\"");
        if (tj.Has("pattern")) {
            if (tj.Has("order")) tj["order"].Fail("\"order\" goes with \"patterns\"");
            patterns[""] = ParsePattern(tj["pattern"], stepsPerBar);
            order.push_back({"", 0});
        } else {
            SynthJson pj = tj["patterns"];
            if (!pj.IsObject() || pj.Size() == 0) pj.Fail("expected an object of named patterns");
            // The names are limited to these characters so that '+', '-' and "." keep their
            // special meaning in the order.
            for (auto it = pj.Value().begin(); it != pj.Value().end(); ++it) {
                const std::string& name = it.key();
                if (name.empty() || !std::all_of(name.begin(), name.end(),
                                                 [](unsigned char c) { return std::isalnum(c) || c == '_'; }))
                    pj[name.c_str()].Fail("a pattern name is letters, digits and '_'");
                patterns[name] = ParsePattern(pj[name.c_str()], stepsPerBar);
            }
            // "." in the order is a bar of silence.
            patterns["."] = std::vector<Step>(static_cast<size_t>(stepsPerBar));
            orderAt = tj["order"];
            std::istringstream in(orderAt.String());
            std::string tok;
            while (in >> tok) {
                if (tok == ".") {
                    order.push_back({tok, 0});
                    continue;
                }
                // The search starts at the second character, so a name is at least one character
                // long. "A-2" gives the name "A" and a shift of -2; without a sign, substr takes
                // the whole token.
                size_t sign = tok.find_first_of("+-", 1);
                std::string name = tok.substr(0, sign);
                int shift = 0;
                if (sign != std::string::npos) {
                    std::string num = tok.substr(sign + 1);
                    if (num.empty() || num.size() > 2 || !std::all_of(num.begin(), num.end(), ::isdigit))
                        orderAt.Fail("\"" + tok +
                                     "\": expected a pattern name, optionally shifted as in A+3 or A-2");
                    shift = std::stoi(num) * (tok[sign] == '-' ? -1 : 1);
                }
                // Checked here because the loops below use operator[], which would quietly add an
                // empty pattern for an unknown name.
                if (!patterns.count(name)) orderAt.Fail("no pattern named \"" + name + "\"");
                order.push_back({name, shift});
            }
            if (order.empty()) orderAt.Fail("expected pattern names");
        }

        // The order has to fill the loop a whole number of times. With 8 bars of 16 steps the
        // total is 128; an order of 2 bars has 32 steps and is played 4 times, while 3 bars would
        // be refused.
        long trackSteps = 0;
        for (auto& [name, shift] : order) trackSteps += static_cast<long>(patterns[name].size());
        if (total % trackSteps != 0)
            orderAt.Fail("the track lasts " + std::to_string(trackSteps / stepsPerBar) +
                         " bars, which does not divide " + std::to_string(m.bars_) + " bars");

        const auto& intervals = scale->steps;
        const int len = static_cast<int>(intervals.size());
        // A written note keeps its pitch; only degrees follow the key, octave and shift. The
        // octave is divided rounding down, so that shifts below degree 1 work: in C minor at
        // octave 3, degree 1 shifted by -1 has idx -1, oct -1 and interval 10, giving 48 + 10 - 12
        // = 46. Degree 9 unshifted has idx 8, oct 1 and interval 2, giving 48 + 2 + 12 = 62.
        auto midiOf = [&](const Pitch& p, int shift) {
            if (!p.degree) return p.value;
            int idx = p.value - 1 + shift;
            int oct = idx >= 0 ? idx / len : -((-idx + len - 1) / len);
            return 12 * (octave + 1) + key + intervals[static_cast<size_t>(idx - oct * len)] + 12 * oct;
        };
        for (long rep = 0; rep < total / trackSteps; ++rep) {
            long at = rep * trackSteps;
            for (auto& [name, shift] : order) {
                for (const Step& s : patterns[name]) {
                    if (s.kind == Step::Hit) {
                        Note n;
                        n.step = at;
                        n.velocity = s.velocity;
                        for (const Pitch& p : s.pitches) {
                            int midi = midiOf(p, shift);
                            if (midi < 12 || midi > 120) orderAt.Fail("a note falls outside C0..C9");
                            n.midi.push_back(midi);
                        }
                        t.notes.push_back(std::move(n));
                    } else if (s.kind == Step::Hold) {
                        // The last note is the one being held, because ParsePattern accepts a hold
                        // only after a hit or another hold of the same pattern.
                        t.notes.back().steps++;
                    }
                    ++at;
                }
            }
        }
        m.tracks_.push_back(std::move(t));
    }
    return m;
}

void MusicSequencer::Resolve(const std::function<const SynthPatch*(const std::string&)>& find) {
    for (Track& t : tracks_) {
        if (t.own) continue;
        t.patch = find(t.instrument);
        if (!t.patch) {
            // The JSON is no longer at hand, so an empty value with the remembered file and path
            // serves just to raise the error at the right place.
            nlohmann::json none;
            SynthJson(t.file, none, t.path).Fail("no instrument named \"" + t.instrument + "\"");
        }
    }
}

size_t MusicSequencer::FrameCount() const {
    // Must stay the same calculation as the buffer length in Render. At 120 beats a minute, 128
    // steps of 0.125 s at 22050 Hz give 352800 samples.
    return static_cast<size_t>(std::llround(TotalSteps() * StepSeconds() * sampleRate_));
}

std::vector<float> MusicSequencer::Render(uint32_t seed, const std::atomic<bool>* cancel) const {
    const double sr = sampleRate_;
    const double stepSec = StepSeconds();
    const size_t n = static_cast<size_t>(std::llround(TotalSteps() * stepSec * sr));
    std::vector<float> mix(n, 0.0f), buf(n), dry;
    if (n == 0) return mix;

    for (size_t ti = 0; ti < tracks_.size(); ++ti) {
        const Track& t = tracks_[ti];
        // A named instrument that was never resolved leaves its track silent.
        if (!t.patch) continue;
        std::fill(buf.begin(), buf.end(), 0.0f);
        // Each track gets its own seed, and counting from 1 makes the first one differ from the
        // plain seed too.
        uint32_t trackSeed = seed ^ (static_cast<uint32_t>(ti + 1) * 0x9E3779B1u);
        // Patterns repeat, so most notes are copies of one already rendered; chords share
        // their notes with each other too.
        std::map<CacheKey, std::vector<float>> cache;
        for (const Note& note : t.notes) {
            // Looked at once per note, so a cancel takes effect after the note in progress.
            // Relaxed order is enough because the flag guards no other data.
            if (cancel && cancel->load(std::memory_order_relaxed)) return {};
            // Computed from the step number each time, so rounding errors do not add up along the
            // loop.
            size_t at = static_cast<size_t>(std::llround(note.step * stepSec * sr)) % n;
            for (int midi : note.midi) {
                // Patch, seed and legato are not part of the key. They are fixed within a track,
                // which is why the cache must not outlive it.
                CacheKey key{midi, note.steps, note.velocity};
                auto it = cache.find(key);
                if (it == cache.end()) {
                    // All steps but the last are held in full. With steps of 0.125 s and a legato
                    // of 0.8, one step gives 0.1 s and three give 0.35 s.
                    double gate = (note.steps - 1 + t.legato) * stepSec;
                    double hz = 440.0 * std::exp2((midi - 69) / 12.0);
                    it = cache.emplace(key, t.patch->Render(sampleRate_, hz, gate, note.velocity, trackSeed))
                             .first;
                }
                // Added round the loop: a tail past the end lands on the start.
                const std::vector<float>& s = it->second;
                size_t pos = at;
                // A sound longer than the loop goes round several times. With n = 1000, a start at
                // 900 and 250 samples, 100 go to the end and 150 to the start.
                for (size_t i = 0; i < s.size();) {
                    size_t run = std::min(s.size() - i, n - pos);
                    AddInto(buf.data() + pos, s.data() + i, run, 1.0f);
                    i += run;
                    pos = 0;
                }
            }
        }
        if (t.echoBeats > 0 && t.echoMix > 0) {
            // Every tap reads this copy; reading `buf` would echo the earlier taps again and break
            // AddInto's rule against overlap.
            dry = buf;
            size_t delay = static_cast<size_t>(std::llround(t.echoBeats * 60.0 / tempo_ * sr)) % n;
            double level = t.echoMix;
            size_t shift = 0;
            // A mix of 0.3 with a feedback of 0.35 gives 0.3, 0.105, 0.037 and so on, and stops
            // after six taps. The cap of 32 ends slow fades. A delay of whole loops is 0 after the
            // remainder and adds no echo.
            for (int tap = 0; tap < 32 && level > 0.001 && delay > 0; ++tap) {
                shift = (shift + delay) % n;
                float g = static_cast<float>(level);
                // buf[i] += g * dry[i - shift] round the loop, as two straight runs.
                AddInto(buf.data(), dry.data() + n - shift, shift, g);
                AddInto(buf.data() + shift, dry.data(), n - shift, g);
                level *= t.echoFeedback;
            }
        }
        // Applied after the echo, so the echoes follow the track's gain.
        float g = static_cast<float>(t.gain);
        AddInto(mix.data(), buf.data(), n, g);
    }

    // Scales the loudest sample to the peak: a top of 1.4 with a peak of 0.7 halves everything.
    // Track gains therefore set only the balance between tracks. Silence is left alone, which
    // avoids dividing by zero.
    float top = 0;
    for (float s : mix) top = std::max(top, std::abs(s));
    if (top > 0) {
        float k = static_cast<float>(peak_) / top;
        for (float& s : mix) s = std::clamp(s * k, -1.0f, 1.0f);
    }
    return mix;
}

}  // namespace hd
