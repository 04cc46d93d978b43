/*
 * Holds the GLSL sources for meshes, their shadow depth, the sky, sprites and the stretch to the
 * screen, plus the code that turns a vertex and fragment pair into a program. Attribute locations
 * written in the sources have to agree with the slot enums in the header, and the four-element
 * light arrays with kMaxLights; the C++ compiler cannot check either. build() sends both stages
 * through compile(), links them and gives the caller a program to own, or 0 with the log text.
 */
#include "platform/render/Shaders.h"

#include <algorithm>
#include <vector>

namespace platform::shaders {

// The model matrix arrives as four column attributes (slots 3 to 6) and the normal matrix as three
// (7 to 9), because an attribute slot holds at most a vec4. vNormal leaves here unnormalised, and
// the fragment stage normalises it after interpolation. A uUvTransform of (2, 2, 0.5, 0) takes the
// corner (1, 1) to (2.5, 2).
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec4 uUvTransform; // scale xy, offset zw
uniform mat4 uShadowMatrix; // world -> shadow map (xy in 0..1, depth in z)
uniform float uShadowNormalOffset; // metres along the normal, about a texel and a half
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
out vec3 vShadow;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vWorld = world.xyz;
    // Looked up a little off the surface: no acne on faces turned from the light, no gap
    // under feet as a depth bias big enough for that would leave.
    vShadow = (uShadowMatrix * vec4(world.xyz + normalize(vNormal) * uShadowNormalOffset, 1.0)).xyz;
    gl_Position = uViewProj * world;
}
)";

// Only light 0 is shadowed. With a fade-out distance of 100 the shadow is at full strength up to
// 85, half at 92.5 and gone at 100; points outside the shadow map count as lit. Unlit surfaces
// skip the lights but still get emission and fog. Fog from 10 to 50 leaves half the surface colour
// at distance 30. Opaque surfaces write alpha 1, since their texture alpha is the highlight mask
// and not coverage.
const char* const kMeshFragment = R"(#version 300 es
precision highp float;
precision mediump sampler2DShadow;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform bool uUnlit;
uniform bool uTransparent;
uniform float uSpecular;     // strength of the highlight; the texture's alpha masks it on opaque surfaces
uniform vec3 uCameraPos;
uniform vec3 uAmbientSky;    // light from above
uniform vec3 uAmbientGround; // light bounced up from the ground
uniform int uLightCount;
uniform vec3 uLightDir[4];   // the way the light travels
uniform vec3 uLightColor[4]; // colour times intensity
uniform vec4 uShadow;        // on (1) / off (0), strength, texel size, fade-out distance
uniform vec3 uFog;           // start, end, on (1) / off (0)
uniform vec3 uFogColor;
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
in vec3 vShadow;
out vec4 fragColor;

// How much of the first light reaches this point: 3 x 3 filtered taps, so edges are soft.
float sunLight(float distance) {
    if (uShadow.x < 0.5) return 1.0;
    if (any(lessThan(vShadow, vec3(0.0))) || any(greaterThan(vShadow, vec3(1.0)))) return 1.0;
    float s = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            s += texture(uShadowMap, vShadow + vec3(float(x), float(y), 0.0) * uShadow.z);
    s /= 9.0;
    // Fades out toward the edge of the shadowed distance instead of stopping at a line.
    float fade = clamp((uShadow.w - distance) / (0.15 * uShadow.w), 0.0, 1.0);
    return 1.0 - uShadow.y * fade * (1.0 - s);
}

