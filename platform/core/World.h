// World: one running game. Owns the scene objects in scene order, the name and tag indexes,
// the clock, input, log, random generator, delayed calls and routines, and runs the frame.
// Subsystems (physics, navigation, animation, audio, rendering, GUI, settings, host) plug in as
// services with frame hooks, so core depends on none of them.
#pragma once
#include "platform/core/Clock.h"
#include "platform/core/DelayedCalls.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectSlots.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

// A subsystem's place in the frame. Every hook is optional.
class Service {
public:
    virtual ~Service() = default;
    virtual void frameStart() {}             // after the clock and input, before start(): host messages
    virtual void beforeFixedStep() {}        // e.g. sync moved colliders
    virtual void fixedStep(float /*dt*/) {} // after the scripts' fixedUpdate
    virtual void afterUpdate() {}            // after update(), before delayed calls
    virtual void lateFrame() {}              // after lateUpdate(): clips, audio positions, visibility
    virtual void render() {}                 // window / picture modes
    virtual void guiPass() {}                // the GUI service runs onGui of every script
    virtual void endFrame() {}
    virtual void componentAdded(Component&) {}
    virtual void componentRemoved(Component&) {}
    virtual void objectActivated(SceneObject&, bool /*active*/) {}
    virtual void componentEnabled(Component&) {} // its enabled flag changed
    virtual void sceneUnloading() {}
    virtual void sceneLoaded() {}
    // The app is going to the background, where the system may end it without warning.
    virtual void enteringBackground() {}
};

// How the World loads scenes; set by the scene folder.
class SceneLoading {
public:
    virtual ~SceneLoading() = default;
    // Loads the scene (by name, or by index when name is empty). Throws LoadError.
    virtual void load(World& w, const std::string& name, int index) = 0;
    virtual std::string sceneName(int index) const = 0;
    virtual int sceneIndex(const std::string& name) const = 0;
};

struct ScreenInfo {
    int width = 1920;
    int height = 1080;
    bool landscape() const { return width >= height; }
};

