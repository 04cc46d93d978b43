#include "platform/render/Shaders.h"

#include <algorithm>
#include <vector>

namespace platform::shaders {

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
out vec3 vNormal;
out vec2 vUv;
out float vDistance;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vDistance = distance(world.xyz, uCameraPos);
    gl_Position = uViewProj * world;
}
)";

const char* const kMeshFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform bool uUnlit;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDir[4];   // the way the light travels
uniform vec3 uLightColor[4]; // colour times intensity
uniform vec3 uFog;           // start, end, on (1) / off (0)
uniform vec3 uFogColor;
in vec3 vNormal;
in vec2 vUv;
in float vDistance;
out vec4 fragColor;
void main() {
    vec4 base = texture(uTexture, vUv) * uColor;
    vec3 c = base.rgb;
    if (!uUnlit) {
        vec3 n = normalize(vNormal);
        vec3 light = uAmbient;
        for (int i = 0; i < 4; ++i) {
            if (i >= uLightCount) break;
            light += uLightColor[i] * max(dot(n, -uLightDir[i]), 0.0);
        }
        c *= light;
    }
    c += uEmission;
    if (uFog.z > 0.5) {
        float f = clamp((uFog.y - vDistance) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
        c = mix(uFogColor, c, f);
    }
    fragColor = vec4(c, base.a);
}
)";

const char* const kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    // One triangle over the whole viewport.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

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
GLuint compile(GLenum type, const char* src, const char* name, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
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
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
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
