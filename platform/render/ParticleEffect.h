// ParticleEffect: a burst or stream of camera-facing particles (blood, dirt, sparks, chips,
// muzzle flash, explosion, smoke). `kind` picks a preset; any field set explicitly wins over it.
// Particles live in world space and step in game time, headless too, so runs repeat exactly
// and a time scale of 0 freezes them; they are only drawn when rendering.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Registry.h"
#include "platform/render/Renderable.h"

#include <string>
#include <vector>

namespace platform {

// A tuning value that remembers whether the designer (or a script) set it, so a preset fills
// in only what was left alone.
template <class T> struct Tuned {
    T value{};
    bool set = false;
    Tuned() = default;
    Tuned(T v) : value(v), set(true) {}
    Tuned& operator=(T v) {
        value = v;
        set = true;
        return *this;
    }
    const T& get() const { return value; }
};

template <class T> struct FieldCodec<Tuned<T>> {
    static void read(const Json& j, Tuned<T>& v, LoadContext& c) {
        FieldCodec<T>::read(j, v.value, c);
        v.set = true;
    }
    static Json write(const Tuned<T>& v) { return FieldCodec<T>::write(v.value); }
};

// The values an effect runs with once its preset and explicit fields are merged.
struct ParticleSettings {
    Color color{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float startSize = 0.2f;
    float endSize = 0.2f;
    float lifetime = 1.0f;  // of one particle, seconds
    float duration = 1.0f;  // how long it emits per cycle, seconds
    float rate = 0;         // particles per second while emitting
    int burst = 10;         // particles at the start of each cycle
    float speed = 2.0f;     // metres per second
    float spread = 30.0f;   // half angle of the emission cone around forward, degrees
    float gravity = 0;      // metres per second squared, downwards (negative rises)
    bool loop = false;
    bool additive = false;  // glows (sparks, flashes) instead of covering
};

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;
    float life = 1;
    float sizeFactor = 1;
};

class ParticleEffect : public Renderable {
public:
    std::string kind; // "blood", "dirt", "sparks", "concreteChips", "muzzleFlash", "explosion", "smoke" or empty
    Tuned<Color> color, endColor;
    Tuned<float> startSize, endSize, lifetime, duration, rate, speed, spread, gravity;
    Tuned<int> burst;
    Tuned<bool> loop, additive;
    TextureRef texture;            // a soft round dot when empty
    bool playOnAwake = true;
    // Once the effect has played out, destroy its object (or put it back among its template's
    // spares, when it was taken from them).
    bool destroyWithObject = false;
    int maxParticles = 500;

    static void describe(ScriptType<ParticleEffect>& t);
    // The preset of a kind; false (and the defaults) for an unknown kind.
    static bool preset(std::string_view kind, ParticleSettings& out);

    void awake() override;
    void onEnable() override; // played on awake, and again on each waking after (a spare taken again)
    void update() override;

    void play();      // starts a new cycle (burst now, then the rate)
    void stop();      // stops emitting; live particles run out
    void clear();     // removes every particle
    void emit(int n); // n particles now
    bool isEmitting() const { return emitting_; }
    // Emitting or with particles left.
    bool isAlive() const { return emitting_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    size_t particleCount() const { return particles_.size(); }
    // Merged preset and explicit values, as of the last step.
    const ParticleSettings& settings() const { return settings_; }
    void mergeSettings();
    // Colour and size of a particle at its age.
    Color colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

    Bounds worldBounds() const override;

private:
    void spawn();
    ParticleSettings settings_;
    std::string reportedKind_;
    std::vector<Particle> particles_;
    float cycleTime_ = 0;
    float emitCarry_ = 0;
    bool emitting_ = false;
    bool burstDue_ = false;
    bool played_ = false;
    bool destroyed_ = false;
    bool enabledBefore_ = false; // onEnable after the first: play again from the start
};

} // namespace platform