class World {
public:
    explicit World(Registry& registry);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Registry& registry() { return registry_; }
    Log& log() { return log_; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    DelayedCalls& delayedCalls() { return delayed_; }
    RoutineScheduler& routines() { return routines_; }
    ScreenInfo& screen() { return screen_; }
    const ScreenInfo& screen() const { return screen_; }

    // --- objects ---
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Adds a component to an object; the World's part of SceneObject::attach.
    void componentAttached(Component& c);
    // Destroys at the end of this frame (or after `delaySeconds` of game time).
    void destroy(SceneObject& obj, float delaySeconds = 0);
    void destroy(Component& c);
    // Destroys now: onDisable and onDestroy run, routines and delayed calls end, and finds,
    // Refs and the frame's passes stop seeing the object (and its children) at once. For the few
    // cases that cannot wait for the end of the frame, such as a second copy of a single-instance
    // object. Safe from any hook, the object's own included: the storage itself is released at
    // the end of the frame, so nothing that is iterating holds a dangling pointer.
    void destroyImmediate(SceneObject& obj);
    void keepAcrossLoads(SceneObject& obj);
    // First active object of that name / tag in scene order; indexed, no scan of the scene.
    SceneObject* find(std::string_view name) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    // Every object with the tag, active or not, in scene order; no copy, for hot paths.
    const std::vector<SceneObject*>& taggedObjects(std::string_view tag) const;
    size_t countWithTag(std::string_view tag) const;
    // First active object of that name, else the first inactive one.
    SceneObject* findAny(std::string_view name) const;
    const std::vector<SceneObject*>& objects() const { return order_; }
    size_t objectCount() const { return order_.size(); }
    // Every component in scene order; the frame iterates this.
    const std::vector<Component*>& components() const { return components_; }
    // The first component of the type (or of a type derived from it) on an active object, in
    // scene order. Components are indexed by type, so this looks at that type's components only.
    Component* findFirstComponent(const TypeInfo& type) const;
    Component* findFirstComponent(std::string_view typeName) const;
    template <class T> T* findFirstComponent() const {
        const TypeInfo* t = registry_.find<T>();
        return t ? dynamic_cast<T*>(findFirstComponent(*t)) : nullptr;
    }

    // Copy of an object (with its children and components) at a position and rotation.
    // Its references to itself or its children point at the copy.
    SceneObject& copy(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
    // Copy of a template file ("soldier_green" or "template:soldier_green"); set by the scene folder.
    std::function<SceneObject*(World&, const std::string&, Vec3, Quat)> templateFactory;
    SceneObject* copyTemplate(const std::string& name, Vec3 position, Quat rotation);
    // Copies taken again and again (a round, a spark): one put back waits inactive as a spare
    // of its template, and the next take wakes it where it is wanted, so a scene that fires all
    // the time makes nothing new once it has enough of them. A spare comes back as it was left:
    // its scripts begin again in onEnable (their start ran at its first take).
    SceneObject* takeCopy(const std::string& templateName, Vec3 position, Quat rotation);
    // Back among the spares of its template (after that many seconds of game time); an object
    // that was not taken from them is destroyed. Safe from the object's own hooks; a second put
    // back changes nothing.
    void putBack(SceneObject& obj, float delaySeconds = 0);

    // --- calls by name ---
    // Each call adds one more pending call; returns false (and logs) when the operation is unknown.
    bool invoke(Component& target, std::string_view method, float delaySeconds);
    size_t cancelInvoke(Component& target, std::string_view method);
    // Runs the operation now, with the failure model around it; false when unknown.
    bool call(Component& target, std::string_view method);
    // Every component on the object that has the operation; returns how many ran.
    int sendMessage(SceneObject& obj, std::string_view method);
    void startRoutine(Component& owner, Routine r, const char* name = "routine");
    bool startRoutine(Component& owner, std::string_view name);
    // Runs `fn` as operation `op` of component `c`: a MissingReference or other exception is
    // logged with the class, operation and object, and the frame goes on.
    template <class F> void guarded(Component* c, const char* op, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            reportFailure(c, op, e);
        }
    }
    void reportFailure(const Component* c, std::string_view op, const std::exception& e);

    // --- time ---
    void setTimeScale(float s) { clock_.setTimeScale(s); }
    float timeScale() const { return clock_.timeScale(); }
    float time() const { return clock_.time(); }
    float deltaTime() const { return clock_.inFixedStep() ? clock_.fixedDeltaTime() : clock_.deltaTime(); }
    int64_t frameCount() const { return clock_.frame(); }
    // Objects whose moves a service follows (physics: those with colliders or bodies). Each
    // watched object that moves is listed once until the list is taken, so a service can
    // bring what moved up to date without looking at everything it knows.
    void watchPlacement(SceneObject& o) { ++o.transform_.placementWatchers_; }
    void unwatchPlacement(SceneObject& o) {
        if (o.transform_.placementWatchers_ > 0) --o.transform_.placementWatchers_;
    }
    bool hasMovedObjects() const { return !moved_.empty(); }

    // A service that keeps a box for each of many placements (the renderer: one per mesh
    // renderer) gives each placement a slot number of its own. It then hears of a slot when
    // its object moves, and again when a placement run has worked out the object's matrix,
    // while that is still in the cache: a pass that comes a whole crowd later reads only its
    // own boxes, not the objects. One such service per world, heard from while it is added
    // (addService and removeService see to it).
    class PlacementBoxes {
    public:
        virtual void boxMoved(uint32_t slot) = 0;
        virtual void boxPlaced(uint32_t slot, const Mat4& world) = 0;

    protected:
        ~PlacementBoxes() = default;
    };
    // Putting another in place of one, or none, takes every object's slot away.
    void setPlacementBoxes(PlacementBoxes* b);
    // Gives `o` the slot, or takes its slot away (Transform::kNoBox). The object's next move
    // is heard of only if someone reads its placement after this.
    void setBoxSlot(SceneObject& o, uint32_t slot);
    uint32_t boxSlot(const SceneObject& o) const;

    // Placements that someone had read since their last change and that a run of moves has
    // changed again: the ones likely to be read again this frame. A writer of many moves (a
    // clip player posing a model) starts a run, makes its moves, then places what is in the
    // run at once, while the model is still in the cache; readers later in the frame (the
    // visibility pass, a thousand models on) then find their matrices ready. Only moves made
    // inside a run are kept, and a run ends within the writer's own call.
    void beginPlacementRun() {
        placementRun_ = true;
        rereads_.clear();
    }
    void placeRun();
    // Swaps the list of watched objects that moved (live ones only) into `out`.
    void takeMovedObjects(std::vector<SceneObject*>& out);

    // --- frame ---
    // One frame whose real length is `unscaledSeconds`. Fractions of a microsecond are carried
    // to the next frame, so n frames of dt always add up to n * dt.
    void step(double unscaledSeconds);
    void stepMicros(Micros unscaled);

    // --- scenes ---
    void setSceneLoading(SceneLoading* s) { sceneLoading_ = s; }
    SceneLoading* sceneLoading() const { return sceneLoading_; }
    void requestLoad(const std::string& name);
    void requestLoad(int index);
    bool loadPending() const { return pendingLoad_; }
    // The scene asked for (name, or index when the name is empty) until the load happens.
    const std::string& pendingLoadName() const { return pendingName_; }
    int pendingLoadIndex() const { return pendingIndex_; }
    // Loads now (start-up and tests). Throws LoadError; the old scene stays on error.
    void loadNow(const std::string& name, int index = -1);
    const std::string& sceneName() const { return sceneName_; }
    int sceneIndex() const { return sceneIndex_; }
    void setCurrentScene(std::string name, int index) { sceneName_ = std::move(name), sceneIndex_ = index; }
    // Destroys every object not kept across loads, at once.
    void clearScene();
    // The end of the game: every object goes (with its hooks when asked, while the services
    // are still there), then the World forgets its services so they can go before it.
    void shutDown(bool runHooks = true);
    // Objects created inside a batch wake (awake / onEnable, in scene order) only when the
    // outermost batch ends: a scene load, a template copy, a copy of an object tree.
    void beginBatch() { ++batchDepth_; }
    void endBatch();
    bool inBatch() const { return batchDepth_ > 0; }
    // A scene load is a batch that tells the services the scene is there when it ends.
    void beginLoading() { beginBatch(); }
    void endLoading();
    // A load into an empty world that failed part way: everything goes before any of it woke,
    // and the world is empty again.
    void abandonLoading();
    // Values of the scene file's "settings" block (ambient light, fog, navigation...).
    const Json& sceneSettings() const { return sceneSettings_; }
    void setSceneSettings(Json j) { sceneSettings_ = std::move(j); }

    // The content folder: asset paths in fields are relative to it.
    const std::string& contentDir() const { return contentDir_; }
    void setContentDir(std::string d) { contentDir_ = std::move(d); }
    std::string contentPath(const std::string& rel) const { return contentDir_.empty() ? rel : contentDir_ + "/" + rel; }

    // --- services ---
    // Looked up by type many times a frame (every rifleman asks for the physics): each type
    // has a small number of its own, the index of its place here.
    template <class S> void addService(S& s) {
        const size_t i = serviceSlot<S>();
        if (services_.size() <= i) services_.resize(i + 1, nullptr);
        services_[i] = &s;
        serviceList_.push_back(&s);
        if constexpr (std::is_base_of_v<PlacementBoxes, S>) setPlacementBoxes(&s);
    }
    template <class S> void removeService(S& s) {
        if (const size_t i = serviceSlot<S>(); i < services_.size()) services_[i] = nullptr;
        std::erase(serviceList_, static_cast<Service*>(&s));
        if constexpr (std::is_base_of_v<PlacementBoxes, S>)
            if (boxes_ == &s) setPlacementBoxes(nullptr);
    }
    template <class S> S* findService() const {
        const size_t i = serviceSlot<S>();
        return i < services_.size() ? static_cast<S*>(services_[i]) : nullptr;
    }
    template <class S> S& service() const {
        if (auto* s = findService<S>()) return *s;
        throw MissingReference(std::string("service ") + typeid(S).name());
    }
    const std::vector<Service*>& services() const { return serviceList_; }

    // The development-editor controls (keyboard axes, Left Control fires) instead of the phone's.
    bool editorControls() const { return editorControls_; }
    void setEditorControls(bool e) { editorControls_ = e; }

    // Set by quit(): the runner ends the loop.
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }
    void cancelQuit() { quit_ = false; } // a soak's random player plays on
    // The host or window says the app goes to the background: services save what must survive.
    void enterBackground() {
        for (Service* s : serviceList_) s->enteringBackground();
    }

