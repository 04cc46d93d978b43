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

void Renderer::componentAdded(Component& c) {
    if (auto* r = dynamic_cast<Renderable*>(&c)) {
        renderables_.push_back(r);
        if (auto* m = dynamic_cast<MeshRenderer*>(r)) meshes_.push_back(m);
        if (auto* b = dynamic_cast<Billboard*>(r)) billboards_.push_back(b);
        if (auto* e = dynamic_cast<ParticleEffect*>(r)) effects_.push_back(e);
    } else if (auto* l = dynamic_cast<Light*>(&c)) {
        lights_.push_back(l);
    } else if (auto* cam = dynamic_cast<Camera*>(&c)) {
        cameras_.push_back(cam);
    }
}

void Renderer::componentRemoved(Component& c) {
    std::erase(renderables_, &c);
    std::erase(meshes_, &c);
    std::erase(billboards_, &c);
    std::erase(effects_, &c);
    std::erase(lights_, &c);
    std::erase(cameras_, &c);
    std::erase(activeCameras_, &c);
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

void Renderer::updateVisibility() {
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

    // Hooks may destroy or add renderers; walk by index over what is there now.
    for (size_t i = 0; i < renderables_.size(); ++i) {
        Renderable* r = renderables_[i];
        bool seen = false;
        if (r->isActiveAndEnabled()) {
            r->cachedBounds_ = r->worldBounds();
            for (auto& f : frusta_)
                if (r->cachedBounds_.intersects(f.data())) {
                    seen = true;
                    break;
                }
        }
        if (seen == r->visible_) continue;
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
