/*
 * Simulates a particle effect on the CPU. Each update merges the preset with the explicit fields,
 * ages and moves the live particles, and then emits new ones. play and stop only set flags and
 * timers; what play starts comes out in the next update, with the settings merged in that step. A
 * particle keeps the velocity, life and size factor drawn at its birth, while gravity, colour and
 * size come from the current settings and so change for live particles too.
 */
#include "platform/render/ParticleEffect.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform {

void ParticleEffect::describe(ScriptType<ParticleEffect>& t) {
    t.field("kind", &ParticleEffect::kind)
        .field("color", &ParticleEffect::color)
        .field("endColor", &ParticleEffect::endColor)
        .field("startSize", &ParticleEffect::startSize)
        .field("endSize", &ParticleEffect::endSize)
        .field("lifetime", &ParticleEffect::lifetime)
        .field("duration", &ParticleEffect::duration)
        .field("rate", &ParticleEffect::rate)
        .field("burst", &ParticleEffect::burst)
        .field("speed", &ParticleEffect::speed)
        .field("spread", &ParticleEffect::spread)
        .field("gravity", &ParticleEffect::gravity)
        .field("loop", &ParticleEffect::loop)
        .field("additive", &ParticleEffect::additive)
        .field("texture", &ParticleEffect::texture)
        .field("playOnAwake", &ParticleEffect::playOnAwake)
        .field("destroyWithObject", &ParticleEffect::destroyWithObject)
        .field("maxParticles", &ParticleEffect::maxParticles)
        .method("Play", &ParticleEffect::play)
        .method("Stop", &ParticleEffect::stop);
}

// Resets s first, so a kind changed at run time leaves nothing of the old one behind. The empty
// kind gives plain defaults as well but returns true, which keeps mergeSettings from reporting it.
bool ParticleEffect::preset(std::string_view kind, ParticleSettings& s) {
    s = ParticleSettings{};
    // Short bursts thrown out of a hit point along the surface normal (the object's forward).
    if (kind == "blood") {
        s.color = {0.55f, 0.02f, 0.02f, 1};
        s.endColor = {0.35f, 0.0f, 0.0f, 0};
        s.startSize = 0.12f, s.endSize = 0.05f, s.lifetime = 0.6f, s.duration = 0.1f;
        s.burst = 24, s.speed = 2.5f, s.spread = 45, s.gravity = 9.8f;
    } else if (kind == "dirt") {
        s.color = {0.42f, 0.33f, 0.22f, 1};
        s.endColor = {0.35f, 0.28f, 0.2f, 0};
        s.startSize = 0.15f, s.endSize = 0.3f, s.lifetime = 0.9f, s.duration = 0.1f;
        s.burst = 20, s.speed = 3.0f, s.spread = 35, s.gravity = 9.8f;
    } else if (kind == "sparks") {
        s.color = {1.0f, 0.85f, 0.4f, 1};
        s.endColor = {1.0f, 0.4f, 0.1f, 0};
        s.startSize = 0.06f, s.endSize = 0.02f, s.lifetime = 0.35f, s.duration = 0.05f;
        s.burst = 30, s.speed = 6.0f, s.spread = 60, s.gravity = 6.0f, s.additive = true;
    } else if (kind == "concreteChips") {
        s.color = {0.62f, 0.6f, 0.56f, 1};
        s.endColor = {0.55f, 0.54f, 0.5f, 0};
        s.startSize = 0.08f, s.endSize = 0.06f, s.lifetime = 0.8f, s.duration = 0.05f;
        s.burst = 18, s.speed = 3.5f, s.spread = 45, s.gravity = 9.8f;
    } else if (kind == "muzzleFlash") {
        s.color = {1.0f, 0.9f, 0.55f, 1};
        s.endColor = {1.0f, 0.6f, 0.2f, 0};
        s.startSize = 0.35f, s.endSize = 0.15f, s.lifetime = 0.06f, s.duration = 0.02f;
        s.burst = 4, s.speed = 1.0f, s.spread = 10, s.gravity = 0, s.additive = true;
    } else if (kind == "explosion") {
        s.color = {1.0f, 0.6f, 0.2f, 1};
        s.endColor = {0.3f, 0.25f, 0.2f, 0};
        s.startSize = 1.0f, s.endSize = 3.5f, s.lifetime = 1.0f, s.duration = 0.1f;
        // A spread of 180 throws particles in all directions, and the negative gravity lets them
        // rise.
        s.burst = 40, s.speed = 5.0f, s.spread = 180, s.gravity = -0.5f, s.additive = true;
    } else if (kind == "smoke") {
        s.color = {0.5f, 0.5f, 0.5f, 0.55f};
        s.endColor = {0.6f, 0.6f, 0.6f, 0};
        s.startSize = 0.5f, s.endSize = 2.5f, s.lifetime = 3.0f, s.duration = 1.0f;
        // The one preset that streams instead of bursting. Lives run from 2.25 to 3 seconds, so at
        // 8 particles a second about 21 are alive at a time.
        s.burst = 0, s.rate = 8, s.speed = 0.8f, s.spread = 20, s.gravity = -0.4f, s.loop = true;
    } else {
        return kind.empty();
    }
    return true;
}

