// Ref<T>: a handle to a scene object or component that knows when its target is gone.
// Using an unset or destroyed Ref throws MissingReference, which ends the operation only.
#pragma once
#include "platform/core/Errors.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Shared by a live object and every Ref to it; cleared when the object is destroyed.
struct Liveness {
    bool alive = true;
};

// Base of everything a Ref can point at.
class Object {
public:
    Object() : life_(std::make_shared<Liveness>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { markDead(); }
    bool alive() const { return life_->alive; }
    const std::shared_ptr<Liveness>& liveness() const { return life_; }

    // Objects that have died so far, in this process. Whoever holds many references (a
    // crowd's scripts, a clip player's bones) asks each whether it is alive only when this
    // has moved since the last answer, rather than reading every one's flag every frame.
    static uint64_t deaths() { return deaths_.load(std::memory_order_relaxed); }

protected:
    void markDead() {
        if (!life_->alive) return;
        life_->alive = false;
        deaths_.fetch_add(1, std::memory_order_relaxed);
    }

private:
    std::shared_ptr<Liveness> life_;
    static inline std::atomic<uint64_t> deaths_{0};
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? p->liveness() : nullptr) {}
    Ref(T& p) : Ref(&p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.raw()), life_(o.raw() ? o.raw()->liveness() : nullptr), label_(o.label()) {}

    // Keeps the label (the designer field name) when a script assigns a new target.
    Ref& operator=(const Ref& o) {
        ptr_ = o.ptr_;
        life_ = o.life_;
        aliveAt_ = o.aliveAt_;
        if (o.label_) label_ = o.label_;
        return *this;
    }
    Ref(const Ref&) = default;

    T& get() const {
        if (!live()) throw MissingReference(label_ ? label_ : "reference");
        return *ptr_;
    }
    T* operator->() const { return &get(); }
    T& operator*() const { return get(); }
    // Null when unset or gone; never throws.
    T* raw() const { return live() ? ptr_ : nullptr; }
    explicit operator bool() const { return raw() != nullptr; }
    bool operator==(const Ref& o) const { return raw() == o.raw(); }
    bool operator==(const T* p) const { return raw() == p; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
        aliveAt_ = kNever;
    }

    const char* label() const { return label_; }
    void setLabel(const char* l) { label_ = l; }

private:
    static constexpr uint64_t kNever = UINT64_MAX;
    bool live() const {
        if (!ptr_ || !life_) return false;
        const uint64_t deaths = Object::deaths();
        if (deaths == aliveAt_) return true; // nothing has died since it was last seen alive
        if (!life_->alive) return false;
        aliveAt_ = deaths;
        return true;
    }

    T* ptr_ = nullptr;
    std::shared_ptr<Liveness> life_;
    const char* label_ = nullptr;
    mutable uint64_t aliveAt_ = kNever; // Object::deaths() when the target was last seen alive
};

} // namespace platform
