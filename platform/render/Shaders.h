// The renderer's GLSL ES 3.00 programs (the same text on desktop Mesa and on phones) and the
// helper that builds them.
#pragma once
#include <GLES3/gl3.h>

#include <string>

namespace platform::shaders {

// Vertex attribute slots shared by the C++ side and the programs.
enum MeshSlot : GLuint { kPosition = 0, kNormal = 1, kUv = 2, kModel = 3 /* 3..6 */, kNormalMatrix = 7 /* 7..9 */ };
enum SpriteSlot : GLuint { kCorner = 0, kCenter = 1, kSize = 2, kColor = 3 };
inline constexpr int kMaxLights = 4;

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kStretchVertex;
extern const char* const kStretchFragment;

// Compiles and links; 0 with the compiler's message in `error` on failure.
GLuint build(const char* vertex, const char* fragment, const char* name, std::string& error);

} // namespace platform::shaders
