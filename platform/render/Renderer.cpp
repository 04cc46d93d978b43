#include "platform/render/Renderer.h"

#include "platform/core/ContentFiles.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Billboard.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace platform {

namespace {
template <class T> uint32_t placeIn(std::vector<T*>& list, T* item) {
    list.push_back(item);
    return static_cast<uint32_t>(list.size() - 1);
}
} // namespace

void Renderer::componentAdded(Component& c) {
    if (auto* r = dynamic_cast<Renderable*>(&c)) {
        r->at_ = placeIn(renderables_, r);
        auto* m = dynamic_cast<MeshRenderer*>(r);
        const bool billboard = dynamic_cast<Billboard*>(r) != nullptr;
        seen_.push_back({{}, r->isActiveAndEnabled(), false, m != nullptr, false, billboard});
        shapes_.push_back({&r->transform()});
        if (m && world_.boxSlot(r->object()) == Transform::kNoBox) takeSlot(*r, r->at_);
        if (m) r->kindAt_ = placeIn(meshes_, m);
        else if (auto* b = dynamic_cast<Billboard*>(r)) r->kindAt_ = placeIn(billboards_, b);
        else if (auto* e = dynamic_cast<ParticleEffect*>(r)) r->kindAt_ = placeIn(effects_, e);
    } else if (auto* l = dynamic_cast<Light*>(&c)) {
        lights_.push_back(l);
    } else if (auto* cam = dynamic_cast<Camera*>(&c)) {
        cameras_.push_back(cam);
    }
}

void Renderer::componentRemoved(Component& c) {
    if (auto* r = dynamic_cast<Renderable*>(&c)) {
        if (r->at_ >= renderables_.size() || renderables_[r->at_] != r) return;
        renderables_[r->at_] = nullptr;
        Seen& s = seen_[r->at_];
        s.active = s.visible = false;
        if (s.slotted) world_.setBoxSlot(r->object(), Transform::kNoBox);
        s.slotted = s.stale = false;
        if (r->kindAt_ != UINT32_MAX) {
            if (dynamic_cast<MeshRenderer*>(r)) meshes_[r->kindAt_] = nullptr;
            else if (dynamic_cast<Billboard*>(r)) billboards_[r->kindAt_] = nullptr;
            else if (dynamic_cast<ParticleEffect*>(r)) effects_[r->kindAt_] = nullptr;
        }
        r->at_ = r->kindAt_ = UINT32_MAX;
        ++gaps_;
        return;
    }
    std::erase(lights_, &c);
    std::erase(cameras_, &c);
    std::erase(activeCameras_, &c);
}

void Renderer::closeGaps() {
    if (!gaps_) return;
    size_t k = 0;
    for (size_t i = 0; i < renderables_.size(); ++i) {
        if (!renderables_[i]) continue;
        renderables_[k] = renderables_[i];
        seen_[k] = seen_[i];
        shapes_[k] = shapes_[i];
        renderables_[k]->at_ = static_cast<uint32_t>(k);
        if (seen_[k].slotted) world_.setBoxSlot(renderables_[k]->object(), static_cast<uint32_t>(k));
        ++k;
    }
    renderables_.resize(k);
    seen_.resize(k);
    shapes_.resize(k);
    auto close = [](auto& list) {
        size_t n = 0;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]) {
                list[n] = list[i];
                list[n]->kindAt_ = static_cast<uint32_t>(n);
                ++n;
            }
        list.resize(n);
    };
    close(meshes_);
    close(billboards_);
    close(effects_);
    gaps_ = 0;
}

void Renderer::takeSlot(Renderable& r, uint32_t at) {
    world_.setBoxSlot(r.object(), at);
    seen_[at].slotted = true;
    seen_[at].stale = true; // the first pass makes its box
}

// The placement run of a posed model, while its matrices are in the cache.
void Renderer::boxPlaced(uint32_t slot, const Mat4& world) {
    Seen& s = seen_[slot];
    if (!s.stale || !s.shapeKnown) return;
    const MeshBox& b = meshBoxes_[s.meshBox];
    s.bounds = Bounds::transformed(world, b.lo, b.hi);
    s.stale = false;
}

void Renderer::refreshActive(Renderable& r) {
    if (r.at_ < seen_.size() && renderables_[r.at_] == &r) seen_[r.at_].active = r.isActiveAndEnabled();
}

void Renderer::componentEnabled(Component& c) {
    if (auto* r = dynamic_cast<Renderable*>(&c)) refreshActive(*r);
}

void Renderer::objectActivated(SceneObject& o, bool) {
    for (auto& c : o.components())
        if (auto* r = dynamic_cast<Renderable*>(c.get())) refreshActive(*r);
}

void Renderer::meshChanged(MeshRenderer& m) {
    if (m.at_ < seen_.size() && renderables_[m.at_] == &m) {
        seen_[m.at_].shapeKnown = false;
    }
}

const RenderSettings& Renderer::settings() const {
    if (auto* s = world_.findService<RenderSettings>()) return *s;
    return defaults_;
}

std::string Renderer::resolvePath(const std::string& path) const {
    if (path.empty() || contentDir_.empty()) return path;
    std::filesystem::path p(path);
    if (p.is_absolute()) return path;
    if (contentFileExists(path)) return path;
    return (std::filesystem::path(contentDir_) / p).string();
}