void main() {
    vec4 tex = texture(uTexture, vUv);
    vec4 base = tex * uColor;
    vec3 c = base.rgb;
    float distance = length(vWorld - uCameraPos);
    if (!uUnlit) {
        vec3 n = normalize(vNormal);
        vec3 toEye = (uCameraPos - vWorld) / max(distance, 1e-4);
        vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        vec3 shine = vec3(0.0);
        float gloss = uSpecular * (uTransparent ? 1.0 : tex.a);
        for (int i = 0; i < 4; ++i) {
            if (i >= uLightCount) break;
            float lit = i == 0 ? sunLight(distance) : 1.0;
            float d = max(dot(n, -uLightDir[i]), 0.0);
            light += uLightColor[i] * d * lit;
            if (gloss > 0.0 && d > 0.0) {
                vec3 h = normalize(toEye - uLightDir[i]);
                shine += uLightColor[i] * pow(max(dot(n, h), 0.0), 40.0) * gloss * lit;
            }
        }
        c = c * light + shine;
    }
    c += uEmission;
    if (uFog.z > 0.5) {
        float f = clamp((uFog.y - distance) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
        c = mix(uFogColor, c, f);
    }
    fragColor = vec4(c, uTransparent ? base.a : 1.0);
}
)";

// Depth only, from the light: the same instance layout as the mesh program.
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

// The body is empty because the rasteriser writes depth by itself and no colour is wanted.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Needs no vertex buffer: ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), and clipping leaves
// just the viewport. With z equal to w the depth is 1, the far plane, so against a depth buffer
// cleared to 1 the test must accept equal values or the sky vanishes.
const char* const kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    // One triangle over the whole viewport.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel's far-plane point and takes the direction to it from the camera. The square
// root gives the quick change: at dir.y 0.25 the colour is already halfway to uTop. Below the
// horizon the darkening reaches its full 15 percent at dir.y -0.25.
const char* const kSkyFragment = R"(#version 300 es
precision highp float;
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
in vec2 vNdc;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float up = clamp(dir.y, 0.0, 1.0);
    // Quick change near the horizon, slow towards the zenith; below it stays horizon coloured,
    // a touch darker, so the ground never shows a seam against it.
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, sqrt(up)) : uHorizon * (1.0 - 0.15 * clamp(-dir.y * 4.0, 0.0, 1.0));
    fragColor = vec4(c, 1.0);
}
)";

// A smaller scene target drawn over the whole screen, filtered.
const char* const kStretchVertex = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Writes alpha 1, so whatever alpha the scene target holds does not reach the output.
const char* const kStretchFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uTexture, vUv).rgb, 1.0); }
)";

// Builds a quad that faces the camera by spreading the corners along the camera's right and up
// vectors. With aSize (2, 2) the corners lie one unit to each side of aCenter. v is 0 at the lower
// edge, so pictures need their bottom row first.
const char* const kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner; // -0.5..0.5
layout(location = 1) in vec3 aCenter;
layout(location = 2) in vec2 aSize;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
out vec4 vColor;
out float vDistance;
void main() {
    vec3 world = aCenter + uCameraRight * (aCorner.x * aSize.x) + uCameraUp * (aCorner.y * aSize.y);
    vUv = aCorner + 0.5;
    vColor = aColor;
    vDistance = distance(world, uCameraPos);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Mixing fog colour into an additive sprite would add that colour to the picture a second time, so
// it is scaled towards black instead. Fog leaves alpha alone in both cases.
const char* const kSpriteFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uTexture;
uniform vec3 uFog;
uniform vec3 uFogColor;
uniform bool uAdditive;
in vec2 vUv;
in vec4 vColor;
in float vDistance;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    if (uFog.z > 0.5) {
        float f = clamp((uFog.y - vDistance) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
        // Glows fade into fog; covering sprites take its colour.
        if (uAdditive) c.rgb *= f; else c.rgb = mix(uFogColor, c.rgb, f);
    }
    fragColor = c;
}
)";

namespace {
// On success the caller owns the shader and `error` is left untouched; on failure the shader is
// already deleted.
GLuint compile(GLenum type, const char* src, const char* name, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The log length can be 0. One zeroed char still makes log.data() a valid empty string.
        std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(name) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

GLuint build(const char* vertex, const char* fragment, const char* name, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, name, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, name, error);
    if (!fs) {
        // The vertex shader compiled, so it has to be released here or it would leak.
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it: GL frees it together with the program, so nobody
    // has to keep the two ids.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    // Stages that compile alone can still fail together, for example when an `in` of the fragment
    // shader has another type than the vertex shader's `out`.
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        error = std::string(name) + " program: " + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

} // namespace platform::shaders
