#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Math.h"
#include "engine/reflect/Name.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {

// A burst of 'count' particles 'time' seconds into each emission cycle. JSON {"time": 0, "count": 20}.
struct ParticleBurst {
    float time = 0;
    int count = 0;
};
template <>
struct TypeOpsFor<ParticleBurst> {
    static const TypeOps& Get();
};

// A live particle in simulation space: world space, or the emitter's space (its position and
// rotation, not its scale) when the emitter simulates locally.
struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0;      // size at emission
    float rotation = 0;  // radians, clockwise on screen
    Rgba color;          // colour at emission
};

// What a particle looks like right now, for drawing.
struct ParticleState {
    Vec3 position;       // world space
    float size = 0;      // world units
    float rotation = 0;  // radians, clockwise on screen
    Rgba color;
};

// Particle effect simulated in the frame tick with the frame delta, so effects freeze while the
// time scale is 0. Random draws come from the world's cosmetic stream and never disturb the
// gameplay stream. Every start value is read when a particle is emitted: an emitter whose start
// lifetime or start size is 0 emits nothing, which is how the game hides an effect; particles
// already flying live out their own lifetime. Sizes and speeds are world units; the object's
// scale does not apply.
class ParticleEmitter : public Component {
public:
    static constexpr int kDrawKind = 2;  // see ClassInfo::drawKind
    float startLifetime = 1.0f;          // seconds
    float startSize = 0.2f;
    Rgba startColor{1, 1, 1, 1};
    Rgba endColor{1, 1, 1, 0};  // multiplies the start colour at the end of a particle's life
    float startRotation = 0;    // degrees, turning as the object does: its own rotation aligns with it
    float startSpeed = 1.0f;
    float speedVariation = 0;     // 0..1: a particle's speed is startSpeed * (1 - speedVariation * random)
    float lifetimeVariation = 0;  // 0..1, likewise for its lifetime
    float rate = 10.0f;           // particles per second
    float emissionRateMultiplier = 1.0f;
    float duration = 5.0f;  // seconds of one emission cycle; bursts repeat every cycle when looping
    bool loop = true;
    bool playOnAwake = true;
    std::string shape = "point";         // "point" (all directions), "circle" (outward), "cone" (along up)
    float radius = 0.5f;                 // circle radius; half width of the cone's base
    float angle = 25.0f;                 // cone: degrees either side of the object's up axis
    PooledVector<ParticleBurst> bursts;  // pooled: effects are spawned all the time
    bool simulateInWorld = false;        // false: particles move with the emitter
    Vec2 gravity{0, 0};                  // world units per second squared, in world space
    int maxParticles = 200;
    float sizeOverLife = 1.0f;  // size factor at the end of life
    Name particleShape;         // vector shape drawn per particle; empty: a round dot
    int order = 0;
    bool additive = false;

    // In a world nobody draws (World::IsDrawing false: headless runs) emitters neither simulate
    // nor emit, unless a behaviour that reads their particles asks for it here.
    void SetSimulatedUndrawn(bool on) { simulatedUndrawn_ = on; }

    void Play();
    void Stop();   // stops emitting; flying particles live on
    void Clear();  // removes every flying particle
    void Emit(int count);

    bool IsPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    // Particles emitted since the component was made (runtime statistics).
    int64_t EmittedCount() const { return emitted_; }
    // Raw simulation state, see Particle.
    const std::vector<Particle>& Particles() const { return particles_; }
    ParticleState StateAt(int i) const;
    // Calls f(const ParticleState&) for each live particle, oldest first.
    template <class F>
    void ForEachParticle(F&& f) const {
        Frame fr = CurrentFrame();
        for (const Particle& p : particles_) f(StateOf(p, fr));
    }

    ~ParticleEmitter() override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

    static void Describe(ClassBuilder<ParticleEmitter>& b);

private:
    enum class ShapeKind { Point, Circle, Cone };
    // Emitter position and rotation that map simulation space to the world.
    struct Frame {
        Vec3 origin;
        float cos = 1, sin = 0;
        bool local = false;
    };
    Frame CurrentFrame() const;
    ParticleState StateOf(const Particle& p, const Frame& fr) const;
    void Reserve();
    ShapeKind Shape();  // the parsed `shape`, read again only when the text changes
    bool Simulated() const;
    void Simulate(float dt);
    void Advance(float dt, Vec3 from, Vec3 to);
    void FireBursts(double from, double to, bool inclusiveFrom, Vec3 at);
    // Emits one particle 'back' seconds before the end of the frame from 'at' (world space).
    void EmitOne(Vec3 at, float back);

    // Runtime state, never copied. Its room (maxParticles) passes on to a later emitter when this one
    // goes: effects are spawned all the time.
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool cycleFresh_ = false;  // bursts at the very start of the cycle are still due
    bool hasLastPosition_ = false;
    double cycleTime_ = 0;
    double rateDebt_ = 0;
    Vec3 lastPosition_;
    int64_t emitted_ = 0;
    bool warnedShape_ = false;
    bool simulatedUndrawn_ = false;
    std::string shapeSeen_;  // `shape` as last parsed
    ShapeKind shapeKind_ = ShapeKind::Point;
    bool shapeParsed_ = false;
};

}  // namespace hd
