// The GL side of the Renderer: context and framebuffer, programs, GPU meshes, and the passes
// that draw one camera.
#include "platform/core/SceneObject.h"
#include "platform/render/Billboard.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shaders.h"
#include "platform/render/TextureCache.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// GL names for one uploaded mesh. The vao remembers the per-vertex pointers and the index buffer;
// its per-instance pointers are set again before each draw. Copies are plain handles: ~Gl deletes
// the GL objects, this struct does not.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

// Per mesh instance: model matrix columns, then the normal matrix columns.
struct MeshInstance {
    float model[16];
    float normal[9];
};
// The draw code computes byte offsets from this layout: a record is 16 + 9 = 25 floats, 100 bytes,
// with the normal columns starting at byte 64. Padding would shift every instance after the first.
static_assert(sizeof(MeshInstance) == 25 * sizeof(float));

struct SpriteInstance {
    Vec3 center;
    Vec2 size;
    Color color;
};
// 36 bytes with the centre at 0, the size at 12 and the colour at 20, the offsets drawCamera gives
// to glVertexAttribPointer. Change both together.
static_assert(sizeof(SpriteInstance) == 9 * sizeof(float));

// The pointers are borrowed from the renderers, their transforms and the mesh cache. They serve
// one drawCamera call; the next one clears the list before filling it.
struct OpaqueItem {
    const MeshData* mesh;
    const Material* material;
    GLuint texture;
    const Mat4* model;
};

// Something drawn in the transparent pass, far to near.
struct BlendItem {
    // The only record of what `source` points to: a MeshRenderer, a Billboard or a ParticleEffect.
    // The pointer went through void, so it must be cast back to exactly that type, not to a base.
    enum Kind : uint8_t { Mesh, Sprite, Particles } kind;
    float depth; // along the camera's forward
    const void* source;
    GLuint texture;
};

// Uniform locations hold nothing usable until init has looked them up. An id of 0 means the
// program was not built.
struct MeshProgram {
    GLuint id = 0;
    GLint viewProj, cameraPos, uvTransform, texture, color, emission, unlit, transparent, specular, ambientSky,
        ambientGround, lightCount, lightDir, lightColor, fog, fogColor, shadowMap, shadowMatrix, shadowNormalOffset,
        shadow;
};
struct ShadowProgram {
    GLuint id = 0;
    GLint viewProj;
};
// Something drawn into the shadow map.
struct CasterItem {
    const MeshData* mesh;
    const Mat4* model;
};
struct SkyProgram {
    GLuint id = 0;
    GLint inverseViewProj, cameraPos, top, horizon;
};
struct SpriteProgram {
    GLuint id = 0;
    GLint viewProj, cameraPos, cameraRight, cameraUp, texture, fog, fogColor, additive;
};

} // namespace

// The renderer's GL objects and per-frame scratch. Apart from makeCurrent, its methods issue GL
// calls and expect the right context to be current already, which the Renderer's entry points see
// to.
struct Renderer::Gl {
    explicit Gl(Log& log) : textures(log) {}
    ~Gl();

    // Declared before `textures`, so it is destroyed after it: members go in reverse order, and
    // the texture cache still finds its context there.
    OffscreenContext offscreen;
    // False in window mode. Then framebuffer 0 is the screen, and keeping the context current is
    // the caller's business.
    bool ownContext = false;
    // Pictures: the cameras draw into msaaFbo when there is one and it is resolved into fbo,
    // where the GUI is drawn after, sample for pixel.
    GLuint fbo = 0, colorRb = 0, depthRb = 0;
    GLuint msaaFbo = 0, msaaColorRb = 0, msaaDepthRb = 0;
    // fbSamples is what the driver gave, wantSamples what was asked for. Comparing against the
    // request matters: asked for 8 and given 4, a comparison with the result would rebuild the
    // target every frame.
    int fbWidth = 0, fbHeight = 0, fbSamples = -1, wantSamples = -1;
    // Below full render scale (window and pictures alike): the cameras draw into sceneMsaaFbo
    // (multisampled) or sceneFbo at the scene's size; sceneTex is then stretched over the
    // screen's target, filtered, before the GUI is drawn there at full size.
    GLuint sceneFbo = 0, sceneTex = 0, sceneDepthRb = 0;
    GLuint sceneMsaaFbo = 0, sceneMsaaColorRb = 0, sceneMsaaDepthRb = 0;
    int sceneWidth = 0, sceneHeight = 0, sceneSamples = -1, sceneWantSamples = -1;
    // What the cameras draw into this frame: their viewports are shares of this size.
    int viewWidth = 0, viewHeight = 0;

    // The first light's shadow map and what the mesh program needs to read it this frame.
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    // Cleared at the start of each render and set only when drawShadowMap succeeds; drawCamera
    // passes it to the mesh program as the shadow switch.
    bool shadowOn = false;
    Mat4 shadowMatrix{1};
    float shadowTexel = 0; // metres per texel

    TextureCache textures;
    MeshProgram mesh;
    SkyProgram sky;
    SpriteProgram sprite;
    ShadowProgram shadow;
    GLuint stretch = 0;
    GLuint emptyVao = 0, quadVao = 0, quadVbo = 0, spriteVbo = 0, instanceVbo = 0;
    // Keyed by address, so a mesh must outlive its entry: another mesh at a reused address would
    // get the old buffers.
    std::unordered_map<const MeshData*, GpuMesh> meshes;
    // Textures by the path renderers name them with, so a frame looks them up without building
    // the resolved path again.
    struct NamedTexture {
        GLuint id;
        int w, h;
    };
    // Keyed by the path as the renderers write it. An entry is resolved once, so a later
    // setContentDir does not change names already looked up.
    std::unordered_map<std::string, NamedTexture> named;

    // Scratch kept across frames.
    std::vector<OpaqueItem> opaque;
    std::vector<CasterItem> casters;
    std::vector<BlendItem> blend;
    std::vector<MeshInstance> meshInstances;
    std::vector<SpriteInstance> sprites;
    // For each blend item, the index of its first sprite. Mesh items get an entry too, so the list
    // runs parallel to `blend`.
    std::vector<uint32_t> order;
    int drawCalls = 0;
    int instances = 0;
    int shadowDrawCalls = 0;

