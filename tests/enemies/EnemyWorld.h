// A world with physics, clips, audio (recorded, not heard) and stored settings, and builders
// for the pieces the enemy tests need: a soldier stand-in, a rifleman, a turret.
#pragma once
#include "platform/anim/Animation.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/settings/Settings.h"
#include "squad/enemies/EnemyAI.h"
#include "squad/enemies/EnemyPatrolAI.h"
#include "squad/enemies/EnemyScripts.h"
#include "squad/enemies/PatrolAndAIswitch.h"
#include "squad/enemies/RotatingRayEmitter.h"
#include "squad/enemies/TurretAI.h"
#include "squad/flow/GameControllerNew.h"
#include "squad/health/HealthScripts.h"
#include "squad/health/PlayerHealth.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace enemytest {

using namespace platform;
using namespace game;

// One simulated frame. Every step in this fixture advances the world by this amount, so a
// per-frame effect can be worked out by counting frames: 0.8 a frame over 100 frames is 80.
inline constexpr float kDt = 1.0f / 60.0f;
// gunshots() finds shots by the word "gunshot" in the recorded path, so a renamed clip must keep
// that word.
inline const char* kGunshot = "sounds/enemy_gunshot.wav";

// Holds a complete world per test. Time moves only when a test calls frames(), seconds() or
// clear(), so a builder's objects can still be adjusted before their first update.
class EnemyWorld : public ::testing::Test {
protected:
    EnemyWorld() {
        w.setContentDir(SQUAD_CONTENT_DIR);
        w.addService(physics);
        w.addService(anim);
        w.addService(audio);
        w.addService(settings);
        // The spelling matters: enemy shots stay silent with "true", "False" or no key at all.
        settings.setString("SoundOn", "True");
        // Class-wide values outlive a level; every test starts from a fresh one.
        PlayerHealthGreen::myHealth = 1000;
        PlayerHealthBrown::myHealth = 1000;
        // clear() leaves the pause and death flags, the time scale and the settings alone, so a
        // test looping over cases has to set those itself.
        GameControllerNew::isPause = false;
        GameControllerNew::heroDied = false;
        PatrolAndAIswitch::startPatrolAgain = false;
    }
    // Static because it initialises `reg`, before the other members exist.
    static Registry makeRegistry() {
        Registry r;
        registerPhysicsTypes(r);
        registerAnimTypes(r);
        registerAudioTypes(r);
        registerNavTypes(r);
        registerHealthScripts(r);
        registerEnemyScripts(r);
        return r;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            w.step(kDt);
    }
    // Destroys every object (with its routines and delayed calls) and resets the health values.
    void clear() {
        // Walks a copy, so the loop does not depend on the world's own list staying unchanged
        // while objects are destroyed.
        for (SceneObject* o : std::vector<SceneObject*>(w.objects()))
            w.destroy(*o);
        // The step comes before the resets, so whatever a script still writes to the shared values
        // during it is overwritten.
        frames(1);
        PlayerHealthGreen::myHealth = 1000;
        PlayerHealthBrown::myHealth = 1000;
        PatrolAndAIswitch::startPatrolAgain = false;
    }
    // Adding 0.5 rounds to the nearest frame: 0.6 s gives 36 frames even if the float quotient
    // lands just below 36, where plain truncation would give 35.
    void seconds(float s) { frames(static_cast<int>(s / kDt + 0.5f)); }

    template <class T> T& add(SceneObject& o) { return o.addComponent<T>(); }

    // A capsule of a standing soldier's size, feet at `pos`.
    CapsuleCollider& capsule(SceneObject& o) {
        auto& c = add<CapsuleCollider>(o);
        c.setRadius(0.4f);
        c.setHeight(2.1f);
        c.setCenter({0, 1.05f, 0});
        return c;
    }

    // `green` picks both the object name and the health script, and so which shared health value
    // enemy fire drains. PlayerHealthGreen sets its value to 1000 when it starts, so a test
    // wanting another value steps one frame first and then assigns it.
    SceneObject& soldier(Vec3 pos, bool green = true, std::string tag = "PlayerSoldier") {
        SceneObject& s = w.createObject(green ? "PlayerSolider" : "BootCampSoldier");
        s.setTag(std::move(tag));
        s.transform().setPosition(pos);
        capsule(s);
        if (green)
            add<PlayerHealthGreen>(s);
        else
            add<PlayerHealthBrown>(s);
        return s;
    }

