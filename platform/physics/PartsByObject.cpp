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

// Colliders and bodies are kept alike: the first in the slot, the others aside.
template <class Part>
void PartsByObject::addPart(const SceneObject& o, Part& p, Part* Slot::*first, std::vector<Part*> Rest::*others) {
    Slot& s = findOrAdd(o);
    // The slot holds the first; it is only empty when the object has no other of the kind.
    if (!(s.*first)) {
        s.*first = &p;
        return;
    }
    (rest_[&o].*others).push_back(&p);
    ++s.more;
}

template <class Part>
void PartsByObject::removePart(const SceneObject& o, Part& p, Part* Slot::*first, std::vector<Part*> Rest::*others) {
    const Slot* found = find(o);
    if (!found) return;
    Slot& s = const_cast<Slot&>(*found);
    auto rest = s.more ? rest_.find(&o) : rest_.end();
    if (s.*first == &p) {
        // The next in order takes the slot.
        s.*first = nullptr;
        if (rest != rest_.end() && !(rest->second.*others).empty()) {
            std::vector<Part*>& list = rest->second.*others;
            s.*first = list.front();
            list.erase(list.begin());
            --s.more;
        }
    } else if (rest != rest_.end() && eraseFirst(rest->second.*others, &p)) {
        --s.more;
    } else {
        return;
    }
    if (!s.more && rest != rest_.end()) rest_.erase(rest);
    release(s);
}

void PartsByObject::add(const SceneObject& o, Collider& c) { addPart(o, c, &Slot::collider, &Rest::colliders); }
void PartsByObject::add(const SceneObject& o, RigidBody& b) { addPart(o, b, &Slot::body, &Rest::bodies); }
void PartsByObject::remove(const SceneObject& o, Collider& c) { removePart(o, c, &Slot::collider, &Rest::colliders); }
void PartsByObject::remove(const SceneObject& o, RigidBody& b) { removePart(o, b, &Slot::body, &Rest::bodies); }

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
