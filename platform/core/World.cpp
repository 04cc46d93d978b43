/*
 * Owns the scene objects and drives them frame by frame: it creates, copies, pools and destroys
 * them, keeps lookup lists by name, tag and component type, and calls the component hooks.
 * stepMicros sets the order of a frame, from clock and input through start, fixed steps, update
 * and rendering to destruction and scene loads. Destruction has two phases: destroyNow clears the
 * live flag and runs the hooks, and settleDestroyed later sweeps the lists and frees the storage,
 * so lookups test the flag in between. Batches hold back waking until a scene or copy is complete.
 * The passes read cached on/off entries, which passFlagsChanged must keep current.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform {

World::World(Registry& registry) : registry_(registry), routines_(*this) {}

World::~World() { discardObjects(); }

// The lists of raw pointers are emptied around owned_, whose clearing runs ObjectRelease and so
// destroys the objects. No services are told and no onDisable or onDestroy is called from here;
// shutDown calls clearObjects first when those are wanted.
void World::discardObjects() {
    routines_.clear();
    delayed_.clear();
    // Without hooks: the scripts' world is going away.
    components_.clear();
    fixedUpdaters_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    startScratch_.clear();
    moved_.clear();
    order_.clear();
    owned_.clear();
    byName_.clear();
    byTag_.clear();
    byType_.clear();
    staleLists_.clear();
    staleTypes_.clear();
}

// ---------------------------------------------------------------- indexes

namespace {
// Order numbers come from a counter that only rises, so this sorts by creation and two objects
// never tie.
bool sceneOrder(const SceneObject* a, const SceneObject* b) { return a->order() < b->order(); }
} // namespace

// A new object has the highest order and lands at the end, while a renamed older one goes back to
// its place: order 5 joining a list of 3 and 9 ends up between them. Lookups rely on this to
// return the oldest match first.
void World::indexAdd(Index& idx, const std::string& key, SceneObject* o) {
    auto& v = idx[key].objects;
    v.insert(std::upper_bound(v.begin(), v.end(), o, sceneOrder), o);
}

// Out at once, for an object that lives on under another name or tag.
void World::indexRemove(Index& idx, const std::string& key, SceneObject* o) {
    auto it = idx.find(key);
    if (it == idx.end()) return;
    auto& v = it->second.objects;
    // The binary search finds the place by order number, so the object's order must not change
    // while it is listed. The pointer test covers an object that is not in this list.
    auto at = std::lower_bound(v.begin(), v.end(), o, sceneOrder);
    if (at != v.end() && *at == o) v.erase(at);
    // An emptied entry stays while it is marked stale: staleLists_ points at its key, and
    // dropStaleIndexEntries uses the entry it finds there without checking that it exists.
    if (v.empty() && !it->second.stale) idx.erase(it);
}

// A destroyed object stays in its list until dropStaleIndexEntries().
void World::indexDrop(Index& idx, const std::string& key) {
    // The stale mark lists each entry once per sweep, however many of its objects die: a hundred
    // destroyed objects of one name cost one pass over that list instead of a hundred erasures.
    auto it = idx.find(key);
    if (it == idx.end() || it->second.stale) return;
    it->second.stale = true;
    staleLists_.emplace_back(&idx, &it->first);
}

// This reads the flags of dead objects and the owners of dead components, so it has to run before
// their storage is freed; settleDestroyed calls it ahead of the sweep of owned_.
void World::dropStaleIndexEntries() {
    auto dead = [](const SceneObject* o) { return !o->flags().live; };
    for (auto [idx, key] : staleLists_) {
        auto it = idx->find(*key);
        std::erase_if(it->second.objects, dead);
        it->second.stale = false;
        if (it->second.objects.empty()) idx->erase(it);
    }
    staleLists_.clear();
    for (const TypeInfo* t : staleTypes_) {
        auto it = byType_.find(t);
        std::erase_if(it->second.components, [](const Component* c) { return !c->owner_->flags().live; });
        it->second.stale = false;
        if (it->second.components.empty()) byType_.erase(it);
    }
    staleTypes_.clear();
}

// The first hit is the oldest active object. The live test is needed because destroyed objects
// stay listed until the next sweep.
SceneObject* World::firstActive(const Index& idx, std::string_view key) {
    auto it = idx.find(key);
    if (it == idx.end()) return nullptr;
    for (SceneObject* o : it->second.objects)
        if (o->flags().live && o->flags().activeInHierarchy) return o;
    return nullptr;
}

SceneObject* World::find(std::string_view name) const { return firstActive(byName_, name); }
SceneObject* World::findWithTag(std::string_view tag) const { return firstActive(byTag_, tag); }

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    for (SceneObject* o : it->second.objects)
        if (o->flags().live && o->flags().activeInHierarchy) out.push_back(o);
    return out;
}

// Returns the index's own list, with inactive objects in it, unlike findAllWithTag. Creating or
// retagging an object with this tag changes the list under a caller who is still walking it, and a
// sweep can remove it altogether.
const std::vector<SceneObject*>& World::taggedObjects(std::string_view tag) const {
    static const std::vector<SceneObject*> none;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return none;
    // Callers walk it as it is, so destroyed objects go now (the list stays listed as stale
    // until the end of the frame; dropping nothing more then is harmless).
    auto& list = const_cast<IndexList&>(it->second);
    if (list.stale) std::erase_if(list.objects, [](const SceneObject* o) { return !o->flags().live; });
    return list.objects;
}

size_t World::countWithTag(std::string_view tag) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return 0;
    size_t n = 0;
    for (SceneObject* o : it->second.objects)
        if (o->flags().live && o->flags().activeInHierarchy) ++n;
    return n;
}

// Prefers the oldest active object and falls back on the oldest inactive one, so it can find
// hidden objects that find() passes over.
SceneObject* World::findAny(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    SceneObject* inactive = nullptr;
    for (SceneObject* o : it->second.objects) {
        if (!o->flags().live) continue;
        if (o->flags().activeInHierarchy) return o;
        if (!inactive) inactive = o;
    }
    return inactive;
}

// Expects name_ to hold the new name already; the old one is passed in because it is the only way
// to the list the object must leave.
void World::objectRenamed(SceneObject& o, const std::string& oldName) {
    indexRemove(byName_, oldName, &o);
    indexAdd(byName_, o.name_, &o);
}

void World::objectRetagged(SceneObject& o, const std::string& oldTag) {
    indexRemove(byTag_, oldTag, &o);
    indexAdd(byTag_, o.tag(), &o);
}

// ---------------------------------------------------------------- objects and components

void World::ObjectRelease::operator()(SceneObject* o) const {
    // The object was built by placement new in a slot of objectSlots_, so it is destroyed by hand
    // and the slot returned; a plain delete would hand the memory to the wrong allocator.
    o->~SceneObject();
    slots->give(o);
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
    void* slot = objectSlots_.take();
    SceneObject* made;
    try {
        made = new (slot) SceneObject(*this, std::move(name));
    } catch (...) {
        // No owner exists yet at this point, so a throwing constructor would otherwise lose the
        // slot.
        objectSlots_.give(slot);
        throw;
    }
    std::unique_ptr<SceneObject, ObjectRelease> obj(made, ObjectRelease{&objectSlots_});
    SceneObject& o = *obj;
    // The number must be set before the indexAdd calls below, which sort by it. Components draw
    // from the same counter.
    o.order_ = nextOrder_++;
    owned_.push_back(std::move(obj));
    order_.push_back(&o);
    indexAdd(byName_, o.name_, &o);
    indexAdd(byTag_, o.tag(), &o);
    if (parent) o.setParent(parent, false);
    // Set only after the object is indexed and parented: until then lookups skip it and
    // refreshActivation runs no hooks for it.
    o.flags().live = true;
    // Inside a batch the object is remembered here, and endBatch wakes it.
    if (batchDepth_ > 0) loadedWhileLoading_.push_back(&o);
    return o;
}

// Registers a component that already has its owner: type, order, pass lists, services, then
// waking. Services hear of it before its awake runs, so they already know it when the hook calls
// into them.
void World::componentAttached(Component& c) {
    Component::attachments_.fetch_add(1, std::memory_order_relaxed);
    if (!c.type_) c.type_ = registry_.find(std::type_index(typeid(c)));
    if (c.type_)
        for (auto& f : c.type_->fields)
            if (f.label) f.label(c);
    // Orders only rise, so appending keeps components_, the type lists and the pass lists sorted.
    // setOn's binary search and the early stop in findFirstComponent depend on that.
    c.order_ = nextOrder_++;
    components_.push_back(&c);
    if (c.type_) byType_[c.type_].components.push_back(&c);
    // A component whose type is not registered is entered in all the passes, as nothing tells
    // which hooks it has. It is left out of byType_, so findFirstComponent cannot return it.
    const uint8_t hooks = c.type_ ? c.type_->hooks : static_cast<uint8_t>(kAllHooks);
    const bool runs = c.started_ && c.enabled_ && c.ownerActive_;
    if (hooks & kHookFixedUpdate) fixedUpdaters_.push_back(passEntry(c, runs));
    if (hooks & kHookUpdate) updaters_.push_back(passEntry(c, runs));
    if (hooks & kHookLateUpdate) lateUpdaters_.push_back(passEntry(c, runs));
    startScratch_.push_back(passEntry(c, false)); // not awake yet
    for (Service* s : serviceList_) s->componentAdded(c);
    if (batchDepth_ > 0)
        attachedWhileLoading_.emplace_back(&c);
    else if (c.owner_->flags().live)
        wakeComponent(c);
}

void World::wakeComponent(Component& c) {
    // An earlier component's awake may have destroyed the object at once.
    if (!c.owner_->flags().live || !c.alive() || !c.owner_->flags().activeInHierarchy) return;
    // awake runs once in a component's life, while onEnable can follow each activation. The flag
    // is set before the call, so an awake that toggles its own object does not get itself called
    // again.
    if (!c.awoken_) {
        c.awoken_ = true;
        passFlagsChanged(c);
        guarded(&c, "awake", [&] { c.awake(); });
    }
    // Tested afresh because awake may have disabled the component or hidden or destroyed its
    // object. enableNotified_ pairs the hooks: onDisable goes only to a component that has had its
    // onEnable.
    if (c.enabled_ && !c.enableNotified_ && c.owner_->flags().activeInHierarchy && c.alive()) {
        c.enableNotified_ = true;
        guarded(&c, "onEnable", [&] { c.onEnable(); });
    }
}

void World::wake(SceneObject& o) {
    // Components may add components while waking; index, not iterator.
    for (size_t i = 0; i < o.components_.size(); ++i) wakeComponent(*o.components_[i]);
}

void World::activationChanged(SceneObject& o) {
    // Hooks wait while a batch is open, since the objects may still lack components or field
    // values; endBatch wakes what is active by then. Services are told right away.
    if (batchDepth_ > 0) {
        for (Service* s : serviceList_) s->objectActivated(o, o.flags().activeInHierarchy);
        return;
    }
    if (o.flags().activeInHierarchy) {
        wake(o);
    } else {
        // Walked by index because an onDisable hook may add components to this object and move the
        // vector.
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.enableNotified_) {
                c.enableNotified_ = false;
                guarded(&c, "onDisable", [&] { c.onDisable(); });
            }
        }
    }
    for (Service* s : serviceList_) s->objectActivated(o, o.flags().activeInHierarchy);
}

// Updates the active state of a subtree in three steps: collect the changed objects, refresh their
// pass entries, then run hooks. The shared scratch vector serves as a stack, each call using the
// part from `first` on and cutting it back at the end.
void World::refreshActivation(SceneObject& o) {
    // Nested changes (an onEnable that hides something) use the space after ours.
    const size_t first = activationScratch_.size();
    o.updateActiveInHierarchy(o.parent_ ? o.parent_->flags().activeInHierarchy : true, activationScratch_);
    for (size_t i = first; i < activationScratch_.size(); ++i)
        for (auto& cp : activationScratch_[i].first->components_) passFlagsChanged(*cp);
    // Hooks run once the whole subtree is settled, so a parent's onEnable sees its children active.
    for (size_t i = first; i < activationScratch_.size(); ++i) {
        // Copied out of the vector, because a hook that changes another activation makes a nested
        // call append to it, which can move its elements.
        auto [obj, now] = activationScratch_[i];
        // If an earlier hook has flipped this object again, the nested call has dealt with it and
        // this pair is out of date. For example, a pair saying active is skipped once a parent's
        // onEnable has hidden the child.
        if (obj->flags().live && obj->flags().activeInHierarchy == now) activationChanged(*obj);
    }
    activationScratch_.resize(first);
}

void World::endBatch() {
    // Only the outermost end wakes anything: a copy made while a scene loads takes the depth from
    // 2 to 1 and returns here, leaving its objects to the loader's own endBatch. An unmatched call
    // does nothing.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    // The lists are moved into locals because the hooks below may open batches of their own, which
    // fill the members again while these are being walked.
    std::vector<SceneObject*> loaded;
    loaded.swap(loadedWhileLoading_);
    std::vector<Ref<Component>> attached;
    attached.swap(attachedWhileLoading_);
    for (SceneObject* o : loaded)
        if (o->flags().live && o->flags().activeInHierarchy) wake(*o);
    // Components added to objects that were there before the batch; the rest are awake by now.
    for (auto& r : attached)
        if (Component* c = r.raw(); c && c->owner_->flags().live) wakeComponent(*c);
}

void World::endLoading() {
    endBatch();
    for (Service* s : serviceList_) s->sceneLoaded();
}

void World::abandonLoading() {
    // Goes straight to 0 however deeply batches are nested, and both waiting lists are dropped so
    // that no later endBatch wakes objects removed here.
    batchDepth_ = 0;
    loadedWhileLoading_.clear();
    attachedWhileLoading_.clear();
    // Nothing of it woke, so it goes without hooks; the services let go of it.
    clearObjects(true);
}

// Only queues: the object stays live, and its hooks keep running, until flushDestroyed. A delay
// that is zero, negative or NaN means the next flush, and destroyPending drops repeated requests.
void World::destroy(SceneObject& obj, float delaySeconds) {
    if (delaySeconds > 0) {
        // The liveness handle goes along so that flushDestroyed can tell a dead object without
        // touching the pointer. With game time at 2,000,000 microseconds and a delay of 0.5 s the
        // entry falls due at 2,500,000, and goes at the first flush from then on.
        timedDestroy_.push_back({clock_.gameTime() + toMicros(delaySeconds), &obj, obj.liveness()});
        return;
    }
    if (obj.flags().destroyPending) return;
    obj.flags().destroyPending = true;
    toDestroy_.push_back(&obj);
}

void World::destroy(Component& c) {
    if (std::find(componentsToDestroy_.begin(), componentsToDestroy_.end(), &c) == componentsToDestroy_.end())
        componentsToDestroy_.push_back(&c);
}

void World::destroyImmediate(SceneObject& obj) {
    // Storage and the frame's lists are settled at the end of the frame (componentsDirty_):
    // a pass may be walking them right now, perhaps inside one of this object's own hooks.
    destroyNow(obj);
}

// The flag is set on the root because clearObjects asks only the root. An object moved under
// another root later follows that root's flag.
void World::keepAcrossLoads(SceneObject& obj) { obj.root()->flags().keep = true; }

void World::typeIndexRemove(Component& c) {
    if (!c.type_) return;
    auto it = byType_.find(c.type_);
    if (it == byType_.end()) return;
    std::erase(it->second.components, &c);
    // A stale entry stays even when empty, since the sweep over staleTypes_ looks it up without a
    // check.
    if (it->second.components.empty() && !it->second.stale) byType_.erase(it);
}

// Finds the earliest attached component of the type or of one derived from it, on a live, active
// object. It does not look at whether the component is enabled.
Component* World::findFirstComponent(const TypeInfo& type) const {
    Component* best = nullptr;
    for (auto& [t, list] : byType_) {
        if (!t->isA(&type)) continue;
        for (Component* c : list.components) {
            // Each list is in order, so once the best so far is older than this entry the rest of
            // the list cannot win: with a best of 12, a list going 15, 20 is left at 15.
            if (best && c->order_ > best->order_) break;
            if (c->owner_->flags().activeInHierarchy && c->owner_->flags().live) {
                best = c;
                break;
            }
        }
    }
    return best;
}

Component* World::findFirstComponent(std::string_view typeName) const {
    const TypeInfo* t = registry_.find(typeName);
    return t ? findFirstComponent(*t) : nullptr;
}

void World::destroyNow(SceneObject& o) {
    if (!o.flags().live) return;
    // Cleared before anything else, so a hook that destroys this object again returns at the test
    // above instead of running the hooks twice.
    o.flags().live = false;
    o.flags().destroyPending = true;
    // The frame's passes skip it from here on, also later in a pass that is running now.
    for (auto& cp : o.components_) {
        cp->ownerActive_ = false;
        passFlagsChanged(*cp);
    }
    // A hook below may re-parent what is still alive; the links are read before any runs.
    std::vector<SceneObject*> kids(o.children().begin(), o.children().end());
    // Children go first, so a parent's onDisable and onDestroy run when those of its children are
    // done.
    for (SceneObject* k : kids) destroyNow(*k);
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.enableNotified_) {
            c.enableNotified_ = false;
            guarded(&c, "onDisable", [&] { c.onDisable(); });
        }
        // A component that never woke gets no onDestroy, for instance one on an object that was
        // never active.
        if (c.awoken_) guarded(&c, "onDestroy", [&] { c.onDestroy(); });
        routines_.endAll(c);
        for (Service* s : serviceList_) s->componentRemoved(c);
        if (c.type_)
            if (auto it = byType_.find(c.type_); it != byType_.end() && !it->second.stale) {
                // The type's list is only marked here and swept once in dropStaleIndexEntries, as
                // with the name and tag lists.
                it->second.stale = true;
                staleTypes_.push_back(c.type_);
            }
    }
    // The map is keyed by address, and the slot may be given to a new object later; a leftover
    // entry would make that one look like a copy from this pool.
    if (o.flags().pooled) poolOf_.erase(&o);
    indexDrop(byName_, o.name_);
    indexDrop(byTag_, o.tag());
    // A parent that is itself being destroyed is no longer live, so its children stay linked to it
    // and skip the work of unlinking.
    if (o.parent_ && o.parent_->flags().live) o.unlinkFromParent();
    // Refs see it gone now; pending delayed calls of its scripts are skipped by the same flag.
    for (auto& cp : o.components_) cp->markDead();
    o.markDead();
    componentsDirty_ = true;
}

// Carries out the queued destruction: due timers first, then single components, then whole
// objects. A timer that falls due here only joins toDestroy_, which is emptied further down in the
// same call.
void World::flushDestroyed() {
    if (!timedDestroy_.empty()) {
        Micros now = clock_.gameTime();
        for (size_t i = 0; i < timedDestroy_.size();) {
            auto& t = timedDestroy_[i];
            // Must come before any use of t.obj: the object may have been freed and its slot taken
            // by another since the timer was set.
            if (!t.life->alive) {
                timedDestroy_.erase(timedDestroy_.begin() + static_cast<long>(i));
            } else if (t.due <= now) {
                if (t.putBack) putBack(*t.obj);
                else destroy(*t.obj);
                timedDestroy_.erase(timedDestroy_.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }
    if (!componentsToDestroy_.empty()) {
        std::vector<Component*> list;
        // Taken into a local because the hooks below may destroy more components; those wait for
        // the next flush.
        list.swap(componentsToDestroy_);
        for (Component* c : list) {
            if (!c->alive()) continue;
            SceneObject& o = *c->owner_;
            if (!o.flags().live) continue;
            if (c->enableNotified_) {
                c->enableNotified_ = false;
                guarded(c, "onDisable", [&] { c->onDisable(); });
            }
            if (c->awoken_) guarded(c, "onDestroy", [&] { c->onDestroy(); });
            routines_.endAll(*c);
            for (Service* s : serviceList_) s->componentRemoved(*c);
            typeIndexRemove(*c);
            // The raw pointers leave the world's lists before the erase from o.components_ below
            // frees the component. Erasing from the pass lists is possible here because stepMicros
            // calls this after its passes have finished.
            std::erase(components_, c);
            std::erase(fixedUpdaters_, c);
            std::erase(updaters_, c);
            std::erase(lateUpdaters_, c);
            std::erase(startScratch_, c);
            std::erase_if(o.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
    }
    // destroyImmediate leaves nothing in toDestroy_, so componentsDirty_ is what reports that dead
    // objects still wait to be swept.
    if (toDestroy_.empty() && !componentsDirty_) return;
    settleDestroyed();
}

// The sweep of owned_ has to be last: it frees the objects, and the other sweeps read their flags
// through raw pointers.
void World::settleDestroyed() {
    // Destroying may destroy more (onDestroy can call destroy); loop until settled.
    while (!toDestroy_.empty()) {
        std::vector<SceneObject*> list;
        list.swap(toDestroy_);
        for (SceneObject* o : list) destroyNow(*o);
    }
    dropDeadComponents();
    dropStaleIndexEntries();
    std::erase_if(moved_, [](SceneObject* o) { return !o->flags().live; });
    std::erase_if(order_, [](SceneObject* o) { return !o->flags().live; });
    std::erase_if(owned_, [](const auto& o) { return !o->flags().live; });
    componentsDirty_ = false;
}

// erase_if keeps the remaining entries in order, which setOn's search needs.
void World::dropDeadComponents() {
    std::erase_if(components_, [](Component* c) { return !c->owner_->flags().live; });
    for (auto* list : {&startScratch_, &fixedUpdaters_, &updaters_, &lateUpdaters_})
        std::erase_if(*list, [](const PassEntry& e) { return !e.component->owner_->flags().live; });
}

void World::clearScene() { clearObjects(false); }

// The counter is shared by all worlds of the process, so a slot number stands for the same thing
// in each of them, and the atomic add keeps two threads from getting the same one.
size_t World::nextServiceSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1);
}

// Objects go before services, because destroyNow reports each component it removes to the
// services. Without runHooks the objects are dropped with neither hooks nor reports.
void World::shutDown(bool runHooks) {
    if (runHooks) clearObjects(true);
    discardObjects();
    services_.clear();
    serviceList_.clear();
}

// Only top objects are queued, as destroyNow takes their children along. destroy without a delay
// merely appends to toDestroy_, so order_ does not change while it is walked; settleDestroyed then
// does the work at once instead of at the end of the frame.
void World::clearObjects(bool alsoKept) {
    for (Service* s : serviceList_) s->sceneUnloading();
    for (SceneObject* o : order_)
        if ((alsoKept || !o->root()->flags().keep) && o->flags().live && !o->parent_) destroy(*o);
    settleDestroyed();
    timedDestroy_.clear();
}

void World::placeRun() {
    // The run is closed before the loop: a move made from here on only marks itself for the next
    // run (see Transform::markMoved) and does not add to rereads_ while it is being walked.
    placementRun_ = false;
    // Parents come before their children (a move walks down), so each matrix is worked out
    // once, from a parent already placed; reading the version marks it read again, for the
    // next run.
    for (Transform* t : rereads_) {
        const Mat4& m = t->localToWorld();
        (void)t->version();
        if (t->boxSlot_ != Transform::kNoBox && boxes_) boxes_->boxPlaced(t->boxSlot_, m);
    }
    rereads_.clear();
}

void World::setPlacementBoxes(PlacementBoxes* b) {
    // Setting the same keeper again must keep the slots. For a different one they are all reset,
    // because the numbers belong to the old keeper's boxes.
    if (b == boxes_) return;
    if (boxes_)
        for (auto& o : owned_) o->transform_.boxSlot_ = Transform::kNoBox;
    boxes_ = b;
}

void World::setBoxSlot(SceneObject& o, uint32_t slot) { o.transform_.boxSlot_ = slot; }
uint32_t World::boxSlot(const SceneObject& o) const { return o.transform_.boxSlot_; }

void World::takeMovedObjects(std::vector<SceneObject*>& out) {
    out.clear();
    // The swap hands over the list without copying, and the caller's old buffer, emptied just
    // above, becomes the next moved_.
    out.swap(moved_);
    size_t kept = 0;
    for (SceneObject* o : out) {
        o->transform_.movedQueued_ = false;
        if (!o->flags().live) continue;
        // Transform::markMoved stops at a placement that is stale and unread, so without this mark
        // a second move of an object nobody has looked at would go unreported.
        o->transform_.observe(); // its next move lists it again
        // Live objects are packed to the front: A, a dead B and C become A, C, and the resize cuts
        // off the rest.
        out[kept++] = o;
    }
    out.resize(kept);
}

// ---------------------------------------------------------------- copies

SceneObject& World::copyTree(const SceneObject& src, SceneObject* parent,
                             std::vector<std::pair<const Object*, Object*>>& map) {
    SceneObject& o = createObject(src.name_, parent);
    o.setTag(src.tag_);
    if (src.source_) o.source_ = std::make_unique<SceneObject::Source>(*src.source_);
    // The flags are written directly instead of through setActive, so no activation pass runs on a
    // half-built tree.
    o.flags().activeSelf = src.flags().activeSelf;
    o.flags().activeInHierarchy = o.flags().activeSelf && (!parent || parent->flags().activeInHierarchy);
    // Written past the setters, so one markDirty stands for three changes.
    o.transform_.localPos_ = src.transform_.localPos_;
    o.transform_.localRot_ = src.transform_.localRot_;
    o.transform_.localScale_ = src.transform_.localScale_;
    o.transform_.markDirty();
    map.emplace_back(&src, &o);
    for (SceneObject* ch = src.firstChild_; ch; ch = ch->nextSibling_) copyTree(*ch, &o, map);
    return o;
}

// Copies in stages: the whole object tree, then bare components, then their fields, then
// attaching. Fields come after all components exist because one may point at a component created
// later in the walk. Position and rotation are world values, also under a parent.
SceneObject& World::copy(const SceneObject& original, Vec3 position, Quat rotation, SceneObject* parent) {
    std::vector<std::pair<const Object*, Object*>> map;
    beginBatch(); // the copy wakes only once it is complete
    SceneObject& root = copyTree(original, parent, map);
    // Up to here the map holds only objects; component pairs are appended behind them. The casts
    // in the loop below are valid only for indexes under this count.
    const size_t objectCount = map.size();

    struct Pending {
        const Component* src;
        std::unique_ptr<Component> dst;
        SceneObject* owner;
    };
    std::vector<Pending> pending;
    for (size_t i = 0; i < objectCount; ++i) {
        auto* s = static_cast<const SceneObject*>(map[i].first);
        auto* d = static_cast<SceneObject*>(map[i].second);
        for (auto& c : s->components_) {
            // A component that cannot be created is logged and left out, and the rest of the copy
            // goes on.
            if (!c->type_ || !c->type_->create) {
                log_.write("copy: component " + c->typeName() + " of \"" + s->name_ + "\" cannot be copied");
                continue;
            }
            std::unique_ptr<Component> nc = c->type_->create();
            nc->type_ = c->type_;
            nc->enabled_ = c->enabled_;
            nc->guiDepth = c->guiDepth;
            nc->owner_ = d;
            nc->world_ = this;
            map.emplace_back(c.get(), nc.get());
            pending.push_back({c.get(), std::move(nc), d});
        }
    }
    // Turns a pointer into the original tree into its counterpart in the copy. Null means there is
    // none: the target lies outside the tree, or is a component that was left out above.
    auto remap = [&map](Object* p) -> Object* {
        for (auto& [from, to] : map)
            if (from == p) return to;
        return nullptr;
    };
    for (auto& p : pending)
        for (auto& f : p.src->type_->fields)
            if (f.copy) f.copy(*p.dst, *p.src, remap);
    for (auto& p : pending) p.owner->attach(std::move(p.dst));

    // Placed before endBatch, so each awake already sees the final position and rotation.
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    endBatch();
    return root;
}

SceneObject* World::copyTemplate(const std::string& name, Vec3 position, Quat rotation) {
    if (!templateFactory) {
        log_.write("copy: no template loader for \"" + name + "\"");
        return nullptr;
    }
    return templateFactory(*this, name, position, rotation);
}

// Reuses the spare put back last, or makes a new copy when none is usable. Pools are found by a
// linear search over template names.
SceneObject* World::takeCopy(const std::string& templateName, Vec3 position, Quat rotation) {
    size_t pool = 0;
    while (pool < pools_.size() && pools_[pool].templateName != templateName) ++pool;
    // poolOf_ stores the pool's index rather than its address, as adding a pool here may move the
    // others.
    if (pool == pools_.size()) pools_.push_back({templateName, {}});
    auto& spares = pools_[pool].spares;
    while (!spares.empty()) {
        SceneObject* o = spares.back().raw();
        spares.pop_back();
        if (!o || !o->flags().live || o->flags().destroyPending) continue; // destroyed as a spare
        o->flags().spare = false;
        // A put back still timed from its last use (it came back sooner) must not end this one.
        std::erase_if(timedDestroy_, [o](const TimedDestroy& t) { return t.putBack && t.obj == o; });
        // Moved while still inactive, so onEnable sees the new place and not where the last use
        // ended.
        o->transform().setPosition(position);
        o->transform().setRotation(rotation);
        // A reused copy gets onEnable again but neither awake nor start, and its fields keep the
        // values from its last use; scripts have to reset them in onEnable.
        o->setActive(true);
        return o;
    }
    SceneObject* o = copyTemplate(templateName, position, rotation);
    if (!o) return nullptr;
    // Marks the copy as one that putBack may keep; without the flag and the map entry it would be
    // destroyed there.
    o->flags().pooled = true;
    poolOf_[o] = pool;
    return o;
}

void World::putBack(SceneObject& obj, float delaySeconds) {
    if (delaySeconds > 0) {
        timedDestroy_.push_back({clock_.gameTime() + toMicros(delaySeconds), &obj, obj.liveness(), true});
        return;
    }
    // Putting back a spare again does nothing, so one object cannot sit in the list twice and be
    // handed to two takers.
    if (obj.flags().spare || obj.flags().destroyPending) return;
    auto it = obj.flags().pooled ? poolOf_.find(&obj) : poolOf_.end();
    // An object that did not come from a pool is destroyed instead, so callers need not know where
    // it came from.
    if (it == poolOf_.end()) {
        destroy(obj);
        return;
    }
    obj.setActive(false);
    obj.flags().spare = true;
    pools_[it->second].spares.emplace_back(&obj);
}

// ---------------------------------------------------------------- calls by name

void World::reportFailure(const Component* c, std::string_view op, const std::exception& e) {
    // Gives lines such as: Error: bad index in Door.update on "Gate". Without a component the
    // class reads World and the object name is empty.
    std::string kind = dynamic_cast<const MissingReference*>(&e) ? "MissingReference" : "Error";
    std::string cls = c ? c->typeName() : "World";
    std::string obj = (c && c->owner_) ? c->owner_->name_ : "";
    log_.write(kind + ": " + e.what() + " in " + cls + "." + std::string(op) + " on \"" + obj + "\"");
}

bool World::invoke(Component& target, std::string_view method, float delaySeconds) {
    const MethodInfo* m = target.type_ ? target.type_->findMethod(method) : nullptr;
    if (!m) {
        log_.write("invoke: " + target.typeName() + " has no operation \"" + std::string(method) + "\"");
        return false;
    }
    // A negative, infinite or NaN delay becomes zero. Even then the method is not called here but
    // by delayed_.runDue, in its place in the frame.
    if (!std::isfinite(delaySeconds) || delaySeconds < 0) delaySeconds = 0;
    delayed_.schedule(target, *m, clock_.gameTime() + toMicros(delaySeconds));
    return true;
}

size_t World::cancelInvoke(Component& target, std::string_view method) { return delayed_.cancel(target, method); }

// Runs the method at once. The result tells whether the component has such a method, not whether
// the method succeeded.
bool World::call(Component& target, std::string_view method) {
    const MethodInfo* m = target.type_ ? target.type_->findMethod(method) : nullptr;
    if (!m) return false;
    guarded(&target, m->name, [&] { m->call(target); });
    return true;
}

// Returns how many components had the method. Inactive objects and disabled components are called
// too, and the index loop allows for a method that adds components.
int World::sendMessage(SceneObject& obj, std::string_view method) {
    int n = 0;
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        if (call(c, method)) ++n;
    }
    return n;
}

void World::startRoutine(Component& owner, Routine r, const char* name) { routines_.start(owner, std::move(r), name); }

bool World::startRoutine(Component& owner, std::string_view name) {
    const RoutineInfo* ri = owner.type_ ? owner.type_->findRoutine(name) : nullptr;
    if (!ri) {
        log_.write("startRoutine: " + owner.typeName() + " has no routine \"" + std::string(name) + "\"");
        return false;
    }
    Routine r;
    guarded(&owner, ri->name, [&] { r = ri->start(owner); });
    routines_.start(owner, std::move(r), ri->name);
    return true;
}

// ---------------------------------------------------------------- frame

// ---------------------------------------------------------------- passes

World::PassEntry World::passEntry(Component& c, bool on) { return {&c, c.order_, on, 0}; }

void World::setOn(PassList& list, const Component& c, bool on) {
    // Works because the list is sorted by order. A component that is not in the list is passed
    // over, which the pointer test ensures.
    auto it = std::lower_bound(list.begin(), list.end(), c.order_,
                               [](const PassEntry& e, uint64_t order) { return e.order < order; });
    if (it != list.end() && it->component == &c) it->on = on;
}

// The passes look only at the stored `on` answers, so this must be called after a change to
// started_, awoken_, enabled_, ownerActive_ or the owner's flags; otherwise a component keeps
// running, or never runs.
void World::passFlagsChanged(Component& c) {
    const uint8_t hooks = c.type_ ? c.type_->hooks : static_cast<uint8_t>(kAllHooks);
    const bool runs = c.started_ && c.enabled_ && c.ownerActive_;
    if (hooks & kHookFixedUpdate) setOn(fixedUpdaters_, c, runs);
    if (hooks & kHookUpdate) setOn(updaters_, c, runs);
    if (hooks & kHookLateUpdate) setOn(lateUpdaters_, c, runs);
    // Until it has started, a component waits in startScratch_. One added to an active object
    // during frame 10's update wakes at once, which turns its entry on here; runStart starts it in
    // frame 11, and its update runs in that same frame.
    if (!c.started_)
        setOn(startScratch_, c, c.awoken_ && c.enabled_ && c.owner_->flags().activeInHierarchy && c.owner_->flags().live);
}

namespace {
// Components this far ahead in a pass are asked of the memory before their turn, so that a
// crowd's hooks find their component in the cache: the two lines from its start (a component
// is more than one line, and asking for all of a large script held the processor up).
constexpr size_t kPassAhead = 4;
constexpr unsigned kAheadLines = 2;
static_assert(sizeof(Component) > 64, "two lines from its start are all a component's own");
} // namespace

void World::runStart() {
    if (startScratch_.empty()) return;
    // Start every waiting component that can start; newcomers added meanwhile wait a frame.
    // Entries stay where they are until the end (a start may change the flags of others).
    const size_t n = startScratch_.size();
    bool started = false;
    for (size_t i = 0; i < n; ++i) {
        PassEntry& e = startScratch_[i];
        if (!e.on) continue;
        // The entry is fully used before start is called: a start that adds components can move
        // the vector, and `e` would then refer to freed memory.
        Component* c = e.component;
        e.on = false;
        e.done = true;
        started = true;
        // Set before the hook, so a start that throws is not tried again.
        c->started_ = true;
        passFlagsChanged(*c);
        guarded(c, "start", [&] { c->start(); });
    }
    if (started) std::erase_if(startScratch_, [](const PassEntry& e) { return e.done; });
}

template <void (Component::*Hook)()> void World::runPass(PassList& list, const char* name) {
    // Hooks may add components (they wait for the next frame) and change the flags of any
    // entry, so the list is read by index and each entry's answer when its turn comes.
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        // The bound is the length taken before the loop, so entries added by hooks are not looked
        // at, not even for the prefetch.
        if (i + kPassAhead < n) {
            const PassEntry& a = list[i + kPassAhead];
            if (a.on) {
                // Rounds the address down to its 64-byte line: a component at 0x1050 has the lines
                // at 0x1040 and 0x1080 fetched.
                const char* p = reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(a.component) & ~uintptr_t{63});
                for (unsigned l = 0; l < kAheadLines; ++l) __builtin_prefetch(p + 64 * l);
            }
        }
        if (!list[i].on) continue;
        // The pointer is copied because the hook may grow the list and move its entries. The try
        // keeps one failing component from ending the pass for those after it.
        Component* c = list[i].component;
        try {
            (c->*Hook)();
        } catch (const std::exception& e) {
            reportFailure(c, name, e);
        }
    }
}

void World::step(double unscaledSeconds) {
    if (!(unscaledSeconds > 0)) unscaledSeconds = 0; // also NaN
    // The rounding error is carried over so that time does not drift. At 1/60 s a step is 16666.67
    // microseconds: the calls give 16667, 16666 and 16667, together exactly 50000.
    stepCarry_ += unscaledSeconds * 1e6;
    const auto us = static_cast<Micros>(std::llround(stepCarry_));
    stepCarry_ -= static_cast<double>(us);
    stepMicros(us);
}

void World::stepMicros(Micros unscaled) {
    // 1. clock and input
    clock_.beginFrame(unscaled);
    log_.setFrame(clock_.frame());
    input_.setScreen(screen_.width, screen_.height);
    input_.beginFrame(toSeconds(clock_.unscaledTime()));
    for (Service* s : serviceList_) s->frameStart();

    // 2. start
    runStart();

    // 3. physics steps
    fixedAccumulator_ += clock_.delta();
    // Bounds the work after a long frame, as slow physics steps would otherwise make the next
    // frame owe still more of them.
    constexpr int kMaxFixedSteps = 8;
    int steps = 0;
    while (fixedAccumulator_ >= kFixedStep) {
        fixedAccumulator_ -= kFixedStep;
        // The loop goes on subtracting without simulating: with 11 steps due, 8 run and 3 are
        // dropped, and only the remainder shorter than one step is left for the next frame.
        if (++steps > kMaxFixedSteps) continue; // too far behind: drop the rest
        clock_.setInFixedStep(true);
        for (Service* s : serviceList_) s->beforeFixedStep();
        runPass<&Component::fixedUpdate>(fixedUpdaters_, "fixedUpdate");
        for (Service* s : serviceList_) s->fixedStep(toSeconds(kFixedStep));
        clock_.setInFixedStep(false);
    }

    // 4. update
    runPass<&Component::update>(updaters_, "update");
    for (Service* s : serviceList_) s->afterUpdate();

    // 5. delayed calls, then routines
    delayed_.runDue(*this, clock_.gameTime());
    routines_.runDue(clock_.gameTime(), clock_.frame());

    // 6. late update, clips, audio
    runPass<&Component::lateUpdate>(lateUpdaters_, "lateUpdate");
    for (Service* s : serviceList_) s->lateFrame();

    // 7. render, GUI
    for (Service* s : serviceList_) s->render();
    for (Service* s : serviceList_) s->guiPass();

    // 8. end of frame
    for (Service* s : serviceList_) s->endFrame();
    // Objects destroyed during the frame are freed only after the last service pass, so the lists
    // and pointers used by the passes above stay valid until here. A requested load follows once
    // they are gone.
    flushDestroyed();
    applyPendingLoad();
}

// ---------------------------------------------------------------- scenes

void World::requestLoad(const std::string& name) {
    // Only noted, because the caller may be a hook of an object the load will remove. A later
    // request in the same frame replaces this one.
    pendingLoad_ = true;
    pendingName_ = name;
    pendingIndex_ = -1;
}

void World::requestLoad(int index) {
    pendingLoad_ = true;
    pendingName_.clear();
    pendingIndex_ = index;
}

void World::applyPendingLoad() {
    if (!pendingLoad_) return;
    // Cleared before loading, so a failed load is not retried every frame and a request made
    // during the load is kept for the end of the next frame.
    pendingLoad_ = false;
    try {
        loadNow(pendingName_, pendingIndex_);
    } catch (const std::exception& e) {
        log_.write(std::string("LoadError: ") + e.what());
    }
}

void World::loadNow(const std::string& name, int index) {
    // Throws to a direct caller; for a requested load, applyPendingLoad catches the exception and
    // logs it, and the world runs on.
    if (!sceneLoading_) throw LoadError("no scene loader installed");
    sceneLoading_->load(*this, name, index);
}

} // namespace platform
