// Particles step in game time with no GL at all.
#include "RenderFixture.h"
#include "platform/render/ParticleEffect.h"

namespace platform::testing {
namespace {

// Steps particle effects through the world at 60 frames a second and checks how many particles
// live, how they age and what becomes of their object. Each test adds an effect, may override its
// fields, and then runs frames, since bursts and ageing happen as the world steps. Time is
// therefore counted in frames: 60 make one second at time scale 1.
class ParticleEffectTest : public RenderFixture {
protected:
    // The kind is set after the component has been added, and some tests set more fields on the
    // returned effect. That works as long as they do so before the first frames() call.
    ParticleEffect& addEffect(const std::string& kind, Vec3 pos = {0, 0, 5}) {
        SceneObject& o = world->createObject(kind.empty() ? "Effect" : kind);
        o.transform().setPosition(pos);
        auto& e = o.addComponent<ParticleEffect>();
        e.kind = kind;
        return e;
    }
};

TEST_F(ParticleEffectTest, FreezesAtTimeScaleZeroAndResumes) {
    ParticleEffect& e = addEffect("smoke");
    frames(20);
    ASSERT_GT(e.particleCount(), 0u);
    // A copy, because the effect's own list is read again after the next frames.
    std::vector<Particle> before = e.particles();

    world->setTimeScale(0);
    frames(30);
    ASSERT_EQ(e.particleCount(), before.size()) << "no emission or deaths while time stands still";
    for (size_t i = 0; i < before.size(); ++i) {
        // Exact comparison, with no tolerance: a step at time scale 0 must add nothing, not even a
        // rounding error.
        EXPECT_EQ(e.particles()[i].position, before[i].position);
        EXPECT_EQ(e.particles()[i].age, before[i].age);
    }

    world->setTimeScale(1);
    frames(1);
    EXPECT_GT(e.particles()[0].age, before[0].age);
}

TEST_F(ParticleEffectTest, EveryBurstKindDiesAfterItsLifetime) {
    // The one-shot presets: a burst now, nothing left once the longest particle life is over.
    for (const char* kind : {"blood", "dirt", "sparks", "concreteChips", "muzzleFlash", "explosion"}) {
        SCOPED_TRACE(kind);
        ParticleEffect& e = addEffect(kind);
        frames(2);
        EXPECT_GT(e.particleCount(), 0u);
        EXPECT_TRUE(e.isAlive());
        const ParticleSettings& s = e.settings();
        // The last particle can be born at the end of the duration and then lives its full
        // lifetime. With 0.1 s and 0.5 s that would be 0.6 x 60 = 36 frames, and the 2 extra cover
        // the cut to a whole number and the frame in which it is removed.
        int lifeFrames = static_cast<int>((s.duration + s.lifetime) * 60.0f) + 2;
        frames(lifeFrames);
        EXPECT_EQ(e.particleCount(), 0u);
        EXPECT_FALSE(e.isAlive());
        EXPECT_TRUE(e.object().alive()) << "stays unless it is asked to go";
    }
}

TEST_F(ParticleEffectTest, DestroyWithObjectRemovesTheObjectOnceItHasPlayedOut) {
    ParticleEffect& e = addEffect("", {0, 0, 5});
    e.burst = 5;
    e.lifetime = 0.5f;
    e.duration = 0.1f;
    e.destroyWithObject = true;
    SceneObject* obj = &e.object();
    // Held apart from the object, so it can still be asked after the object is gone; obj itself
    // must not be used by then.
    auto life = obj->liveness();
    frames(20); // 0.33 s: still going
    EXPECT_TRUE(life->alive);
    frames(30); // past 0.6 s
    EXPECT_FALSE(life->alive);
    EXPECT_EQ(world->find("Effect"), nullptr);
}

TEST_F(ParticleEffectTest, AnEffectWokenAgainPlaysAfreshWhereItIsNow) {
    // A spare effect taken again: the old particles stay where they were, so they go, and the
    // burst comes again at its new place; one that played itself out goes back to the spares.
    world->templateFactory = [this](World& w, const std::string& name, Vec3 p, Quat) {
        SceneObject& o = w.createObject(name);
        o.transform().setPosition(p);
        auto& e = o.addComponent<ParticleEffect>();
        e.kind = "sparks";
        e.destroyWithObject = true;
        return &o;
    };
    SceneObject* fx = world->takeCopy("hit", {0, 0, 5}, Quat(1, 0, 0, 0));
    auto& e = *fx->getComponent<ParticleEffect>();
    frames(2);
    ASSERT_GT(e.particleCount(), 0u);
    world->putBack(*fx);
    // Getting the same object back is what keeps the reference e valid for the rest of the test.
    ASSERT_EQ(world->takeCopy("hit", {10, 0, 5}, Quat(1, 0, 0, 0)), fx);
    // Checked before any frame has run, so the old particles must already be gone when the effect
    // is taken again.
    EXPECT_EQ(e.particleCount(), 0u);
    frames(1);
    ASSERT_GT(e.particleCount(), 0u);
    for (const Particle& p : e.particles()) EXPECT_NEAR(p.position.x, 10, 1.0f);
    frames(120); // played out: back among the spares, not destroyed
    EXPECT_TRUE(fx->alive());
    EXPECT_FALSE(fx->activeSelf());
    // The same pointer once more proves that the effect returned itself to the spares, as nobody
    // called putBack this time.
    EXPECT_EQ(world->takeCopy("hit", {0, 0, 5}, Quat(1, 0, 0, 0)), fx);
}

TEST_F(ParticleEffectTest, ExplicitFieldsWinOverThePreset) {
    ParticleEffect& e = addEffect("sparks");
    e.gravity = 0.0f;
    e.speed = 1.0f;
    e.burst = 7;
    e.color = Color{0, 1, 0, 1};
    frames(2);
    const ParticleSettings& s = e.settings();
    // Exactly the burst of 7: no preset count is added, and two frames are too short for one to
    // die.
    EXPECT_EQ(e.particleCount(), 7u);
    EXPECT_EQ(s.gravity, 0.0f);
    EXPECT_TRUE(s.additive) << "untouched values still come from the preset";
    EXPECT_EQ(s.endColor, (Color{0, 1, 0, 0})) << "an explicit colour fades out on its own";
    // Gravity 0 and speed 1: every particle moves in a straight line at most 1 m/s.
    for (const Particle& p : e.particles()) EXPECT_LE(glm::length(p.velocity), 1.0f + 1e-5f);
}

TEST_F(ParticleEffectTest, LoopingSmokeKeepsGoingAndStopLetsItRunOut) {
    ParticleEffect& e = addEffect("smoke");
    frames(600); // ten seconds, several cycles
    EXPECT_TRUE(e.isEmitting());
    size_t n = e.particleCount();
    EXPECT_GT(n, 15u);
    EXPECT_LE(n, 40u) << "about rate x lifetime alive at once";
    e.stop();
    // Four seconds, long enough for the last smoke particle to die after emission has stopped.
    frames(60 * 4);
    EXPECT_EQ(e.particleCount(), 0u);
}

TEST_F(ParticleEffectTest, SameSeedSameParticles) {
    // Seeds first, then creates the effect, so that every random draw it makes follows the seed.
    // Positions are copied out before the object is destroyed, and the closing frame lets the
    // removal happen before the next run.
    auto run = [this](uint64_t seed) {
        world->random().seed(seed);
        ParticleEffect& e = addEffect("blood");
        frames(5);
        std::vector<Vec3> out;
        for (auto& p : e.particles()) out.push_back(p.position);
        world->destroy(e.object());
        frames();
        return out;
    };
    // The three runs happen strictly in this order, as each initializer is finished before the
    // next begins; they share one world and one random source.
    auto a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleEffectTest, UnknownKindIsLoggedOnce) {
    ParticleEffect& e = addEffect("glitter");
    frames(3);
    // Three frames but one line in the log: the complaint must not be repeated on each update.
    EXPECT_EQ(world->log().count("ParticleEffect: unknown kind \"glitter\""), 1u);
    EXPECT_GT(e.particleCount(), 0u) << "falls back to the plain defaults";
}

} // namespace
} // namespace platform::testing