    // Internal: the SceneObject side of activation, naming and parenting.
    void objectRenamed(SceneObject& o, const std::string& oldName);
    void objectRetagged(SceneObject& o, const std::string& oldTag);
    bool inPlacementRun() const { return placementRun_; }
    void noteReread(Transform& t) { rereads_.push_back(&t); }
    void boxMoved(uint32_t slot) {
        if (boxes_) boxes_->boxMoved(slot);
    }
    void objectMoved(SceneObject& o) {
        if (o.transform_.placementWatchers_ && !o.transform_.movedQueued_) {
            o.transform_.movedQueued_ = true;
            moved_.push_back(&o);
        }
    }
    void activationChanged(SceneObject& o);
    void enabledChanged(Component& c) {
        passFlagsChanged(c);
        for (Service* s : serviceList_) s->componentEnabled(c);
    }
    // Brings the active flags of `o` and its subtree up to date, then tells the hooks.
    void refreshActivation(SceneObject& o);

private:
    // Looked up by string_view without building a string (long names would allocate).
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    // Objects of one name or tag in scene order. Objects destroyed this frame stay in it (not
    // live, skipped by every find) until the end of the frame takes them all out in one pass:
    // taking each out on its own would make tearing down thousands of riflemen, whose parts
    // share their names, quadratic.
    struct IndexList {
        std::vector<SceneObject*> objects;
        bool stale = false; // holds destroyed objects; listed in staleLists_
    };
    using Index = std::unordered_map<std::string, IndexList, NameHash, std::equal_to<>>;
    static void indexAdd(Index& idx, const std::string& key, SceneObject* o);
    static void indexRemove(Index& idx, const std::string& key, SceneObject* o);
    void indexDrop(Index& idx, const std::string& key);
    void dropStaleIndexEntries();
    static SceneObject* firstActive(const Index& idx, std::string_view key);
    void wake(SceneObject& o);
    void wakeComponent(Component& c);
    void notifyActivation(SceneObject& o, bool nowActive);
    void runStart();
    void destroyNow(SceneObject& o);
    void clearObjects(bool alsoKept);
    void discardObjects();
    void settleDestroyed();
    void dropDeadComponents();
    void flushDestroyed();
    void applyPendingLoad();
    SceneObject& copyTree(const SceneObject& src, SceneObject* parent,
                          std::vector<std::pair<const Object*, Object*>>& map);