std::shared_ptr<const MeshData> Renderer::mesh(const std::string& path) {
    auto it = meshCache_.find(path);
    if (it != meshCache_.end()) return it->second;
    std::shared_ptr<const MeshData> m = MeshData::primitive(path);
    if (!m) {
        try {
            m = std::make_shared<const MeshData>(MeshData::loadObj(resolvePath(path)));
        } catch (const std::exception& e) {
            world_.log().write("MeshRenderer: cannot load mesh \"" + path + "\": " + e.what() + "; not drawn");
        }
    }
    meshCache_.emplace(path, m);
    return m;
}

void Renderer::lateFrame() { updateVisibility(); }

void Renderer::makeBox(size_t i) {
    Seen& s = seen_[i];
    Shape& h = shapes_[i];
    if (!s.shapeKnown) {
        const MeshData* d = static_cast<const MeshRenderer*>(renderables_[i])->meshData();
        s.meshBox = meshBoxOf(d ? d->boundsMin : Vec3(0), d ? d->boundsMax : Vec3(0));
        s.shapeKnown = true;
    }
    h.version = h.transform->version(); // read: its next move is heard of (see Transform::version)
    const MeshBox& b = meshBoxes_[s.meshBox];
    s.bounds = Bounds::transformed(h.transform->localToWorld(), b.lo, b.hi);
}

uint32_t Renderer::meshBoxOf(Vec3 lo, Vec3 hi) {
    const std::array<float, 6> key{lo.x, lo.y, lo.z, hi.x, hi.y, hi.z};
    auto [it, added] = meshBoxAt_.try_emplace(key, static_cast<uint32_t>(meshBoxes_.size()));
    if (added) meshBoxes_.push_back({lo, hi});
    return it->second;
}

void Renderer::updateVisibility() {
    closeGaps();
    activeCameras_.clear();
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) activeCameras_.push_back(c);
    // Increasing depth, scene order among equals: the drawing order too. Insertion sort: a
    // handful of cameras, stable, and no buffer to allocate as stable_sort would.
    for (size_t i = 1; i < activeCameras_.size(); ++i)
        for (size_t j = i; j > 0 && activeCameras_[j]->depth < activeCameras_[j - 1]->depth; --j)
            std::swap(activeCameras_[j], activeCameras_[j - 1]);
    frusta_.resize(activeCameras_.size());
    for (size_t i = 0; i < activeCameras_.size(); ++i) activeCameras_[i]->frustumPlanes(frusta_[i].data());

    // Hooks may destroy or add renderers; walk by index over what is there now (a destroyed
    // one leaves a gap, an added one comes at the end).
    for (size_t i = 0; i < seen_.size(); ++i) {
        Seen& s = seen_[i];
        // The placements this pass reads itself: their version and matrix.
        if (i + 8 < seen_.size() && seen_[i + 8].active && !seen_[i + 8].slotted) {
            shapes_[i + 8].transform->prefetch();
            if (seen_[i + 8].billboard) __builtin_prefetch(&static_cast<Billboard*>(renderables_[i + 8])->size);
        }
        bool seen = false;
        if (s.active) {
            Renderable* r = renderables_[i];
            if (s.billboard) {
                // Only a move or a new size makes a new box. Reading the version also marks the
                // placement read, so a clip that moves the quad's parents places it while the
                // model is in the cache, and the matrix is ready here.
                const Vec2 size = static_cast<Billboard*>(r)->size;
                Shape& h = shapes_[i];
                if (const uint64_t v = h.transform->version(); v != h.version || size != h.size) {
                    h.version = v;
                    h.size = size;
                    s.bounds = Billboard::boundsAt(h.transform->localToWorld(), size);
                }
            } else if (!s.fixedShape) {
                // Effects: their box follows their particles.
                s.bounds = r->worldBounds();
            } else if (!s.slotted) {
                // A second mesh renderer on one object: only what moved gets a new box.
                if (!s.shapeKnown || shapes_[i].transform->version() != shapes_[i].version) makeBox(i);
            } else if (s.stale || !s.shapeKnown) {
                // Moved since a placement run last made its box (a script's move after the
                // clips, or one while it was off), or its mesh changed.
                s.stale = false;
                makeBox(i);
            }
            for (auto& f : frusta_)
                if (s.bounds.intersects(f.data())) {
                    seen = true;
                    break;
                }
        }
        if (seen == s.visible) continue;
        Renderable* r = renderables_[i];
        if (!r) continue; // destroyed in a hook of this pass
        s.visible = seen;
        r->visible_ = seen;
        SceneObject& o = r->object();
        const char* hook = seen ? "onBecameVisible" : "onBecameInvisible";
        for (size_t k = 0; k < o.components().size(); ++k) {
            Component* c = o.components()[k].get();
            world_.guarded(c, hook, [&] {
                if (seen) {
                    c->onBecameVisible();
                } else {
                    c->onBecameInvisible();
                }
            });
        }
    }
}

void Renderer::sceneSize(int W, int H, float scale, int& w, int& h) {
    if (!(scale < 1.0f)) { // 1, above, or not a number: the screen itself
        w = W;
        h = H;
        return;
    }
    scale = std::max(scale, 0.5f);
    w = std::max(1, static_cast<int>(std::lround(static_cast<float>(W) * scale)));
    h = std::max(1, static_cast<int>(std::lround(static_cast<float>(H) * scale)));
}

} // namespace platform