    // With a window's context this answers true without looking; only the offscreen context is
    // switched to here.
    bool makeCurrent() { return !ownContext || offscreen.makeCurrent(); }
    bool init(std::string& error);
    void ensureFramebuffer(int w, int h, int samples);
    void ensureSceneTarget(int w, int h, int samples);
    void dropSceneTarget(); // back at full scale: its memory back
    void ensureShadowMap(int size);
    // Meshes come from the renderer's cache, which keeps them for the life of the renderer.
    const GpuMesh& gpuMesh(const MeshData& m);
};

// Each program is built only if the one before it succeeded, so `error` keeps the first failure
// and testing the last id covers the whole chain. Buffers and vertex arrays are made only after
// that.
bool Renderer::Gl::init(std::string& error) {
    if (!glGetString(GL_VERSION)) {
        error = "no current GL context";
        return false;
    }
    mesh.id = shaders::build(shaders::kMeshVertex, shaders::kMeshFragment, "mesh", error);
    sky.id = mesh.id ? shaders::build(shaders::kSkyVertex, shaders::kSkyFragment, "sky", error) : 0;
    sprite.id = sky.id ? shaders::build(shaders::kSpriteVertex, shaders::kSpriteFragment, "sprite", error) : 0;
    shadow.id = sprite.id ? shaders::build(shaders::kShadowVertex, shaders::kShadowFragment, "shadow", error) : 0;
    stretch = shadow.id ? shaders::build(shaders::kStretchVertex, shaders::kStretchFragment, "stretch", error) : 0;
    if (!stretch) return false;

    // A name the linked program does not have gives -1, and glUniform calls ignore -1. An unused
    // uniform is therefore harmless, but a misspelt one goes unreported.
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    mesh.viewProj = u(mesh.id, "uViewProj");
    mesh.cameraPos = u(mesh.id, "uCameraPos");
    mesh.uvTransform = u(mesh.id, "uUvTransform");
    mesh.texture = u(mesh.id, "uTexture");
    mesh.color = u(mesh.id, "uColor");
    mesh.emission = u(mesh.id, "uEmission");
    mesh.unlit = u(mesh.id, "uUnlit");
    mesh.transparent = u(mesh.id, "uTransparent");
    mesh.specular = u(mesh.id, "uSpecular");
    mesh.ambientSky = u(mesh.id, "uAmbientSky");
    mesh.ambientGround = u(mesh.id, "uAmbientGround");
    mesh.shadowMap = u(mesh.id, "uShadowMap");
    mesh.shadowMatrix = u(mesh.id, "uShadowMatrix");
    mesh.shadowNormalOffset = u(mesh.id, "uShadowNormalOffset");
    mesh.shadow = u(mesh.id, "uShadow");
    shadow.viewProj = u(shadow.id, "uViewProj");
    mesh.lightCount = u(mesh.id, "uLightCount");
    mesh.lightDir = u(mesh.id, "uLightDir");
    mesh.lightColor = u(mesh.id, "uLightColor");
    mesh.fog = u(mesh.id, "uFog");
    mesh.fogColor = u(mesh.id, "uFogColor");
    sky.inverseViewProj = u(sky.id, "uInverseViewProj");
    sky.cameraPos = u(sky.id, "uCameraPos");
    sky.top = u(sky.id, "uTop");
    sky.horizon = u(sky.id, "uHorizon");
    sprite.viewProj = u(sprite.id, "uViewProj");
    sprite.cameraPos = u(sprite.id, "uCameraPos");
    sprite.cameraRight = u(sprite.id, "uCameraRight");
    sprite.cameraUp = u(sprite.id, "uCameraUp");
    sprite.texture = u(sprite.id, "uTexture");
    sprite.fog = u(sprite.id, "uFog");
    sprite.fogColor = u(sprite.id, "uFogColor");
    sprite.additive = u(sprite.id, "uAdditive");

    // The sky and the stretch pass draw without vertex attributes. Binding this vao keeps the
    // arrays of the mesh drawn before out of those draws.
    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceVbo);

    // The sprite quad: four corners, instanced per billboard or particle.
    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadVbo);
    glGenBuffers(1, &spriteVbo);
    glBindVertexArray(quadVao);
    // Strip order: bottom left, bottom right, top left, top right, giving triangles 0-1-2 and
    // 1-2-3. The quad is one unit wide and centred on zero.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(shaders::kCorner);
    glVertexAttribPointer(shaders::kCorner, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // These advance once per quad instead of once per corner. Their pointers are left to
    // drawCamera, because each run of sprites starts at a different offset in spriteVbo.
    for (GLuint s : {shaders::kCenter, shaders::kSize, shaders::kColor}) {
        glEnableVertexAttribArray(s);
        glVertexAttribDivisor(s, 1);
    }
    glBindVertexArray(0);
    // A shadow map from the start, so the mesh program's shadow sampler always has a depth
    // texture behind it, drawn into or not.
    ensureShadowMap(1);
    return true;
}

// Without a current context no GL call is made here at all, since the names would mean nothing or
// belong to another context.
Renderer::Gl::~Gl() {
    // The textures go after this body, while the context is still current.
    if (!makeCurrent()) return;
    for (auto& [k, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes.clear();
    GLuint bufs[] = {quadVbo, spriteVbo, instanceVbo};
    glDeleteBuffers(3, bufs);
    GLuint vaos[] = {emptyVao, quadVao};
    glDeleteVertexArrays(2, vaos);
    for (GLuint p : {mesh.id, sky.id, sprite.id, shadow.id, stretch})
        if (p) glDeleteProgram(p);
    // Targets that were never made are still 0 here, and GL ignores 0 in these calls, so none
    // needs a test.
    GLuint fbos[] = {fbo, msaaFbo, shadowFbo, sceneFbo, sceneMsaaFbo};
    glDeleteFramebuffers(5, fbos);
    GLuint rbs[] = {colorRb, depthRb, msaaColorRb, msaaDepthRb, sceneDepthRb, sceneMsaaColorRb, sceneMsaaDepthRb};
    glDeleteRenderbuffers(7, rbs);
    GLuint texs[] = {shadowTex, sceneTex};
    glDeleteTextures(2, texs);
}

namespace {

// A multisampled colour and depth target of w x h, with as many samples as asked for and the GL
// has (none below 2). Its buffers are made on first use and given back when none are wanted
// (plain pictures, or a lower render scale). Gives the samples it has: 0 for none, and also for
// a driver that takes the storage but cannot draw into it.
int setUpMsaaTarget(GLuint& fbo, GLuint& colorRb, GLuint& depthRb, int samples, int w, int h) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    int n = std::min(samples, static_cast<int>(most));
    // One sample is no multisampling. Asked for 8 with a limit of 4, this gives 4; asked for 1 or
    // 0, it gives none.
    if (n < 2) n = 0;
    if (!n && fbo) {
        glDeleteFramebuffers(1, &fbo);
        GLuint rbs[] = {colorRb, depthRb};
        glDeleteRenderbuffers(2, rbs);
        // Zeroed through the references, so the next call that wants samples makes new buffers and
        // ~Gl does not delete the old names again.
        fbo = colorRb = depthRb = 0;
    }
    if (!n) return 0;
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colorRb);
        glGenRenderbuffers(1, &depthRb);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
    // Colour and depth get the same sample count and size; a framebuffer with differing sample
    // counts is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH_COMPONENT24, w, h);
    // Stays bound on return, so whoever draws next must bind its own target.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    // When incomplete, the buffers are kept but 0 is reported, and render then picks the
    // single-sampled target.
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE ? n : 0;
}

} // namespace