    Registry& registry_;
    Log log_;
    Clock clock_;
    Input input_;
    Random random_;
    ScreenInfo screen_;
    DelayedCalls delayed_;
    RoutineScheduler routines_;

    // The objects' memory (declared before the objects, so it outlives them).
    ObjectSlots objectSlots_{sizeof(SceneObject), alignof(SceneObject)};
    struct ObjectRelease {
        ObjectSlots* slots;
        void operator()(SceneObject* o) const;
    };
    std::vector<std::unique_ptr<SceneObject, ObjectRelease>> owned_;
    std::vector<SceneObject*> order_;
    std::vector<Component*> components_;
    // A component in one of the frame's passes, with the pass's question about it ("may it run
    // now": started, enabled and on an active object; for the start pass: awake, enabled, active
    // and not started) answered beside it and kept in step whenever one of those flags
    // changes. A pass then reads its list and touches only the components that run, which
    // matters once a crowd no longer fits in the cache. Lists are in scene order, so a
    // component's entry is found by its order when its flags change.
    struct PassEntry {
        Component* component;
        uint64_t order : 62;
        uint64_t on : 1;
        uint64_t done : 1;  // start pass: it has started, and leaves the list after the pass
        friend bool operator==(const PassEntry& e, const Component* c) { return e.component == c; }
    };
    using PassList = std::vector<PassEntry>;
    static PassEntry passEntry(Component& c, bool on);
    static void setOn(PassList& list, const Component& c, bool on);
    // Brings c's entries up to date with its flags; called by everything that changes them.
    void passFlagsChanged(Component& c);
    template <void (Component::*Hook)()> void runPass(PassList& list, const char* name);
    // Those of components_ whose type has the hook, in the same order.
    PassList fixedUpdaters_, updaters_, lateUpdaters_;
    Index byName_, byTag_;
    // Components by exact type, in scene order; those of objects destroyed this frame stay
    // until its end, like the name lists.
    struct TypeList {
        std::vector<Component*> components;
        bool stale = false;
    };
    std::unordered_map<const TypeInfo*, TypeList> byType_;
    void typeIndexRemove(Component& c);
    std::vector<std::pair<Index*, const std::string*>> staleLists_;
    std::vector<const TypeInfo*> staleTypes_;
    uint64_t nextOrder_ = 1;
    std::vector<SceneObject*> toDestroy_;
    std::vector<Component*> componentsToDestroy_;
    struct TimedDestroy {
        Micros due;
        SceneObject* obj;
        std::shared_ptr<Liveness> life;
        bool putBack = false; // among the spares, if it came from them
    };
    std::vector<TimedDestroy> timedDestroy_;
    // Spares by template; a handful of templates per scene, so a take looks along the list.
    struct CopyPool {
        std::string templateName;
        std::vector<Ref<SceneObject>> spares;
    };
    std::vector<CopyPool> pools_;
    std::unordered_map<const SceneObject*, size_t> poolOf_; // every copy taken, to the pool it goes back to
    bool componentsDirty_ = false;

