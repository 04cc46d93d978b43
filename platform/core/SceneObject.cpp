/*
 * Keeps the scene tree and each object's flags, names and components in step with the World.
 * Children form a doubly linked list threaded through the objects themselves, so re-parenting
 * unlinks, switches the parent and appends at the end of the new list. Edits change the object
 * first and then tell the World, which therefore finds the new state in the object and gets the
 * old text as an argument where it needs it.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/World.h"

#include <algorithm>

namespace platform {

SceneObject::SceneObject(World& world, std::string name)
    : transform_(world), name_(std::move(name)) {
    // The lines the frame's walks count on (see the layout in the header). Offsets of a class
    // with virtual functions are the compiler's to give, and ours agree on them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr size_t t = offsetof(SceneObject, transform_);
    static_assert(t + offsetof(Transform, version_) + sizeof(uint64_t) <= 64, "links and flags on line 0");
    static_assert(offsetof(SceneObject, parent_) < 64 && offsetof(SceneObject, nextSibling_) < 64);
    static_assert(t + offsetof(Transform, localRot_) == 64, "local values start line 1");
    static_assert(t + offsetof(Transform, worldRot_) + sizeof(Quat) <= 128, "the world link and rotation end line 1");
    static_assert(t + offsetof(Transform, worldMatrix_) == 128, "the world matrix is line 2");
#pragma GCC diagnostic pop
}

SceneObject::~SceneObject() { markDead(); }

void SceneObject::setName(std::string name) {
    if (name == name_) return;
    std::string old = std::move(name_);
    name_ = std::move(name);
    // An object that isn't live changes silently: the World hears of renames only for live ones.
    if (flags().live) world().objectRenamed(*this, old);
}

void SceneObject::setTag(Tag tag) {
    if (tag == tag_) return;
    const Tag old = tag_;
    tag_ = tag;
    if (flags().live) world().objectRetagged(*this, old.text());
}

void SceneObject::setActive(bool active) {
    if (flags().activeSelf == active) return;
    flags().activeSelf = active;
    world().refreshActivation(*this);
}

// Appends to `changed` parents before their children. Each component's copy of the flag is set
// here too, so it can't differ from its owner's once the walk is done. An inactive parent turns
// off the whole subtree, but activeSelf stays untouched, so children that were on come back with
// it.
void SceneObject::updateActiveInHierarchy(bool parentActive, std::vector<std::pair<SceneObject*, bool>>& changed) {
    bool now = flags().activeSelf && parentActive;
    if (now != flags().activeInHierarchy) {
        flags().activeInHierarchy = now;
        for (auto& c : components_) c->ownerActive_ = now;
        changed.emplace_back(this, now);
    }
    for (SceneObject* c = firstChild_; c; c = c->nextSibling_) c->updateActiveInHierarchy(flags().activeInHierarchy, changed);
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPlacement) {
    if (parent == parent_ || parent == this) return;
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return; // would make a cycle
    // Read before unlinking, because the world placement is worked out through the old parent.
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 scale = transform_.lossyScale();
    unlinkFromParent();
    parent_ = parent;
    linkToParent();
    if (keepWorldPlacement) {
        if (parent_) {
            Transform& pt = parent_->transform();
            // Solves for the local values that give the old world placement under the new parent:
            // with a parent scale of 2, a world scale of 6 becomes a local 3. An axis where the
            // parent's scale is 0 can't be divided, so it takes the world scale as it is.
            transform_.localPos_ = pt.inverseTransformPoint(pos);
            transform_.localRot_ = glm::normalize(glm::inverse(pt.rotation()) * rot);
            Vec3 ps = pt.lossyScale();
            transform_.localScale_ = {ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                      ps.z != 0 ? scale.z / ps.z : scale.z};
        } else {
            transform_.localPos_ = pos;
            transform_.localRot_ = rot;
            transform_.localScale_ = scale;
        }
    }
    // Needed even when the local values didn't change, since they now hang from another parent.
    transform_.markDirty();
    world().refreshActivation(*this);
}

// Leaves parent_ set; the caller must replace it before linking again.
void SceneObject::unlinkFromParent() {
    if (!parent_) return;
    (prevSibling_ ? prevSibling_->nextSibling_ : parent_->firstChild_) = nextSibling_;
    (nextSibling_ ? nextSibling_->prevSibling_ : parent_->lastChild_) = prevSibling_;
    prevSibling_ = nextSibling_ = nullptr;
    --parent_->childCount_;
}

// Expects parent_ to be the new parent already and the object to be in no list; it becomes the
// last child.
void SceneObject::linkToParent() {
    if (!parent_) return;
    prevSibling_ = parent_->lastChild_;
    nextSibling_ = nullptr;
    (prevSibling_ ? prevSibling_->nextSibling_ : parent_->firstChild_) = this;
    parent_->lastChild_ = this;
    ++parent_->childCount_;
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

// Takes one name per pass among the direct children of `cur`. An empty path gives the object
// itself, and "a/" gives the same as "a".
SceneObject* SceneObject::findChild(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* c = cur->firstChild_; c; c = c->nextSibling_)
            if (c->name_ == part) {
                next = c;
                break;
            }
        if (!next) {
            // A single name also matches deeper descendants, breadth first.
            if (slash == std::string_view::npos && cur == this) {
                // Grows while it is read, hence the index: push_back may move the elements. Of
                // several matches the shallowest wins, but "a/b" never gets here.
                std::vector<const SceneObject*> queue;
                for (SceneObject* c = firstChild_; c; c = c->nextSibling_) queue.push_back(c);
                for (size_t i = 0; i < queue.size(); ++i) {
                    if (queue[i]->name_ == part) return const_cast<SceneObject*>(queue[i]);
                    for (SceneObject* c = queue[i]->firstChild_; c; c = c->nextSibling_) queue.push_back(c);
                }
            }
            return nullptr;
        }
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

Component& SceneObject::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // Owner, world and active flag must be set before componentAttached, which is handed the
    // component as ready. `ref` outlives the move, as only the pointer goes into the vector.
    ref.owner_ = this;
    ref.world_ = &world();
    ref.ownerActive_ = flags().activeInHierarchy;
    components_.push_back(std::move(c));
    world().componentAttached(ref);
    return ref;
}

// Climbs each component's chain of base types, so a base name finds the first attached component
// derived from it; null when none matches.
Component* SceneObject::getComponent(std::string_view typeName) const {
    for (auto& c : components_)
        for (const TypeInfo* t = c->type(); t; t = t->base)
            if (t->name == typeName) return c.get();
    return nullptr;
}

} // namespace platform