// Rebuilds settings_ from nothing: the preset first, then each field whose set flag is on. The
// flag is tested and not the value, so an explicit 0 still wins. Kind "blood" with burst set to 5
// throws 5 particles at the preset's speed of 2.5.
void ParticleEffect::mergeSettings() {
    if (!preset(kind, settings_) && kind != reportedKind_) {
        // Once per name: scripts may set the kind after the effect woke.
        reportedKind_ = kind;
        world().log().write("ParticleEffect: unknown kind \"" + kind + "\" on \"" + object().name() +
                            "\"; using explicit values only");
    }
    auto take = [](auto& dst, const auto& t) {
        if (t.set) dst = t.value;
    };
    take(settings_.color, color);
    take(settings_.endColor, endColor);
    take(settings_.startSize, startSize);
    take(settings_.endSize, endSize);
    take(settings_.lifetime, lifetime);
    take(settings_.duration, duration);
    take(settings_.rate, rate);
    take(settings_.burst, burst);
    take(settings_.speed, speed);
    take(settings_.spread, spread);
    take(settings_.gravity, gravity);
    take(settings_.loop, loop);
    take(settings_.additive, additive);
    // A colour given without an end colour fades it out.
    if (color.set && !endColor.set) settings_.endColor = {color.value.r, color.value.g, color.value.b, 0};
    // Keeps each particle's life above zero, because colorOf and sizeOf divide by it.
    settings_.lifetime = std::max(settings_.lifetime, 0.001f);
    settings_.duration = std::max(settings_.duration, 0.0f);
}

void ParticleEffect::awake() {
    mergeSettings();
    particles_.reserve(static_cast<size_t>(std::max(0, maxParticles)));
    if (playOnAwake) play();
}

void ParticleEffect::onEnable() {
    // The first comes right after awake, which played already.
    if (!enabledBefore_) {
        enabledBefore_ = true;
        return;
    }
    // Allows update to put the object back once more after this new use.
    destroyed_ = false;
    if (!playOnAwake) return;
    clear(); // what was left of the last play is where the effect was then
    play();
}

// Particles still alive from an earlier play stay; only the cycle and the fraction carried over by
// the rate start again.
void ParticleEffect::play() {
    emitting_ = true;
    burstDue_ = true;
    played_ = true;
    cycleTime_ = 0;
    emitCarry_ = 0;
}

void ParticleEffect::stop() { emitting_ = false; }
void ParticleEffect::clear() { particles_.clear(); }

// Whatever exceeds maxParticles is dropped and not made up later: a burst of 24 with room for 10
// gives 10. Zero or a negative n does nothing.
void ParticleEffect::emit(int n) {
    for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) spawn();
}

