// OBJ meshes: the forms the mesh tools write and a hand might, and the faults a file can have.
#include "platform/core/Errors.h"
#include "platform/core/MeshData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;

namespace {
std::string writeObj(const std::string& name, const std::string& text) {
    const auto file = std::filesystem::path(::testing::TempDir()) / (name + std::to_string(::getpid()) + ".obj");
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
}
} // namespace

TEST(MeshObj, ReadsCornersOnceFansPolygonsAndResolvesRelativeIndices) {
    const MeshData m = MeshData::loadObj(writeObj("quad",
                                                  "# a quad and a triangle sharing an edge\r\n"
                                                  "o quad\n"
                                                  "v 0 0 0\nv 1 0 0\nv 1 0 1\nv +0 0 1e0\n\n"
                                                  "vt 0 0\nvt 1 1\n"
                                                  "vn 0 1 0\n"
                                                  "f 1/1/1 2/2/1 3/2/1 4/1/1\r\n"
                                                  "\tf -4/1/1 -2/2/1 -1/1/1   \n"
                                                  "f 1//1 2//1 3//1\n"
                                                  "usemtl nothing\n"));
    // The second face has only known corners; "1//1" (no texture coordinate) is a new one.
    EXPECT_EQ(m.positions.size(), 7u);
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 2, 3, 4, 5, 6}));
    EXPECT_EQ(m.positions[3], Vec3(0, 0, 1));
    EXPECT_EQ(m.uvs[1], Vec2(1, 1));
    EXPECT_EQ(m.normals[0], Vec3(0, 1, 0)) << "normals as written";
    EXPECT_EQ(m.boundsMax, Vec3(1, 0, 1));

    // Without normals they are computed from the faces.
    const MeshData bare = MeshData::loadObj(writeObj("bare", "v 0 0 0\nv 0 0 1\nv 1 0 0\nf 1 2 3"));
    ASSERT_EQ(bare.normals.size(), 3u);
    EXPECT_NEAR(std::abs(bare.normals[0].y), 1.0f, 1e-6f);
}

TEST(MeshObj, FaultsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"v 0 0 0\nv 1 0\n", ":2: bad vertex"},
        {"v 0 0 x\n", ":1: bad vertex"},
        {"v 0 0 1.5q\n", ":1: bad vertex"},
        {"v 0 0 nan\n", ":1: bad vertex"},
        {"vt 0\n", ":1: bad texture coordinate"},
        {"vn 0 1\n", ":1: bad normal"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 x\n", ":4: bad face index 'x'"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", ":4: face index out of range '4'"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -4\n", ":4: face index out of range '-4'"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1 2 3\n", ":4: face index out of range '1/1'"},
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", ":3: face with fewer than three corners"},
    };
    for (const auto& c : cases) {
        const std::string file = writeObj("bad", c.text);
        try {
            MeshData::loadObj(file);
            ADD_FAILURE() << c.text;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(file + c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(MeshData::loadObj(writeObj("gone", "") + ".missing"), LoadError);
}