    SceneObject& wall(Vec3 pos) {
        SceneObject& o = w.createObject("Wall");
        o.transform().setPosition(pos);
        // Wide and tall but thin along z, to stand across a line of fire that runs along z.
        o.transform().setLocalScale({4, 4, 0.5f});
        add<BoxCollider>(o);
        return o;
    }

    // A rifleman facing +z with the clips the enemy scripts name.
    SceneObject& rifleman(Vec3 pos, bool moving, SceneObject* target, const char* name = "Enemy") {
        SceneObject& e = w.createObject(name);
        e.setTag("RifleEnemy");
        e.transform().setPosition(pos);
        capsule(e);
        auto& clips = add<ClipPlayer>(e);
        // The clips last a second and have no tracks: they can be played and queried by name
        // without posing anything.
        for (const char* n :
             {"Run", "Fire_standing", "Ready", "Fire_squat", "Daying_on_belt", "Idle_a", "Idle_b"})
            clips.addClip(std::make_shared<const KeyframeClip>(KeyframeClip::fromJson(
                Json{{"name", n}, {"length", 1.0}, {"tracks", Json::array()}}, "test")));
        add<AudioSource>(e).playOnAwake = false;
        // Starts hidden, so a flash found active was switched on after building. A second
        // rifleman() call redirects `flash` to the newer enemy.
        flash = &w.createObject("Muzzle Flash", &e);
        flash->setActive(false);
        auto& ai = add<EnemyAI>(e);
        ai.target = target;
        ai.runAnim.name = "Run";
        ai.attackAnim.name = "Fire_standing";
        ai.fireReadyAnim.name = "Ready";
        ai.isMovingEnemy = moving;
        // Exactly one kind is set here; tests of both or neither change the flags afterwards.
        ai.isStaticEnemy = !moving;
        ai.muzzleFlash = flash;
        ai.gunFire.path = kGunshot;
        return e;
    }

    // Adds the patrol and the switch to a rifleman; its one patrol point is where it stands.
    SceneObject& patrolling(Vec3 pos, SceneObject* target, const char* name = "Patroller") {
        // The target is used twice: by the rifleman's own aiming script and, below, by the switch.
        SceneObject& e = rifleman(pos, true, target, name);
        SceneObject& point = w.createObject(std::string(name) + " point");
        point.transform().setPosition(pos);
        auto& agent = add<NavAgent>(e);
        auto& patrol = add<EnemyPatrolAI>(e);
        patrol.AllDestinations = {Ref<SceneObject>(point)};
        patrol.navAgent = &agent;
        patrol.StaticAnimations = {ClipRef{"Idle_a", {}}, ClipRef{"Idle_b", {}}};
        patrol.runAnim.name = "Run";
        patrol.patrolPointLeastDelay = 2;
        patrol.patrolPointMostDelay = 5;
        auto& sw = add<PatrolAndAIswitch>(e);
        sw.tagetRootObject = target;
        sw.isPatrollingEnemy = true;
        return e;
    }

    // Counts since the fixture was built, as clear() does not empty the records. A path containing
    // both words counts once.
    int gunshots() const {
        int n = 0;
        for (auto& r : audio.records())
            n += r.clip.find("gunshot") != std::string::npos || r.clip.find("burst") != std::string::npos;
        return n;
    }

    // A fresh stored-settings folder, gone after the store has saved into it.
    struct Folder {
        Folder() {
            path = ::testing::TempDir() + "enemiesXXXXXX";
            // mkdtemp replaces the six X's in place, so `path` holds the real folder name
            // afterwards.
            if (!::mkdtemp(path.data())) throw std::runtime_error("mkdtemp failed");
        }
        ~Folder() {
            std::error_code ec;
            // The error_code overload reports failure without throwing a filesystem error out of
            // the destructor.
            std::filesystem::remove_all(path, ec);
        }
        std::string path;
    };

    // Declaration order matters from here on: `w` needs `reg`, and the services need `w`.
    // Destruction runs in reverse, so `settings` goes before `folder` and the services before the
    // world.
    Registry reg = makeRegistry();
    World w{reg};
    PhysicsWorld physics{w};
    Animation anim{w, SQUAD_CONTENT_DIR};
    AudioEngine audio{w, AudioBackendKind::Null, SQUAD_CONTENT_DIR};
    Folder folder;
    Settings settings{w, folder.path};
    // Not owned, and null until the first rifleman(). After clear() it is stale until another
    // rifleman is built.
    SceneObject* flash = nullptr; // the last rifleman's muzzle flash
};

} // namespace enemytest
