// Component: something attached to a scene object. Scripts (game behaviour) and the platform's
// own parts (colliders, agents, audio sources...) are components. Hooks are called by the frame.
#pragma once
#include "platform/core/BlockStore.h"
#include "platform/core/Ref.h"

#include <atomic>
#include <cstdint>

#include <string>

namespace platform {

class SceneObject;
class Transform;
class World;
class Gui;
class Collider;
struct TypeInfo;

// What a contact hook is told: the other collider and its object.
struct Contact {
    Collider* other = nullptr;
    SceneObject* otherObject = nullptr;
};

class Component : public Object {
public:
    ~Component() override = default;

    // Components come from the block store, side by side in the order they are made (see
    // BlockStore.h); the virtual destructor hands the delete the size of the whole component.
    static void* operator new(size_t bytes) { return blocks::take(bytes); }
    static void operator delete(void* block, size_t bytes) noexcept { blocks::give(block, bytes); }

    SceneObject& object() const { return *owner_; }
    Transform& transform() const;
    World& world() const;
    const TypeInfo* type() const { return type_; }
    const std::string& typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool isActiveAndEnabledNow() const { return enabled_ && ownerActive_; } // the same, from its own flags
    // start() has run (the GUI pass only calls scripts that have started).
    bool started() const { return started_; }

    // Lifecycle and frame hooks; the defaults do nothing.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onGui(Gui&) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Physics and visibility hooks.
    virtual void onCollisionEnter(const Contact&) {}
    virtual void onTriggerEnter(const Contact&) {}
    virtual void onTriggerExit(const Contact&) {}
    virtual void onBecameVisible() {}
    virtual void onBecameInvisible() {}

    // Position of this component's GUI pass: lower depth is drawn on top and sees taps first.
    int guiDepth = 0;

    // Components attached to objects so far, in this process. With Object::deaths() it tells
    // a script that asks an object the same question about its components every frame
    // whether the answer can have changed.
    static uint64_t attachments() { return attachments_.load(std::memory_order_relaxed); }

private:
    friend class SceneObject;
    friend class World;
    friend class RoutineScheduler;
    // The first line (with Object's part and guiDepth) holds what the passes read of every
    // component; the world link starts the second, which a script's own fields follow, so
    // asking for the world reads no line of the object's.
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false; // onEnable ran without a matching onDisable
    bool ownerActive_ = true;     // the owner's activeInHierarchy, at hand for the frame's passes
    uint32_t firstRoutine_ = UINT32_MAX; // the scheduler's list of this component's routines
    SceneObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    uint64_t order_ = 0; // scene order
    World* world_ = nullptr; // the owner's
    static inline std::atomic<uint64_t> attachments_{0};
};

} // namespace platform