    // The next service type's number, counted for the whole process.
    static size_t nextServiceSlot();
    template <class S> static size_t serviceSlot() {
        static const size_t slot = nextServiceSlot();
        return slot;
    }
    std::vector<Service*> services_; // by serviceSlot<S>(); null where that type has none
    std::vector<Service*> serviceList_;

    SceneLoading* sceneLoading_ = nullptr;
    bool pendingLoad_ = false;
    std::string pendingName_;
    int pendingIndex_ = -1;
    std::string sceneName_;
    int sceneIndex_ = -1;
    int batchDepth_ = 0;
    std::vector<SceneObject*> loadedWhileLoading_;
    std::vector<Ref<Component>> attachedWhileLoading_; // also to objects older than the batch
    Json sceneSettings_ = Json::object();
    std::string contentDir_;
    bool quit_ = false;
    bool editorControls_ = false;
    std::vector<SceneObject*> moved_; // watched objects that moved, each once
    bool placementRun_ = false;
    std::vector<Transform*> rereads_; // of the placement run under way, parents first
    PlacementBoxes* boxes_ = nullptr;
    Micros fixedAccumulator_ = 0;
    double stepCarry_ = 0; // microseconds asked for by step() but not yet given
    PassList startScratch_; // components that have not started yet
    std::vector<std::pair<SceneObject*, bool>> activationScratch_;
};

} // namespace platform
