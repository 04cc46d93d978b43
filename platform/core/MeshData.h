// MeshData: triangles on the CPU, shared by rendering (draws them), physics (mesh colliders)
// and navigation (walkable surfaces). Primitive shapes are built in code; other meshes come
// from Wavefront OBJ files in the content.
#pragma once
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals; // one per position
    std::vector<Vec2> uvs;     // one per position
    std::vector<uint32_t> indices; // triangles; cross(b - a, c - a) points out of the front face
    Vec3 boundsMin{0}, boundsMax{0};

    size_t triangleCount() const { return indices.size() / 3; }
    void computeBounds();
    void computeNormals();

    // Primitives, centred on the origin.
    static MeshData box(Vec3 size = Vec3(1));
    static MeshData sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    static MeshData capsule(float radius = 0.5f, float height = 2.0f, int segments = 16, int rings = 8); // along y
    static MeshData cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);              // along y
    static MeshData plane(float size = 10.0f, int cells = 10); // in x-z, facing up
    static MeshData quad(float size = 1.0f);                    // in x-y, facing -z (towards a default camera)
    // By name: "box", "sphere", "capsule", "cylinder", "plane", "quad"; null for anything else.
    static std::shared_ptr<const MeshData> primitive(const std::string& name);

    // Reads an OBJ file (v, vt, vn, f with polygons fanned into triangles). Throws LoadError
    // with the file and line on a malformed file.
    static MeshData loadObj(const std::string& path);
};

} // namespace platform
