// The modelled meshes under content/meshes: each loads, carries a normal and a uv for every
// point, is wound so its outside is its front (back faces are culled, so a model wound inside
// out would vanish), and its normals agree with its faces (a flipped normal shows a black
// patch). Every mesh the scenes and templates name is there.
#include "platform/core/MeshData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using platform::MeshData;
using platform::Vec3;

namespace {

const fs::path kContent = SQUAD_CONTENT_DIR;

TEST(ModelMeshes, LoadClosedFacingOutWithNormalsAndUvs) {
    int meshes = 0;
    for (const auto& e : fs::recursive_directory_iterator(kContent / "meshes")) {
        if (e.path().extension() != ".obj") continue;
        SCOPED_TRACE(e.path().string());
        ++meshes;
        MeshData m = MeshData::loadObj(e.path().string());
        ASSERT_GT(m.triangleCount(), 20u);
        ASSERT_EQ(m.normals.size(), m.positions.size());
        ASSERT_EQ(m.uvs.size(), m.positions.size());
        double volume = 0;
        size_t agree = 0, faces = 0;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
            volume += glm::dot(a, glm::cross(b, c)) / 6.0;
            const Vec3 n = glm::cross(b - a, c - a);
            if (glm::length(n) < 1e-9f) continue; // the tips of caps
            ++faces;
            const Vec3 vn = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
            if (glm::dot(n, vn) > 0) ++agree;
        }
        EXPECT_GT(volume, 0) << "wound inside out";
        EXPECT_GE(agree, faces * 97 / 100) << "normals against their faces";
        for (const auto& uv : m.uvs) {
            EXPECT_GE(uv.x, 0.0f);
            EXPECT_LE(uv.x, 1.0f);
        }
    }
    EXPECT_GE(meshes, 25) << "the soldier, the rifleman, the turret, the searchlight and the helicopter";
}

TEST(ModelMeshes, EveryMeshTheContentNamesExists) {
    const std::regex ref(R"re("(meshes/[^"]+\.obj)")re");
    std::set<std::string> named;
    for (const char* dir : {"scenes", "templates"})
        for (const auto& e : fs::directory_iterator(kContent / dir)) {
            std::ifstream in(e.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string s = text.str();
            for (std::sregex_iterator it(s.begin(), s.end(), ref), end; it != end; ++it) named.insert((*it)[1]);
        }
    EXPECT_GE(named.size(), 25u);
    for (const std::string& n : named) EXPECT_TRUE(fs::exists(kContent / n)) << n;
}

} // namespace
