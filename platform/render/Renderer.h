// Renderer: the render service. Every frame (headless too) it works out which renderers the
// active cameras see and tells their objects when that changes. With a GL context (a window's,
// or its own offscreen one for pictures) it draws each enabled camera in depth order: sky,
// opaque meshes batched by material and mesh, then transparent meshes, billboards and particles
// back to front, then the overlay (the GUI).
#pragma once
#include "platform/core/MeshData.h"
#include "platform/core/World.h"
#include "platform/render/Renderable.h"
#include "platform/render/RenderSettings.h"

#include <GLES3/gl3.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class Camera;
class Light;
class MeshRenderer;
class Billboard;
class ParticleEffect;
class Renderable;
class TextureCache;

// What the last rendered frame cost.
struct RenderStats {
    int drawCalls = 0;  // every glDraw* of the 3D passes, the shadow map's too (the overlay's are its own)
    int instances = 0;  // meshes, billboards and particles drawn
    int cameras = 0;
    int shadowDrawCalls = 0; // of drawCalls, those of the shadow map
    int samples = 0;         // multisampling of what the cameras drew into (0: none)
    int sceneWidth = 0, sceneHeight = 0; // pixels the cameras drew into (the screen's, or fewer at a lower render scale)
};

// The picture-quality switches, what a quality option in the menus would set: the costly
// parts of a frame on a phone. A scene's own settings can only turn things off further.
struct RenderQuality {
    bool shadows = true;
    int shadowMapSize = 2048; // texels along each side
    // Pictures mode draws into a target with this many samples (fewer where the GL has fewer;
    // 0 or 1: none). A window's multisampling is its context's (Window::open).
    int msaaSamples = 4;
};

class Renderer : public Service, public World::PlacementBoxes {
public:
    explicit Renderer(World& world);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // --- GL ---
    // Pictures with no window: an EGL offscreen context drawing into a framebuffer at the
    // World's screen size. False (with the reason in `error`, and logged) when no GL can be had;
    // the game then runs on without pictures.
    bool startOffscreen(std::string* error = nullptr);
    // Window mode: draws with the context current now (the window's) into its framebuffer.
    bool useCurrentContext(std::string* error = nullptr);
    bool hasGl() const { return gl_ != nullptr; }
    // Writes the last rendered frame as PNG. False (and logged) without GL or on a write error.
    bool screenshot(const std::string& path);

    // Drawn after every camera, over the whole screen: the GUI's draw list.
    std::function<void(int width, int height)> drawOverlay;
    // The share of the screen's pixels the 3D scene is drawn at, asked every frame (the
    // player's render scale, 0.5 .. 1). Below 1 the cameras draw into a smaller target that is
    // stretched over the screen, filtered, before the overlay, which stays at screen size.
    // Unset: 1.
    std::function<float()> renderScale;
    // The size the cameras draw at for a screen W x H at render scale `scale` (clamped to 0.5 .. 1).
    static void sceneSize(int W, int H, float scale, int& w, int& h);

    // Textures by content path for whoever draws (the GUI too); the checker when missing.
    // Rows are bottom first (GL's way): v = 1 is the top of the picture. Needs GL; 0 without.
    GLuint texture(const std::string& path, int* width = nullptr, int* height = nullptr);
    // Where relative asset paths are found.
    void setContentDir(std::string dir) { contentDir_ = std::move(dir); }
    std::string resolvePath(const std::string& path) const;

    // Meshes by primitive name or OBJ path, loaded once; null (logged once) when missing.
    std::shared_ptr<const MeshData> mesh(const std::string& path);

    // The scene's light, fog and sky: the World's RenderSettings service, else defaults.
    const RenderSettings& settings() const;

    const RenderStats& stats() const { return stats_; }

    const RenderQuality& quality() const { return quality_; }
    void setQuality(const RenderQuality& q) { quality_ = q; }

