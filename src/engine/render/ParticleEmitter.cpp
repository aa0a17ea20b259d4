/*
 * Emits, moves and ages particles for one component, and works out how each looks for drawing. A
 * frame first ages the flying particles, then Advance walks the emission cycle through the frame's
 * time and hands each birth to EmitOne with the time since it happened. Shape must run before
 * EmitOne, which reads the parsed kind. Particles live in world space or in the emitter's own
 * frame, as simulateInWorld says, and StateOf brings both to world space. Particle storage is
 * recycled between emitters through a per-thread store.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/Trig.h"
#include "engine/data/LoadContext.h"
#include "engine/scene/World.h"

namespace hd {

using json = nlohmann::json;

namespace {

// Keeps a mistyped maxParticles from reserving gigabytes.
constexpr int kCapacityLimit = 100000;
// A cycle shorter than this is treated as this long, so a zero duration cannot spin forever.
constexpr double kMinCycle = 1e-3;

// The particle lists of emitters gone, by room, for the next emitters of this thread: the emitters
// of one template all want the same room, so a warm game finds it here and never allocates it.
class SpareParticleLists {
public:
    // One store per thread needs no lock. A list goes to the store of the thread that gives it up,
    // whichever thread took it.
    static SpareParticleLists& ThisThread() {
        // Never destroyed: an emitter freed during another static's destruction still finds it.
        thread_local SpareParticleLists* spares = new SpareParticleLists();
        return *spares;
    }
    // The smallest kept list with room for n, or an empty one.
    std::vector<Particle> Take(size_t n) {
        Bucket* best = nullptr;
        for (Bucket& b : buckets_)
            if (b.room >= n && !b.lists.empty() && (!best || b.room < best->room)) best = &b;
        // An empty list has no room, so the caller must still reserve. A kept list may have more
        // room than asked for.
        if (!best) return {};
        std::vector<Particle> list = std::move(best->lists.back());
        best->lists.pop_back();
        kept_ -= best->room;
        return list;
    }
    // Takes over the storage, leaving the caller's list to be reassigned or destroyed. A list with
    // no room, or one that would push the total past kMaxKept, stays with the caller and is freed
    // in the usual way; a room of 100000 is above 65536 and so is never kept.
    void Give(std::vector<Particle>& list) {
        const size_t room = list.capacity();
        if (room == 0 || kept_ + room > kMaxKept) return;
        auto it =
            std::find_if(buckets_.begin(), buckets_.end(), [&](const Bucket& b) { return b.room == room; });
        // Buckets are not removed when they run empty, so their number follows the distinct
        // capacities seen.
        if (it == buckets_.end()) it = buckets_.insert(buckets_.end(), Bucket{room, {}});
        list.clear();
        it->lists.push_back(std::move(list));
        kept_ += room;
    }

private:
    static constexpr size_t kMaxKept = 64 * 1024;  // particles, about 3.5 MB
    struct Bucket {
        size_t room;
        std::vector<std::vector<Particle>> lists;
    };
    std::vector<Bucket> buckets_;
    size_t kept_ = 0;
};

// Keys left out keep the value the burst already had.
void BurstFrom(void* v, const json& j, LoadContext& ctx, const TypeOps&) {
    auto& b = *static_cast<ParticleBurst*>(v);
    if (!j.is_object()) ctx.Fail("expected {\"time\": seconds, \"count\": n}");
    for (auto& [k, val] : j.items()) {
        LoadContext::Scope s(ctx, k);
        if (k == "time") {
            if (!val.is_number() || val.get<double>() < 0) ctx.Fail("expected seconds (0 or more)");
            b.time = val.get<float>();
        } else if (k == "count") {
            // The value is compared as long long before it is narrowed to int. A count written 3.0
            // is a float in JSON and fails the integer test.
            if (!val.is_number_integer() || val.get<long long>() < 0 || val.get<long long>() > kCapacityLimit)
                ctx.Fail("expected a particle count from 0 to " + std::to_string(kCapacityLimit));
            b.count = val.get<int>();
        } else {
            ctx.Fail("unknown key \"" + k + "\" in a burst");
        }
    }
}

void BurstCopy(void* dst, const void* src, const CopyContext&, const TypeOps&) {
    *static_cast<ParticleBurst*>(dst) = *static_cast<const ParticleBurst*>(src);
}

// Turns x and y counter-clockwise and leaves z alone. It takes the cosine and sine so that a
// caller can work them out once for many vectors.
Vec3 Rotate(Vec3 v, float c, float s) {
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace

// The list ops of a burst vector take this as their element type. plainSize stays 0, so a burst is
// copied through BurstCopy and not as plain memory.
const TypeOps& TypeOpsFor<ParticleBurst>::Get() {
    static const TypeOps ops = [] {
        TypeOps o;
        o.name = "burst";
        o.fromJson = &BurstFrom;
        o.copy = &BurstCopy;
        return o;
    }();
    return ops;
}

void ParticleEmitter::Describe(ClassBuilder<ParticleEmitter>& b) {
    using P = ParticleEmitter;
    // The strings are the keys that data uses, so renaming one breaks the templates that set it.
    b.Field("startLifetime", &P::startLifetime)
        .Field("startSize", &P::startSize)
        .Field("startColor", &P::startColor)
        .Field("endColor", &P::endColor)
        .Field("startRotation", &P::startRotation)
        .Field("startSpeed", &P::startSpeed)
        .Field("speedVariation", &P::speedVariation)
        .Field("lifetimeVariation", &P::lifetimeVariation)
        .Field("rate", &P::rate)
        .Field("emissionRateMultiplier", &P::emissionRateMultiplier)
        .Field("duration", &P::duration)
        .Field("loop", &P::loop)
        .Field("playOnAwake", &P::playOnAwake)
        .Field("shape", &P::shape)
        .Field("radius", &P::radius)
        .Field("angle", &P::angle)
        .Field("bursts", &P::bursts)
        .Field("simulateInWorld", &P::simulateInWorld)
        .Field("gravity", &P::gravity)
        .Field("maxParticles", &P::maxParticles)
        .Field("sizeOverLife", &P::sizeOverLife)
        .Field("particleShape", &P::particleShape)
        .Field("order", &P::order)
        .Field("additive", &P::additive);
    // Emit binds through the int overload, which cuts a number to whole: 2.9 emits 2.
    b.Method("Play", &P::Play).Method("Stop", &P::Stop).Method("Clear", &P::Clear).Method("Emit", &P::Emit);
}

// Does nothing while already playing, so repeated calls don't restart the cycle. After a stop or a
// finished cycle it begins again from time 0.
void ParticleEmitter::Play() {
    if (playing_) return;
    playing_ = true;
    cycleTime_ = 0;
    rateDebt_ = 0;
}

// Ends emission only; particles in flight live out their time.
void ParticleEmitter::Stop() {
    playing_ = false;
}

void ParticleEmitter::Clear() {
    particles_.clear();
}

// Works whether or not the emitter is playing. The particles are born now, with no time to catch
// up, and those beyond maxParticles are dropped in EmitOne.
void ParticleEmitter::Emit(int count) {
    if (count <= 0 || !HasWorld() || !Simulated()) return;
    Reserve();
    Shape();
    Vec3 at = Position();
    for (int i = 0; i < count; ++i) EmitOne(at, 0);
}

ParticleEmitter::~ParticleEmitter() {
    SpareParticleLists::ThisThread().Give(particles_);
}

void ParticleEmitter::OnCreate() {
    if (Simulated()) Reserve();
}

void ParticleEmitter::OnEnable() {
    // Forgets the old position, so an emitter moved while disabled doesn't spread its first
    // particles along the jump.
    hasLastPosition_ = false;
    if (playOnAwake) Play();
}

void ParticleEmitter::OnDisable() {
    Stop();
    Clear();
}

void ParticleEmitter::OnFrame() {
    float dt = Time().delta;
    // Also keeps Advance from dividing by a zero dt.
    if (!(dt > 0)) return;
    if (!Simulated()) {
        // With no drawing the particles go, but playing_ and the cycle time stay as they were.
        particles_.clear();
        return;
    }
    Reserve();
    Shape();
    // Old particles move before new ones are added: EmitOne already advances a newborn to the end
    // of the frame, and simulating it here too would count that time twice.
    Simulate(dt);
    Vec3 here = Position();
    Vec3 from = hasLastPosition_ ? lastPosition_ : here;
    if (playing_) Advance(dt, from, here);
    lastPosition_ = here;
    hasLastPosition_ = true;
}

// Grows the room to maxParticles and never shrinks it. Raised from 100 to 300, it gets a list for
// 300, copies the flying particles over and gives the old list back. The copy must come first,
// since Give empties what it keeps.
void ParticleEmitter::Reserve() {
    auto cap = static_cast<size_t>(std::clamp(maxParticles, 0, kCapacityLimit));
    if (particles_.capacity() >= cap) return;
    std::vector<Particle> room = SpareParticleLists::ThisThread().Take(cap);
    room.reserve(cap);
    room.insert(room.end(), particles_.begin(),
                particles_.end());  // a raised maxParticles keeps the flying ones
    SpareParticleLists::ThisThread().Give(particles_);
    particles_ = std::move(room);
}

ParticleEmitter::ShapeKind ParticleEmitter::Shape() {
    // Parsed again only when the string changes; shapeParsed_ forces the first parse. The warning
    // below is given once per emitter, even if another unknown name follows.
    if (shapeParsed_ && shape == shapeSeen_) return shapeKind_;
    shapeParsed_ = true;
    shapeSeen_ = shape;
    if (shape == "point") return shapeKind_ = ShapeKind::Point;
    if (shape == "circle") return shapeKind_ = ShapeKind::Circle;
    if (shape == "cone") return shapeKind_ = ShapeKind::Cone;
    if (!warnedShape_) {
        warnedShape_ = true;
        Log("ParticleEmitter: unknown shape \"" + shape + "\" on " + Owner().Path() +
            ", emitting from a point");
    }
    return shapeKind_ = ShapeKind::Point;
}

bool ParticleEmitter::Simulated() const {
    return simulatedUndrawn_ || GetWorld().IsDrawing();
}

// Gathers what StateOf needs from the transform, so the trigonometry is done once for a whole set
// of particles. The object's scale plays no part.
ParticleEmitter::Frame ParticleEmitter::CurrentFrame() const {
    Frame f;
    f.local = !simulateInWorld;
    f.origin = Tf().Position();
    float r = Tf().Rotation() * kDeg2Rad;
    f.cos = hd::Cos(r);
    f.sin = hd::Sin(r);
    return f;
}

ParticleState ParticleEmitter::StateOf(const Particle& p, const Frame& fr) const {
    float t = p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1.0f;
    // Goes from 1 at birth to end at death. With sizeOverLife 0.5, a particle of size 2 at half
    // its life has factor 0.75 and size 1.5. endColor is likewise a multiplier, not a target: red
    // 0.8 with endColor red 0.5 ends at 0.4.
    auto mix = [t](float end) { return 1 + (end - 1) * t; };
    ParticleState s;
    s.position = fr.local ? fr.origin + Rotate(p.position, fr.cos, fr.sin) : p.position;
    s.size = p.size * mix(sizeOverLife);
    s.rotation = p.rotation;
    s.color = {p.color.r * mix(endColor.r), p.color.g * mix(endColor.g), p.color.b * mix(endColor.b),
               p.color.a * mix(endColor.a)};
    return s;
}

ParticleState ParticleEmitter::StateAt(int i) const {
    // An index out of range gives a default state.
    if (i < 0 || i >= ParticleCount()) return {};
    return StateOf(particles_[static_cast<size_t>(i)], CurrentFrame());
}

void ParticleEmitter::Simulate(float dt) {
    if (particles_.empty()) return;
    Vec3 g{gravity.x, gravity.y, 0};
    if (!simulateInWorld) {
        // Gravity pulls in world space; local particles feel it turned into the emitter's frame.
        float r = -Tf().Rotation() * kDeg2Rad;
        // For an emitter turned 90 degrees, gravity (0, -10) becomes (-10, 0) here, which points
        // down again once StateOf turns it back.
        g = Rotate(g, hd::Cos(r), hd::Sin(r));
    }
    // Survivors are packed to the front in their old order; shrinking the list keeps its room.
    size_t w = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        particles_[w++] = p;
    }
    particles_.resize(w);
}

void ParticleEmitter::Advance(float dt, Vec3 from, Vec3 to) {
    double cycle = std::max(static_cast<double>(duration), kMinCycle);
    double emitRate = std::max(0.0, static_cast<double>(rate) * emissionRateMultiplier);
    double remaining = dt;
    // Where the emitter was a given time before the end of this frame (world simulation only
    // needs it: particles emitted between frames spread along the path instead of clumping).
    auto at = [&](double back) { return from + (to - from) * static_cast<float>(1.0 - back / dt); };
    // Each turn covers the frame up to the end of the cycle at most. With duration 1, cycle time
    // 0.95 and dt 0.1, the first turn takes 0.05 and wraps, and the second takes the other 0.05.
    // The guard bounds the work: at the shortest cycle, 1000 turns cover about one second, and the
    // rest of a longer frame is dropped.
    for (int guard = 0; remaining > 0 && playing_ && guard < 1000; ++guard) {
        double seg = std::min(remaining, cycle - cycleTime_);
        // Negative when duration was shortened below the current cycle time; the cycle then ends
        // at once.
        if (seg < 0) seg = 0;
        double start = cycleTime_, end = cycleTime_ + seg;
        // Bursts fall in [start, end): segments tile the cycle, so each fires once per cycle.
        for (const ParticleBurst& b : bursts) {
            if (b.time < start || b.time >= end) continue;
            // Time from the burst to the end of the frame. In the example above, a burst at 0.98
            // has back = 0.1 - 0.03 = 0.07. A burst at or past the cycle's length does not fire.
            double back = remaining - (b.time - start);
            Vec3 p = at(back);
            for (int k = 0; k < b.count; ++k) EmitOne(p, static_cast<float>(back));
        }
        // Fractions carry over: rate 25 over 0.1 s gives 2.5, so 2 are born and 0.5 waits; the
        // next 0.1 s makes 3. The small addition lets a sum that rounding left just under 3 count
        // as 3, and max then stops the debt going negative.
        rateDebt_ += emitRate * seg;
        auto n = static_cast<long long>(std::floor(rateDebt_ + 1e-6));
        if (n > 0) {
            rateDebt_ = std::max(0.0, rateDebt_ - static_cast<double>(n));
            for (long long k = 0; k < n; ++k) {
                // Births are spaced evenly, the last at the segment's end: two over a whole frame
                // of 0.1 get back 0.05 and 0.
                double back = remaining - seg * static_cast<double>(k + 1) / static_cast<double>(n);
                EmitOne(at(back), static_cast<float>(std::max(0.0, back)));
            }
        }
        remaining -= seg;
        cycleTime_ = end;
        if (cycleTime_ >= cycle - 1e-9) {
            if (loop)
                cycleTime_ = 0;
            else
                playing_ = false;
        }
    }
}

// Adds one particle born back seconds before the end of the frame. The position at counts only in
// world simulation; a local particle starts from its offset alone.
void ParticleEmitter::EmitOne(Vec3 at, float back) {
    // Read now, not cached: the game switches effects by writing these at run time.
    float life = startLifetime;
    float size = startSize;
    if (!(life > 0) || !(size > 0)) return;
    // Checked against maxParticles itself, since the list may have more room than that.
    if (particles_.size() >= static_cast<size_t>(std::clamp(maxParticles, 0, kCapacityLimit))) return;
    Random& rng = GetWorld().CosmeticRng();
    // Variation only shortens: life 2 with variation 0.25 falls between 1.5 and 2. Speed below
    // works the same way.
    if (lifetimeVariation > 0) life *= 1 - Clamp01(lifetimeVariation) * rng.RandomFloat(0, 1);
    if (!(back < life)) return;  // already gone before the frame ends

    Vec3 offset{}, dir{};
    switch (shapeKind_) {  // parsed once per frame, not per particle
        case ShapeKind::Point: {
            float a = rng.RandomFloat(0, 2 * kPi);
            dir = {hd::Cos(a), hd::Sin(a), 0};
            break;
        }
        case ShapeKind::Circle: {
            float a = rng.RandomFloat(0, 2 * kPi);
            // The square root spreads births evenly over the disc. A draw of 0.25 gives half the
            // radius, which encloses a quarter of the area; without the root they would crowd the
            // centre.
            float r = std::max(radius, 0.0f) * std::sqrt(rng.RandomFloat(0, 1));
            dir = {hd::Cos(a), hd::Sin(a), 0};
            offset = dir * r;
            break;
        }
        case ShapeKind::Cone: {
            // Across the base from left to right, the direction fans from -angle to +angle.
            float u = rng.RandomFloat(-1, 1);
            float a = u * angle * kDeg2Rad;
            offset = {u * radius, 0, 0};
            // Sine and cosine change places because angle 0 points up the y axis. With u 0.5 and
            // angle 30, the particle starts half a radius to the right and leans 15 degrees that
            // way.
            dir = {hd::Sin(a), hd::Cos(a), 0};
            break;
        }
    }
    float speed = startSpeed;
    if (speedVariation > 0) speed *= 1 - Clamp01(speedVariation) * rng.RandomFloat(0, 1);

    Particle p;
    if (simulateInWorld) {
        float r = Tf().Rotation() * kDeg2Rad;
        float c = hd::Cos(r), s = hd::Sin(r);
        p.position = at + Rotate(offset, c, s);
        p.velocity = Rotate(dir, c, s) * speed;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    // Catches up in a straight line; gravity acts from the next Simulate on.
    p.position += p.velocity * back;
    p.age = back;
    p.lifetime = life;
    p.size = size;
    p.rotation = -startRotation * kDeg2Rad;
    p.color = startColor;
    particles_.push_back(p);
    ++emitted_;
}

}  // namespace hd
