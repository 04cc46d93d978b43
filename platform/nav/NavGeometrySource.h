// Where nav mesh geometry comes from. NavWorld asks each source for its triangles when it
// builds; a source for any component type that offers `walkable`, `enabled()`, `object()` and
// `appendWorldTriangles(vertices, indices)` is one line (see ComponentGeometrySource).
#pragma once
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavInput.h"

#include <functional>
#include <vector>

namespace platform {

class NavGeometrySource {
public:
    virtual ~NavGeometrySource() = default;
    // Appends this source's world-space triangles, in scene order, to `out`.
    virtual void gather(World& world, NavInput& out) = 0;
};

// Every enabled T on an active object, one group per component. `include` can narrow it further
// (e.g. only colliders without a moving body).
template <class T> class ComponentGeometrySource : public NavGeometrySource {
public:
    using Filter = std::function<bool(const T&)>;
    explicit ComponentGeometrySource(Filter include = {}) : include_(std::move(include)) {}

    void gather(World& world, NavInput& out) override {
        for (Component* c : world.components()) {
            auto* t = dynamic_cast<T*>(c);
            if (!t || !t->enabled()) continue;
            const SceneObject& o = t->object();
            if (!o.activeInHierarchy() || o.destroyPending()) continue;
            if (include_ && !include_(*t)) continue;
            vertices_.clear();
            indices_.clear();
            t->appendWorldTriangles(vertices_, indices_);
            out.append(vertices_, indices_, walkableOf(*t));
        }
    }

private:
    // A plain `walkable` field, or a `walkable()` accessor.
    static bool walkableOf(const T& t) {
        if constexpr (requires { t.walkable(); })
            return t.walkable();
        else
            return t.walkable;
    }
    Filter include_;
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
};

} // namespace platform
