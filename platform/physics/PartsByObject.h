// PartsByObject: the colliders and bodies a physics world knows on each scene object, found by
// the object. What moved is told by object; a rifleman's root carries six components of which
// two are physics, and finding those two by a cast over every component read each component
// (a cold line apiece) and compared type names. Here it is one look in a flat table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform {

class SceneObject;
class Collider;
class RigidBody;

class PartsByObject {
public:
    // In order of adding, per kind.
    void add(const SceneObject& o, Collider& c);
    void add(const SceneObject& o, RigidBody& b);
    // Nothing happens for a part that is not listed.
    void remove(const SceneObject& o, Collider& c);
    void remove(const SceneObject& o, RigidBody& b);

    bool has(const SceneObject& o) const { return find(o) != nullptr; }
    // Calls `f` with each collider of `o`, then `g` with each body, in order of adding.
    template <class F, class G> void each(const SceneObject& o, F&& f, G&& g) const {
        const Slot* s = find(o);
        if (!s) return;
        const Rest* rest = s->more ? &rest_.at(&o) : nullptr;
        if (s->collider) f(s->collider);
        if (rest)
            for (Collider* c : rest->colliders)
                f(c);
        if (s->body) g(s->body);
        if (rest)
            for (RigidBody* b : rest->bodies)
                g(b);
    }
    size_t objects() const { return count_; }

private:
    // The first collider and body of an object sit in its slot; the few objects with more
    // keep the others aside.
    struct Slot {
        const SceneObject* object = nullptr; // null: free
        Collider* collider = nullptr;
        RigidBody* body = nullptr;
        uint32_t more = 0; // parts kept in rest_
    };
    struct Rest {
        std::vector<Collider*> colliders;
        std::vector<RigidBody*> bodies;
    };
    size_t home(const SceneObject* o) const;
    const Slot* find(const SceneObject& o) const;
    Slot& findOrAdd(const SceneObject& o);
    template <class Part>
    void addPart(const SceneObject& o, Part& p, Part* Slot::*first, std::vector<Part*> Rest::*others);
    template <class Part>
    void removePart(const SceneObject& o, Part& p, Part* Slot::*first, std::vector<Part*> Rest::*others);
    // Frees the slot if nothing is left in it, moving later ones of its run back.
    void release(Slot& s);
    void grow();

    std::vector<Slot> slots_; // open addressing, linear probing; a power of two long
    size_t count_ = 0;
    std::unordered_map<const SceneObject*, Rest> rest_;
};

} // namespace platform
