#include "platform/physics/PartsByObject.h"

#include <algorithm>

namespace platform {

namespace {
template <class T> bool eraseFirst(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it); // keeps the order of the others
    return true;
}
} // namespace

size_t PartsByObject::home(const SceneObject* o) const {
    // Objects lie at least a cache line apart: the low bits say nothing.
    const uint64_t h = (reinterpret_cast<uintptr_t>(o) >> 6) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & (slots_.size() - 1);
}

const PartsByObject::Slot* PartsByObject::find(const SceneObject& o) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = home(&o);; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.object == &o) return &s;
        if (!s.object) return nullptr;
    }
}

PartsByObject::Slot& PartsByObject::findOrAdd(const SceneObject& o) {
    if (const Slot* s = find(o)) return const_cast<Slot&>(*s);
    if (2 * (count_ + 1) > slots_.size()) grow();
    const size_t mask = slots_.size() - 1;
    size_t i = home(&o);
    while (slots_[i].object)
        i = (i + 1) & mask;
    ++count_;
    slots_[i].object = &o;
    return slots_[i];
}

void PartsByObject::grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(std::max<size_t>(16, 2 * old.size()), Slot{});
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (!s.object) continue;
        size_t i = home(s.object);
        while (slots_[i].object)
            i = (i + 1) & mask;
        slots_[i] = s;
    }
}

void PartsByObject::add(const SceneObject& o, Collider& c) {
    Slot& s = findOrAdd(o);
    // The slot holds the first; it is only empty when the object has no other collider.
    if (!s.collider) {
        s.collider = &c;
        return;
    }
    rest_[&o].colliders.push_back(&c);
    ++s.more;
}

void PartsByObject::add(const SceneObject& o, RigidBody& b) {
    Slot& s = findOrAdd(o);
    if (!s.body) {
        s.body = &b;
        return;
    }
    rest_[&o].bodies.push_back(&b);
    ++s.more;
}

void PartsByObject::remove(const SceneObject& o, Collider& c) {
    const Slot* found = find(o);
    if (!found) return;
    Slot& s = const_cast<Slot&>(*found);
    auto rest = s.more ? rest_.find(&o) : rest_.end();
    if (s.collider == &c) {
        // The next in order takes the slot.
        s.collider = nullptr;
        if (rest != rest_.end() && !rest->second.colliders.empty()) {
            s.collider = rest->second.colliders.front();
            rest->second.colliders.erase(rest->second.colliders.begin());
            --s.more;
        }
    } else if (rest != rest_.end() && eraseFirst(rest->second.colliders, &c)) {
        --s.more;
    } else {
        return;
    }
    if (!s.more && rest != rest_.end()) rest_.erase(rest);
    release(s);
}

void PartsByObject::remove(const SceneObject& o, RigidBody& b) {
    const Slot* found = find(o);
    if (!found) return;
    Slot& s = const_cast<Slot&>(*found);
    auto rest = s.more ? rest_.find(&o) : rest_.end();
    if (s.body == &b) {
        s.body = nullptr;
        if (rest != rest_.end() && !rest->second.bodies.empty()) {
            s.body = rest->second.bodies.front();
            rest->second.bodies.erase(rest->second.bodies.begin());
            --s.more;
        }
    } else if (rest != rest_.end() && eraseFirst(rest->second.bodies, &b)) {
        --s.more;
    } else {
        return;
    }
    if (!s.more && rest != rest_.end()) rest_.erase(rest);
    release(s);
}

void PartsByObject::release(Slot& s) {
    if (s.collider || s.body || s.more) return;
    --count_;
    // Backward shift: a later slot of the same run whose home does not lie after the hole
    // moves into it, so that every lookup still meets its object before a free slot.
    const size_t mask = slots_.size() - 1;
    size_t hole = static_cast<size_t>(&s - slots_.data());
    for (size_t j = (hole + 1) & mask; slots_[j].object; j = (j + 1) & mask) {
        const size_t k = home(slots_[j].object);
        // k cyclically in (hole, j]: the slot is at or after its home already.
        const bool stays = hole <= j ? (hole < k && k <= j) : (hole < k || k <= j);
        if (stays) continue;
        slots_[hole] = slots_[j];
        hole = j;
    }
    slots_[hole] = Slot{};
}

} // namespace platform