// Makes or resizes the pictures' target, and returns at once when size and requested samples are
// unchanged. The GL names survive a resize; only the storage behind them is replaced, so the old
// picture is gone until the next draw.
void Renderer::Gl::ensureFramebuffer(int w, int h, int samples) {
    if (fbo && w == fbWidth && h == fbHeight && samples == wantSamples) return;
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colorRb);
        glGenRenderbuffers(1, &depthRb);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    fbWidth = w;
    fbHeight = h;
    wantSamples = samples;

    // Done last because it may leave the multisampled framebuffer bound; the following line puts
    // the plain one back.
    fbSamples = setUpMsaaTarget(msaaFbo, msaaColorRb, msaaDepthRb, samples, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

// The smaller target for render scales below 1. Its colour is a texture because the stretch pass
// samples it; its depth is never sampled, so a renderbuffer will do.
void Renderer::Gl::ensureSceneTarget(int w, int h, int samples) {
    if (sceneFbo && w == sceneWidth && h == sceneHeight && samples == sceneWantSamples) return;
    if (!sceneFbo) {
        glGenFramebuffers(1, &sceneFbo);
        glGenTextures(1, &sceneTex);
        glGenRenderbuffers(1, &sceneDepthRb);
    }
    glBindTexture(GL_TEXTURE_2D, sceneTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // There is only one mip level, and GL's default minifying filter expects a full chain. Left at
    // the default, the texture would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default is to repeat, which would let the linear filter mix the opposite edge of the
    // picture into the border pixels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTex, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepthRb);
    sceneWidth = w;
    sceneHeight = h;
    sceneWantSamples = samples;

    sceneSamples = setUpMsaaTarget(sceneMsaaFbo, sceneMsaaColorRb, sceneMsaaDepthRb, samples, w, h);
}

// Runs on every frame at full scale; once the target is gone, the first test makes it free.
void Renderer::Gl::dropSceneTarget() {
    if (!sceneFbo) return;
    GLuint fbos[] = {sceneFbo, sceneMsaaFbo};
    glDeleteFramebuffers(2, fbos);
    GLuint rbs[] = {sceneDepthRb, sceneMsaaColorRb, sceneMsaaDepthRb};
    glDeleteRenderbuffers(3, rbs);
    glDeleteTextures(1, &sceneTex);
    // Zero names make ensureSceneTarget build everything afresh, and leave ~Gl nothing to delete
    // twice.
    sceneFbo = sceneTex = sceneDepthRb = sceneMsaaFbo = sceneMsaaColorRb = sceneMsaaDepthRb = 0;
    sceneWidth = sceneHeight = 0;
    sceneSamples = sceneWantSamples = -1;
}

// Gives the map new storage when the size changes. init asks for one texel; the real size comes
// with the first frame that draws shadows, and it then stays even if shadows are turned off.
void Renderer::Gl::ensureShadowMap(int size) {
    if (shadowTex && size == shadowSize) return;
    if (!shadowTex) {
        glGenTextures(1, &shadowTex);
        glGenFramebuffers(1, &shadowFbo);
    }
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Compared in the sampler, filtered: every tap is already a 2 x 2 blend of lit and shadowed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup gives 1, lit, where the reference depth is no greater than the stored one. A map
    // that was only cleared holds the largest depth, so nothing is shadowed by it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    // There is no colour attachment. Draw and read buffers are state of the framebuffer object, so
    // setting them once while it is bound is enough.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize = size;
}

// Uploads a mesh on first use and returns the stored entry afterwards; later changes to the
// MeshData are not seen. The reference stays good while more meshes are added, as unordered_map
// does not move its elements. A first upload changes the vao and array buffer bindings.
const GpuMesh& Renderer::Gl::gpuMesh(const MeshData& m) {
    auto it = meshes.find(&m);
    if (it != meshes.end()) return it->second;
    GpuMesh g;
    std::vector<float> v;
    v.reserve(m.positions.size() * 8);
    for (size_t i = 0; i < m.positions.size(); ++i) {
        Vec3 p = m.positions[i];
        // Short or missing arrays are filled in so that each vertex still has eight floats. Four
        // positions without normals or uvs give 32 floats, with upward normals and uv (0, 0).
        Vec3 n = i < m.normals.size() ? m.normals[i] : kUp;
        Vec2 t = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
        v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    }
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    // 32 bytes a vertex: position at 0, normal at 12, uv at 24.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(shaders::kPosition);
    glVertexAttribPointer(shaders::kPosition, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(shaders::kNormal);
    glVertexAttribPointer(shaders::kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(shaders::kUv);
    glVertexAttribPointer(shaders::kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    // The index buffer binding is stored in the vao, so it must be made while the vao is bound and
    // not undone before the vao is released.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    // Covers the four model columns and the three normal columns in one sweep, which relies on the
    // two groups of slots being adjacent. The divisor stays in the vao; the pointers are set per
    // draw.
    for (GLuint s = shaders::kModel; s < shaders::kNormalMatrix + 3; ++s) {
        glEnableVertexAttribArray(s);
        glVertexAttribDivisor(s, 1);
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(m.indices.size());
    return meshes.emplace(&m, std::move(g)).first->second;
}

// ---------------------------------------------------------------- service side

// Here, where Gl is complete.
Renderer::Renderer(World& world) : world_(world) {
    // Components made before the service was added still count.
    for (Component* c : world_.components()) componentAdded(*c);
}

Renderer::~Renderer() = default;

// gl_ is replaced only after both context and programs succeed, so a failed start leaves the
// renderer as it was. The reason is logged and, if asked for, copied to `error`.
bool Renderer::startOffscreen(std::string* error) {
    auto gl = std::make_unique<Gl>(world_.log());
    gl->ownContext = true;
    std::string why;
    if (!gl->offscreen.create(&why) || !gl->init(why)) {
        world_.log().write("Renderer: " + why + "; running without pictures");
        if (error) *error = why;
        gl->offscreen.destroy();
        return false;
    }
    gl_ = std::move(gl);
    return true;
}

// The context must be current now and at each later call into the renderer, since ownContext stays
// false and nothing here switches to it.
bool Renderer::useCurrentContext(std::string* error) {
    auto gl = std::make_unique<Gl>(world_.log());
    std::string why;
    if (!gl->init(why)) {
        world_.log().write("Renderer: " + why + "; running without pictures");
        if (error) *error = why;
        return false;
    }
    gl_ = std::move(gl);
    return true;
}

// The entry for callers outside a draw: it makes the context current first, and answers 0 with a
// size of 0 x 0 when there is none. Drawing code goes straight to textureNow.
GLuint Renderer::texture(const std::string& path, int* width, int* height) {
    if (!gl_ || !gl_->makeCurrent()) {
        if (width) *width = 0;
        if (height) *height = 0;
        return 0;
    }
    return textureNow(path, width, height);
}

// The first use of a name resolves the path and asks the texture cache; after that it is a single
// map lookup, cheap enough to do per renderer and camera. Needs gl_ set and its context current.
GLuint Renderer::textureNow(const std::string& path, int* width, int* height) {
    auto it = gl_->named.find(path);
    if (it == gl_->named.end()) {
        Gl::NamedTexture t{};
        t.id = gl_->textures.get(resolvePath(path), &t.w, &t.h);
        it = gl_->named.emplace(path, t).first;
    }
    if (width) *width = it->second.w;
    if (height) *height = it->second.h;
    return it->second.id;
}

// Reads back the screen's target. In pictures mode that is fbo, already resolved and with the GUI
// on it; in window mode fbo is 0, which is the window's own framebuffer.
bool Renderer::screenshot(const std::string& path) {
    if (!gl_ || !gl_->makeCurrent()) {
        world_.log().write("Renderer: no picture for \"" + path + "\": no GL context");
        return false;
    }
    // The offscreen size is 0 until the first render makes the target, which the test below
    // reports as nothing rendered yet.
    const int w = gl_->ownContext ? gl_->fbWidth : world_.screen().width;
    const int h = gl_->ownContext ? gl_->fbHeight : world_.screen().height;
    if (w <= 0 || h <= 0) {
        world_.log().write("Renderer: no picture for \"" + path + "\": nothing rendered yet");
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, gl_->fbo);
    Image img;
    img.width = w;
    img.height = h;
    // The width is widened first, so the whole product is computed in size_t and not in int.
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // glReadPixels hands rows bottom first, as Image keeps them; writePng turns them over.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255; // a screen has no see-through parts
    if (!img.writePng(path)) {
        world_.log().write("Renderer: cannot write picture \"" + path + "\"");
        return false;
    }
    return true;
}

// Draws a frame from what the last updateVisibility left: the sorted cameras, their frustum planes
// and the world boxes. The order is shadow map, cameras, resolve, stretch to the screen, overlay;
// later steps read what earlier ones drew.
void Renderer::render() {
    // The draw loops below follow the pointers in these lists without a null test, so the gaps
    // must be closed first. It comes before the GL test, so it happens headless too.
    closeGaps();
    if (!gl_ || !gl_->makeCurrent()) return;
    Gl& g = *gl_;
    g.drawCalls = 0;
    g.instances = 0;
    g.shadowDrawCalls = 0;
    // Kept at 1 or more, since a screen size of 0 would give targets without storage.
    const int w = std::max(1, world_.screen().width), h = std::max(1, world_.screen().height);
    int sw = w, sh = h;
    sceneSize(w, h, renderScale ? renderScale() : 1.0f, sw, sh);
    // Compares pixels, not the scale: 1280 x 720 at 0.75 gives 960 x 540 and is scaled, while
    // 0.9999 rounds back to 1280 x 720 and draws straight to the screen's target.
    const bool scaled = sw != w || sh != h;
    // The screen's own target needs no samples while the scene is drawn elsewhere.
    if (g.ownContext) g.ensureFramebuffer(w, h, scaled ? 0 : quality_.msaaSamples);
    if (scaled)
        g.ensureSceneTarget(sw, sh, quality_.msaaSamples);
    else
        g.dropSceneTarget();
    g.viewWidth = sw;
    g.viewHeight = sh;

    // The shadow map follows the main camera (else the first one drawn); the others read the
    // same map and are lit where it does not reach.
    Camera* shadowView = Camera::main(world_);
    if (!shadowView && !activeCameras_.empty()) shadowView = activeCameras_.front();
    g.shadowOn = false;
    if (shadowView) world_.guarded(shadowView, "render", [&] { g.shadowOn = drawShadowMap(*shadowView); });

    // The frame's 3D target: the screen's (the window's own, or pictures' with or without
    // samples), or the smaller scene target below full render scale.
    const GLuint screenTarget = g.ownContext ? g.fbo : 0;
    // Only the renderer's own multisampled target needs a resolve here; a window's samples are
    // resolved by the system when it is shown.
    const bool msaa = !scaled && g.ownContext && g.fbSamples > 0;
    GLuint target = msaa ? g.msaaFbo : screenTarget;
    if (scaled) target = g.sceneSamples > 0 ? g.sceneMsaaFbo : g.sceneFbo;
    glBindFramebuffer(GL_FRAMEBUFFER, target);

    // glClear obeys both the scissor and the depth mask, and the last camera of the previous frame
    // left the scissor on. Both are reset so the whole target is cleared, and parts no camera
    // covers come out black.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, sw, sh);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Cameras as the visibility pass found them this frame, already in depth order.
    for (size_t i = 0; i < activeCameras_.size(); ++i)
        world_.guarded(activeCameras_[i], "render", [&] { drawCamera(*activeCameras_[i], frusta_[i].data()); });

    // Taken before the stretch and the overlay, so neither is counted.
    stats_.drawCalls = g.drawCalls;
    stats_.instances = g.instances;
    stats_.cameras = static_cast<int>(activeCameras_.size());
    stats_.shadowDrawCalls = g.shadowDrawCalls;
    stats_.sceneWidth = sw;
    stats_.sceneHeight = sh;
    if (scaled) {
        stats_.samples = g.sceneSamples;
    } else if (g.ownContext) {
        stats_.samples = g.fbSamples;
    } else {
        // Asks the framebuffer bound now, the window's. A count of 1 is reported as 0, the same as
        // none.
        GLint samples = 0;
        glGetIntegerv(GL_SAMPLES, &samples);
        stats_.samples = samples > 1 ? samples : 0;
    }

    // A blit is clipped by the scissor too, so the last camera's rectangle has to be switched off
    // before the copy.
    if (msaa) {
        // Resolved before the GUI, which is drawn sample for pixel onto the result.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.fbo);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    }
    if (scaled) {
        glDisable(GL_SCISSOR_TEST);
        if (g.sceneSamples > 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, g.sceneMsaaFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.sceneFbo);
            // Source and destination are the same size because GL ES requires that of a
            // multisample resolve. Changing the size is therefore a second step, from the resolved
            // texture.
            glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        // Drawn, not blitted: a window's framebuffer may be multisampled, and a blit cannot
        // write into that.
        glBindFramebuffer(GL_FRAMEBUFFER, screenTarget);
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glUseProgram(g.stretch);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, g.sceneTex);
        glUniform1i(glGetUniformLocation(g.stretch, "uTexture"), 0);
        // No vertex buffers: the program gets nothing but the vertex number for its three
        // vertices.
        glBindVertexArray(g.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDepthMask(GL_TRUE);
    }

    // The cameras leave depth test, culling and scissor on and a viewport of their own, and an
    // additive sprite may have left its blend function. The overlay gets a known state and the
    // full screen size, whatever the scene was drawn at.
    if (drawOverlay) {
        glBindVertexArray(0);
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        drawOverlay(w, h);
    }
    // Offscreen nothing ever swaps, so nothing makes the driver catch up: without a wait per
    // frame its queue of unfinished frames (and their memory) grows for the whole run.
    if (g.ownContext) glFinish();
}

namespace {
// The switch travels as the third component, 1 or 0, so one uniform carries the range and the
// on/off state. The colour's alpha is not used.
void setFog(GLint fogLoc, GLint colorLoc, const FogSettings& f) {
    glUniform3f(fogLoc, f.start, f.end, f.enabled ? 1.0f : 0.0f);
    glUniform3f(colorLoc, f.color.r, f.color.g, f.color.b);
}

// The inverse transpose keeps normals at right angles to their surface under uneven scale. With
// scale (2, 1, 1), normal (1, 1, 0) becomes (0.5, 1, 0) and the tangent (1, -1, 0) becomes (2, -1,
// 0); their dot product is still 0. The result is not normalised.
void normalMatrix(const Mat4& m, float out[9]) {
    glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = n[c][r];
}
} // namespace

// Picks the light, fits an orthographic box around the view, then draws the depth of the meshes
// inside it. It leaves shadowMatrix and shadowTexel for drawCamera. True means the map may be
// read, even if nothing casts; on false both keep old values and shadowOn keeps them unused.
bool Renderer::drawShadowMap(const Camera& cam) {
    Gl& g = *gl_;
    const RenderSettings& rs = settings();
    if (!quality_.shadows || !rs.shadows.enabled || quality_.shadowMapSize < 16) return false;
    // The first active light in list order. drawCamera walks the same list with the same test, so
    // this one is also entry 0 of its light arrays.
    const Light* sun = nullptr;
    for (Light* l : lights_)
        if (l->isActiveAndEnabled()) {
            sun = l;
            break;
        }
    if (!sun) return false;
    g.ensureShadowMap(quality_.shadowMapSize);

    // The sphere around the camera's view out to the shadow distance. Its size depends only on
    // the lens, so turning the camera never changes the texel size, and its centre is snapped
    // to whole texels in the light's view: edges stay put instead of crawling as the camera moves.
    const float n = cam.nearClipPlane, f = std::max(n + 0.1f, std::min(cam.farClipPlane, rs.shadows.distance));
    // Half the vertical angle as a slope, and the same across by the aspect. A view corner at
    // depth d then lies d * sqrt(k2) off the view axis.
    const float tanY = std::tan(cam.fieldOfView * 0.5f * kDeg2Rad), tanX = tanY * cam.aspect();
    const float k2 = tanX * tanX + tanY * tanY;
    // Setting the distances to near and far corners equal gives this formula. With n = 1, f = 9
    // and k2 = 0.25 it is 10 * 1.25 * 0.5 = 6.25. A wide lens can push it past f; it is capped
    // there, where the far corners alone decide the radius.
    const float along = std::min(f, (f + n) * (1 + k2) * 0.5f); // as far from the near corners as from the far ones
    // Measured to a far corner. In the same example sqrt(20.25 + 7.56) = 5.27, rounded up to 6
    // metres.
    const float radius = std::ceil(std::sqrt(f * f * k2 + (f - along) * (f - along)));
    const Transform& ct = cam.transform();
    const Vec3 centre = ct.position() + ct.forward() * along;

    // Only the light's rotation counts, not its position: the rays are parallel. In this space z
    // grows in the direction the light shines.
    const Mat4 lightView = glm::inverse(glm::mat4_cast(sun->transform().rotation()));
    Vec3 c = Vec3(lightView * Vec4(centre, 1));
    // With a radius of 64 and 2048 texels this is 128 / 2048 = 0.0625 metres. A centre at x =
    // 10.10 then snaps to 161 texels, 10.0625. Depth has no texel grid, so z is left alone.
    const float texel = 2 * radius / static_cast<float>(g.shadowSize);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // Casters up to this far toward the light from the view still throw their shadow into it.
    constexpr float kBehind = 60;
    // Smaller z is nearer the light, so the extra reach goes on the near side only. With c.z = 0
    // and a radius of 6 the box runs from -66 to 6. Depth maps to -1..1, GL's clip range, which
    // toTexture expects.
    const Mat4 lightProj = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - radius - kBehind,
                                           c.z + radius);
    const Mat4 lightViewProj = lightProj * lightView;
    // Clip space to texture space: xy and depth from -1..1 to 0..1.
    const Mat4 toTexture = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    g.shadowMatrix = toTexture * lightViewProj;
    g.shadowTexel = texel;

    Vec4 planes[6];
    {
        // glm stores columns, so the transpose makes the matrix rows available as m[0] to m[3]. A
        // point is inside when -w <= x, y, z <= w; w + x >= 0 is the left plane, and so on, with
        // normals pointing inward as Bounds::intersects needs.
        const Mat4 m = glm::transpose(lightViewProj);
        planes[0] = m[3] + m[0], planes[1] = m[3] - m[0], planes[2] = m[3] + m[1];
        planes[3] = m[3] - m[1], planes[4] = m[3] + m[2], planes[5] = m[3] - m[2];
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    g.casters.clear();
    for (MeshRenderer* m : meshes_) {
        if (!m->castShadows || m->material.transparent || m->material.unlit || !m->isActiveAndEnabled()) continue;
        // Tested against the light's box, not a camera's frustum: a mesh outside the picture can
        // still throw its shadow into it.
        if (!boundsOf(*m).intersects(planes)) continue;
        const MeshData* d = m->meshData();
        if (!d || d->indices.empty()) continue;
        g.casters.push_back({d, &m->transform().localToWorld()});
    }
    // One instanced draw per mesh: the material does not matter to depth.
    std::sort(g.casters.begin(), g.casters.end(),
              [](const CasterItem& a, const CasterItem& b) { return std::less<>()(a.mesh, b.mesh); });
    g.meshInstances.clear();
    for (const CasterItem& it : g.casters) {
        // The normals stay zero, as depth has no use for them. The record keeps its full size so
        // that the buffer layout matches the mesh vao's.
        MeshInstance mi{};
        std::copy(&(*it.model)[0][0], &(*it.model)[0][0] + 16, mi.model);
        g.meshInstances.push_back(mi);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
    glViewport(0, 0, g.shadowSize, g.shadowSize);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Comes after the clear on purpose: without casters the map must be empty, not hold the
    // shadows of an earlier frame.
    if (g.casters.empty()) return true;
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.meshInstances.size() * sizeof(MeshInstance)),
                 g.meshInstances.data(), GL_STREAM_DRAW);
    glDisable(GL_BLEND);
    // Both faces: ground planes and quads are one-sided and still cast. The slope bias keeps
    // grazing faces off themselves; the normal offset of the lookup does the rest.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(g.shadow.id);
    glUniformMatrix4fv(g.shadow.viewProj, 1, GL_FALSE, &lightViewProj[0][0]);
    // After the sort, equal meshes sit side by side, and instance k belongs to caster k. Casters
    // A, A, B become two draws: A with 2 instances from 0, B with 1 from 2.
    for (size_t i = 0; i < g.casters.size();) {
        size_t j = i + 1;
        while (j < g.casters.size() && g.casters[j].mesh == g.casters[i].mesh) ++j;
        const GpuMesh& gm = g.gpuMesh(*g.casters[i].mesh); // a first upload binds its own buffers
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
        const GLsizei stride = sizeof(MeshInstance);
        // GL ES 3.0 has no first-instance argument for draws, so the run is chosen by moving the
        // attribute pointers to its first record.
        const size_t base = i * sizeof(MeshInstance);
        for (int col = 0; col < 4; ++col)
            glVertexAttribPointer(shaders::kModel + col, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + col * 4 * sizeof(float)));
        // The vao has these slots enabled, so they are pointed at the current buffer as well,
        // though the values are zeros here.
        for (int col = 0; col < 3; ++col)
            glVertexAttribPointer(shaders::kNormalMatrix + col, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + (16 + col * 3) * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
        ++g.drawCalls;
        ++g.shadowDrawCalls;
        i = j;
    }
    // The camera passes share this switch, and their depths would be pushed back too if it stayed
    // on.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    return true;
}

// Clears the camera's rectangle, draws the sky, sorts what the frustum touches into opaque and
// blended lists, and draws them in that order. The lists and instance buffers are shared scratch,
// refilled for each camera, so cameras must be drawn one after another.
void Renderer::drawCamera(Camera& cam, const Vec4* frustum) {
    Gl& g = *gl_;
    const RenderSettings& rs = settings();
    // The camera's share of the target: the screen's pixels, or the scene target's below full
    // render scale (its aspect stays the screen's, as the projection has it).
    const ScreenInfo& scr = world_.screen();
    const bool full = g.viewWidth == scr.width && g.viewHeight == scr.height;
    const float tw = static_cast<float>(g.viewWidth), th = static_cast<float>(g.viewHeight);
    // The viewport is a share of the target. A camera on the right half of a 960-pixel-wide scene
    // target, with x and width 0.5, starts at 480 and is 480 wide.
    const int vx = static_cast<int>(cam.viewport.x * tw);
    const int vy = static_cast<int>(cam.viewport.y * th);
    const int vw = full ? cam.pixelWidth() : std::max(1, static_cast<int>(tw * cam.viewport.width));
    const int vh = full ? cam.pixelHeight() : std::max(1, static_cast<int>(th * cam.viewport.height));
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
    // glClear ignores the viewport and obeys the scissor. Without it, a camera on one half of the
    // screen would wipe the other half.
    glEnable(GL_SCISSOR_TEST);
    const Color bg = cam.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Mat4 viewProj = cam.viewProjection();
    const Transform& ct = cam.transform();
    const Vec3 camPos = ct.position(), camFwd = ct.forward(), camRight = ct.right(), camUp = ct.up();

    // --- sky
    if (rs.sky.enabled) {
        // Drawn first, without testing or writing depth, so whatever follows covers it regardless
        // of distance.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(g.sky.id);
        Mat4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(g.sky.inverseViewProj, 1, GL_FALSE, &inv[0][0]);
        glUniform3f(g.sky.cameraPos, camPos.x, camPos.y, camPos.z);
        glUniform3f(g.sky.top, rs.sky.top.r, rs.sky.top.g, rs.sky.top.b);
        glUniform3f(g.sky.horizon, rs.sky.horizon.r, rs.sky.horizon.g, rs.sky.horizon.b);
        glBindVertexArray(g.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++g.drawCalls;
    }

    // --- collect what this camera sees
    g.opaque.clear();
    g.blend.clear();
    g.meshInstances.clear();
    g.sprites.clear();
    for (MeshRenderer* m : meshes_) {
        if (!m->isActiveAndEnabled() || !boundsOf(*m).intersects(frustum)) continue;
        const MeshData* d = m->meshData();
        if (!d || d->indices.empty()) continue;
        const TextureRef& tex = m->material.texture;
        // A mesh without a texture gets the shared white one, so the sampler has something bound
        // and untextured meshes can still fall into one batch.
        GLuint t = tex.empty() ? g.textures.white() : textureNow(tex.path);
        if (m->material.transparent) {
            // Distance along the view direction to the middle of the box, not to the object's
            // origin. Billboards below use their position instead.
            float depth = glm::dot(boundsOf(*m).center() - camPos, camFwd);
            g.blend.push_back({BlendItem::Mesh, depth, m, t});
        } else {
            g.opaque.push_back({d, &m->material, t, &m->transform().localToWorld()});
        }
    }
    for (Billboard* b : billboards_) {
        if (!b->isActiveAndEnabled() || !boundsOf(*b).intersects(frustum)) continue;
        GLuint t = b->texture.empty() ? g.textures.white() : textureNow(b->texture.path);
        float depth = glm::dot(b->transform().position() - camPos, camFwd);
        g.blend.push_back({BlendItem::Sprite, depth, b, t});
    }
    for (ParticleEffect* e : effects_) {
        if (!e->isActiveAndEnabled() || e->particles().empty() || !boundsOf(*e).intersects(frustum)) continue;
        GLuint t = e->texture.empty() ? g.textures.softDot() : textureNow(e->texture.path);
        float depth = glm::dot(boundsOf(*e).center() - camPos, camFwd);
        g.blend.push_back({BlendItem::Particles, depth, e, t});
    }

    // Opaque: equal textures, materials and meshes side by side, each run one instanced draw.
    std::sort(g.opaque.begin(), g.opaque.end(), [](const OpaqueItem& a, const OpaqueItem& b) {
        // The order must agree with the run test in the opaque pass: texture, then material by
        // value, then mesh. Two renderers with equal copies of a material end up in one draw.
        if (a.texture != b.texture) return a.texture < b.texture;
        if (!(*a.material == *b.material)) return Material::less(*a.material, *b.material);
        return a.mesh < b.mesh;
    });
    // Transparent: far to near.
    std::sort(g.blend.begin(), g.blend.end(), [](const BlendItem& a, const BlendItem& b) { return a.depth > b.depth; });

    // Instance data for every mesh drawn (opaque ones first, in draw order), uploaded once.
    auto pushInstance = [&](const Mat4& model) {
        MeshInstance mi;
        std::copy(&model[0][0], &model[0][0] + 16, mi.model);
        normalMatrix(model, mi.normal);
        g.meshInstances.push_back(mi);
    };
    for (const OpaqueItem& it : g.opaque) pushInstance(*it.model);
    for (const BlendItem& it : g.blend)
        if (it.kind == BlendItem::Mesh) pushInstance(static_cast<const MeshRenderer*>(it.source)->transform().localToWorld());
    if (!g.meshInstances.empty()) {
        // Fresh storage on each upload. Draws already queued from the shadow pass or an earlier
        // camera keep reading the old contents.
        glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.meshInstances.size() * sizeof(MeshInstance)),
                     g.meshInstances.data(), GL_STREAM_DRAW);
    }

    // Mesh program state shared by both passes.
    glUseProgram(g.mesh.id);
    glUniformMatrix4fv(g.mesh.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform3f(g.mesh.cameraPos, camPos.x, camPos.y, camPos.z);
    glUniform3f(g.mesh.ambientSky, rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b);
    glUniform3f(g.mesh.ambientGround, rs.ambientGround.r, rs.ambientGround.g, rs.ambientGround.b);
    glUniformMatrix4fv(g.mesh.shadowMatrix, 1, GL_FALSE, &g.shadowMatrix[0][0]);
    // One and a half texels in metres: a texel of 0.0625 gives 0.09375. It grows with the map's
    // texels, whose size decides how far a surface can shadow itself.
    glUniform1f(g.mesh.shadowNormalOffset, g.shadowOn ? g.shadowTexel * 1.5f : 0.0f);
    // Four values in one uniform: the on/off switch, the strength, a texel's size in texture
    // coordinates and the shadow distance. shadowSize is at least 1 since init, so the division
    // holds even when no shadows were ever drawn.
    glUniform4f(g.mesh.shadow, g.shadowOn ? 1.0f : 0.0f, rs.shadows.strength, 1.0f / static_cast<float>(g.shadowSize),
                rs.shadows.distance);
    // Kept on a unit of its own: GL refuses a draw in which a shadow sampler and an ordinary one
    // share a unit.
    glUniform1i(g.mesh.shadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.shadowTex);
    setFog(g.mesh.fog, g.mesh.fogColor, rs.fog);
    {
        float dirs[shaders::kMaxLights * 3] = {}, cols[shaders::kMaxLights * 3] = {};
        int n = 0;
        for (Light* l : lights_) {
            // Lights past the limit are ignored, and inactive ones do not use up a place. The
            // arrays are uploaded in full, with zeros behind the first n.
            if (n == shaders::kMaxLights) break;
            if (!l->isActiveAndEnabled()) continue;
            Vec3 d = l->transform().forward();
            dirs[n * 3] = d.x, dirs[n * 3 + 1] = d.y, dirs[n * 3 + 2] = d.z;
            cols[n * 3] = l->color.r * l->intensity, cols[n * 3 + 1] = l->color.g * l->intensity;
            cols[n * 3 + 2] = l->color.b * l->intensity;
            ++n;
        }
        glUniform1i(g.mesh.lightCount, n);
        glUniform3fv(g.mesh.lightDir, shaders::kMaxLights, dirs);
        glUniform3fv(g.mesh.lightColor, shaders::kMaxLights, cols);
    }
    glUniform1i(g.mesh.texture, 0);
    // setMaterial binds to the active unit. Left on unit 1, the first material would replace the
    // shadow map.
    glActiveTexture(GL_TEXTURE0);

    // Expects the mesh program to be in use, since uniforms go to the current program.
    auto setMaterial = [&](const Material& m, GLuint tex) {
        glBindTexture(GL_TEXTURE_2D, tex);
        glUniform4f(g.mesh.color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform3f(g.mesh.emission, m.emission.r, m.emission.g, m.emission.b);
        glUniform1i(g.mesh.unlit, m.unlit ? 1 : 0);
        glUniform1i(g.mesh.transparent, m.transparent ? 1 : 0);
        glUniform1f(g.mesh.specular, m.specular);
        glUniform4f(g.mesh.uvTransform, m.textureScale.x, m.textureScale.y, m.textureOffset.x, m.textureOffset.y);
    };
    // `firstInstance` counts records in instanceVbo, filled above in drawing order. The mesh's vao
    // stays bound afterwards.
    auto drawMeshes = [&](const MeshData& d, size_t firstInstance, size_t count) {
        const GpuMesh& gm = g.gpuMesh(d);
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
        const GLsizei stride = sizeof(MeshInstance);
        const size_t base = firstInstance * sizeof(MeshInstance);
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(shaders::kModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
        for (int c = 0; c < 3; ++c)
            glVertexAttribPointer(shaders::kNormalMatrix + c, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + (16 + c * 3) * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
        ++g.drawCalls;
        g.instances += static_cast<int>(count);
    };

    // --- opaque pass
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW); // left-handed: front faces wind clockwise on screen
    for (size_t i = 0; i < g.opaque.size();) {
        size_t j = i + 1;
        while (j < g.opaque.size() && g.opaque[j].mesh == g.opaque[i].mesh &&
               g.opaque[j].texture == g.opaque[i].texture && *g.opaque[j].material == *g.opaque[i].material)
            ++j;
        // The first item's material stands for the whole run, whose members compare equal to it.
        setMaterial(*g.opaque[i].material, g.opaque[i].texture);
        drawMeshes(*g.opaque[i].mesh, i, j - i);
        i = j;
    }

    // --- transparent pass: meshes, billboards and particles, far to near
    // Sprite instances first, so one upload serves the pass.
    g.order.clear();
    // Writes down where an item's sprites start before adding them. A billboard, a mesh and an
    // effect of three particles give starts 0, 1, 1 and four sprites in all.
    for (const BlendItem& it : g.blend) {
        g.order.push_back(static_cast<uint32_t>(g.sprites.size()));
        if (it.kind == BlendItem::Sprite) {
            auto* b = static_cast<const Billboard*>(it.source);
            g.sprites.push_back({b->transform().position(), b->worldSize(), b->color});
        } else if (it.kind == BlendItem::Particles) {
            auto* e = static_cast<const ParticleEffect*>(it.source);
            const size_t first = g.sprites.size();
            for (const Particle& p : e->particles()) {
                float s = e->sizeOf(p);
                g.sprites.push_back({p.position, Vec2(s), e->colorOf(p)});
            }
            // Far to near inside the effect too: smoke layers over itself correctly.
            std::sort(g.sprites.begin() + static_cast<long>(first), g.sprites.end(),
                      [&](const SpriteInstance& a, const SpriteInstance& b) {
                          return glm::dot(a.center - camPos, camFwd) > glm::dot(b.center - camPos, camFwd);
                      });
        }
    }
    if (!g.sprites.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, g.spriteVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.sprites.size() * sizeof(SpriteInstance)),
                     g.sprites.data(), GL_STREAM_DRAW);
    }
    if (g.blend.empty()) return;

    glEnable(GL_BLEND);
    // The depth test stays on, so opaque things still hide these. Without writes, a see-through
    // item does not hide a later one it overlaps.
    glDepthMask(GL_FALSE);
    // Blended meshes follow the opaque ones in the instance buffer. With 5 opaque meshes and the
    // items mesh, sprite, mesh, the two meshes use instances 5 and 6; sprites do not advance the
    // counter.
    size_t meshInstance = g.opaque.size();
    // 0 matches neither program, so the first item sets up its state in full.
    GLuint program = 0;
    for (size_t k = 0; k < g.blend.size(); ++k) {
        const BlendItem& it = g.blend[k];
        if (it.kind == BlendItem::Mesh) {
            auto* m = static_cast<const MeshRenderer*>(it.source);
            if (program != g.mesh.id) {
                program = g.mesh.id;
                // Uniforms stay with their program, so the camera, light and fog values set before
                // the opaque pass still hold; only the material is sent again.
                glUseProgram(program);
                glEnable(GL_CULL_FACE);
            }
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            setMaterial(m->material, it.texture);
            drawMeshes(*m->meshData(), meshInstance++, 1);
            continue;
        }
        if (program != g.sprite.id) {
            program = g.sprite.id;
            glUseProgram(program);
            glDisable(GL_CULL_FACE);
            glUniformMatrix4fv(g.sprite.viewProj, 1, GL_FALSE, &viewProj[0][0]);
            glUniform3f(g.sprite.cameraPos, camPos.x, camPos.y, camPos.z);
            glUniform3f(g.sprite.cameraRight, camRight.x, camRight.y, camRight.z);
            glUniform3f(g.sprite.cameraUp, camUp.x, camUp.y, camUp.z);
            glUniform1i(g.sprite.texture, 0);
            setFog(g.sprite.fog, g.sprite.fogColor, rs.fog);
            // A mesh drawn in between binds its own vao but also changes `program`, so the next
            // sprite comes through here and gets the quad back.
            glBindVertexArray(g.quadVao);
        }
        bool additive = it.kind == BlendItem::Sprite ? static_cast<const Billboard*>(it.source)->additive
                                                      : static_cast<const ParticleEffect*>(it.source)->settings().additive;
        // Additive items add their light to what is behind them; the others cover it in proportion
        // to alpha.
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glUniform1i(g.sprite.additive, additive ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, it.texture);
        const size_t first = g.order[k];
        // Ends where the next item starts, or at the end of the list for the last one. With starts
        // 0, 1, 1 and four sprites, the first item draws 1 and the last 4 - 1 = 3.
        const size_t count = (k + 1 < g.order.size() ? g.order[k + 1] : g.sprites.size()) - first;
        glBindBuffer(GL_ARRAY_BUFFER, g.spriteVbo);
        const GLsizei stride = sizeof(SpriteInstance);
        const size_t base = first * sizeof(SpriteInstance);
        glVertexAttribPointer(shaders::kCenter, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base));
        glVertexAttribPointer(shaders::kSize, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 12));
        glVertexAttribPointer(shaders::kColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + 20));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
        ++g.drawCalls;
        g.instances += static_cast<int>(count);
    }
    // Leaves depth writes on for the next clear and no vao bound, so that a later index buffer
    // bind cannot change one.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

} // namespace platform