    // --- Service ---
    void lateFrame() override;
    void render() override;
    void componentAdded(Component& c) override;
    void componentRemoved(Component& c) override;
    void componentEnabled(Component& c) override;
    void objectActivated(SceneObject& o, bool active) override;

    // Works out visibility now (lateFrame does this every frame).
    void updateVisibility();
    // A mesh renderer's mesh changed: its box is looked up again.
    void meshChanged(MeshRenderer& m);

    // --- World::PlacementBoxes: the slotted renderers' placements ---
    void boxMoved(uint32_t slot) override { seen_[slot].stale = true; }
    void boxPlaced(uint32_t slot, const Mat4& world) override;

private:
    struct Gl;
    void drawCamera(Camera& cam, const Vec4* frustum);
    // The shadow map of the first light, fitted to `cam`'s view; false when there is none
    // this frame (shadows off, no light).
    bool drawShadowMap(const Camera& cam);
    GLuint textureNow(const std::string& path, int* width = nullptr, int* height = nullptr); // context current

    World& world_;
    std::unique_ptr<Gl> gl_;
    std::string contentDir_;
    RenderSettings defaults_;
    RenderStats stats_;
    RenderQuality quality_;

    // What the visibility pass reads of each renderable, side by side with renderables_: it
    // walks this and touches a renderer only when its active flag (kept by the activation and
    // enabled events) is on. Two lists: what the pass reads of every renderer each frame, two
    // to a cache line, and what making a box reads.
    struct Seen {
        Bounds bounds;        // in the world
        bool active : 1;      // enabled, on an object active in the hierarchy
        bool visible : 1;
        bool fixedShape : 1;  // a mesh renderer: its box follows from the placement alone
        bool shapeKnown : 1;  // meshBox is there
        bool billboard : 1;   // its box follows from the placement and its size
        // The placement's box slot is this entry's (the first mesh renderer of an object):
        // its moves are told, not looked for (see World::PlacementBoxes).
        bool slotted : 1 = false;
        bool stale : 1 = false; // slotted: moved since its box was made
        // A mesh renderer's own box, in meshBoxes_: one entry for all the renderers of a mesh
        // (a crowd's limbs are a dozen meshes), so making a box reads no line of its own.
        uint32_t meshBox = 0;
    };
    struct Shape {
        const Transform* transform;
        uint64_t version = 0; // not slotted: of the transform the box was made for
        Vec2 size{0};         // billboards: the size the box was made for
    };
    struct MeshBox {
        Vec3 lo, hi;
    };
    uint32_t meshBoxOf(Vec3 lo, Vec3 hi);
    static_assert(sizeof(Seen) <= 32);
    // A mesh renderer's world box, from its placement now.
    void makeBox(size_t i);
    void takeSlot(Renderable& r, uint32_t at);
    // Removed renderers leave a null in these lists until the next pass (or draw) closes the
    // gaps: taking them out at once would move every later one, for each renderer destroyed.
    void closeGaps();
    // The world box the last visibility pass worked out (kept here, beside the rest of the
    // pass's data, rather than written into each renderer).
    const Bounds& boundsOf(const Renderable& r) const { return seen_[r.at_].bounds; }
    void refreshActive(Renderable& r);

    std::vector<Renderable*> renderables_;
    std::vector<Seen> seen_;
    std::vector<Shape> shapes_;
    std::vector<MeshBox> meshBoxes_;
    std::map<std::array<float, 6>, uint32_t> meshBoxAt_;
    std::vector<MeshRenderer*> meshes_;
    std::vector<Billboard*> billboards_;
    std::vector<ParticleEffect*> effects_;
    size_t gaps_ = 0;
    std::vector<Light*> lights_;
    std::vector<Camera*> cameras_;
    // Per frame, kept between frames so an idle frame allocates nothing.
    std::vector<Camera*> activeCameras_;
    std::vector<std::array<Vec4, 6>> frusta_;

    std::unordered_map<std::string, std::shared_ptr<const MeshData>> meshCache_;
};

} // namespace platform