void ParticleEffect::spawn() {
    Random& rnd = world().random();
    const ParticleSettings& s = settings_;
    // A direction in the cone around forward, even over the cap's area.
    float cosMax = std::cos(std::clamp(s.spread, 0.0f, 180.0f) * kDeg2Rad);
    // The cosine is drawn evenly and not the angle, which would crowd the directions around the
    // axis. A spread of 60 draws from 0.5 to 1, and 180 draws from -1 to 1, the full sphere.
    float cosT = rnd.range(cosMax, 1.0f);
    float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    float phi = rnd.range(0.0f, 2 * kPi);
    const Transform& t = transform();
    Vec3 f = t.forward(), r = t.right(), u = t.up();
    Vec3 dir = f * cosT + (r * std::cos(phi) + u * std::sin(phi)) * sinT;
    Particle p;
    p.position = t.position();
    // Speed and life vary only downwards, so the settings are upper limits: "sparks" with lifetime
    // 0.35 live from about 0.26 to 0.35 seconds. The order of the random draws matters for
    // repeatable runs, as a changed order gives every particle other values.
    p.velocity = dir * (s.speed * rnd.range(0.6f, 1.0f));
    p.life = s.lifetime * rnd.range(0.75f, 1.0f);
    p.sizeFactor = rnd.range(0.8f, 1.2f);
    particles_.push_back(p);
}

void ParticleEffect::update() {
    const float dt = world().deltaTime();
    if (dt <= 0) return; // game time stopped: everything holds still
    mergeSettings();
    const ParticleSettings& s = settings_;

    // Age and move; dead ones are swapped out (order does not matter, they are sorted on drawing).
    const Vec3 g{0, -s.gravity, 0};
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // i stays where it is, because the particle moved in from the back has not been
            // stepped yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        ++i;
    }

    // Emission follows the ageing loop, so new particles end this step at age 0 and at the
    // position they were born in.
    if (emitting_) {
        if (burstDue_) {
            burstDue_ = false;
            emit(s.burst);
        }
        // The fraction is carried over, or a low rate would never emit. At rate 8 and 60 steps a
        // second each step adds 0.133; the eighth reaches 1.067, emits one particle and keeps
        // 0.067.
        emitCarry_ += s.rate * dt;
        int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        emit(n);
        cycleTime_ += dt;
        if (cycleTime_ >= s.duration) {
            if (s.loop) {
                // A looping effect with no duration just streams at its rate.
                cycleTime_ = s.duration > 0 ? cycleTime_ - s.duration : 0;
                burstDue_ = s.duration > 0;
            } else {
                emitting_ = false;
            }
        }
    }

    // played_ protects an effect that is still waiting for its first play, and destroyed_ keeps
    // the object from being put back twice.
    if (destroyWithObject && played_ && !isAlive() && !destroyed_) {
        destroyed_ = true;
        world().putBack(object());
    }
}

Color ParticleEffect::colorOf(const Particle& p) const {
    float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    const Color &a = settings_.color, &b = settings_.endColor;
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float ParticleEffect::sizeOf(const Particle& p) const {
    float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    // "smoke" grows from 0.5 to 2.5, so at half its life a particle measures 1.5 times its own
    // factor.
    return (settings_.startSize + (settings_.endSize - settings_.startSize) * t) * p.sizeFactor;
}

Bounds ParticleEffect::worldBounds() const {
    if (particles_.empty()) {
        Vec3 p = transform().position();
        return {p, p};
    }
    Bounds b{particles_[0].position, particles_[0].position};
    for (const Particle& p : particles_) {
        b.min = glm::min(b.min, p.position);
        b.max = glm::max(b.max, p.position);
    }
    // The size factor drawn in spawn reaches 1.2, so half of the largest particle is 0.6 times the
    // larger size. Raising that range means raising this number.
    float pad = std::max(settings_.startSize, settings_.endSize) * 0.6f;
    b.min -= Vec3(pad);
    b.max += Vec3(pad);
    return b;
}

} // namespace platform
