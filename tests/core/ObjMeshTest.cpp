// OBJ mesh files: a good one fans its polygons into triangles; a damaged one is a LoadError
// naming the file and the line, never a mesh with made-up numbers in it.
#include "platform/core/Errors.h"
#include "platform/core/MeshData.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ObjMesh, PolygonsAreFannedAndDamageNamesTheLine) {
    const MeshData quad = MeshData::parseObj("# a square\nv 0 0 0\nv 1 0 0\nv 1 1 0 1.0\nv 0 1 0\n"
                                             "vt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1 -1/1/1\n",
                                             "quad.obj");
    EXPECT_EQ(quad.indices.size(), 6u);
    EXPECT_EQ(quad.positions.size(), 4u);
    EXPECT_EQ(quad.boundsMax, Vec3(1, 1, 0));

    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"v 1 2\n", "m.obj:1: bad vertex"},
        {"v 1e39 0 0\n", "m.obj:1: bad vertex"},
        {"v nan 0 0\n", "m.obj:1: bad vertex"},
        {"v 0 0 inf\n", "m.obj:1: bad vertex"},
        {"v 1 2 3junk\n", "m.obj:1: bad vertex"},
        {"v 1 2 3 4 5\n", "m.obj:1: bad vertex"},
        {"vt 0.5 x\n", "m.obj:1: bad texture coordinate"},
        {"vn 0 0 1 0\n", "m.obj:1: bad normal"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3x\n", "m.obj:4: bad face index '3x'"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4294967297\n", "m.obj:4: bad face index"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 +3\n", "m.obj:4: bad face index"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "m.obj:4: face index out of range '4'"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -4\n", "m.obj:4: face index out of range"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1 2 3\n", "m.obj:4: face index out of range '1/1'"},
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", "m.obj:3: face with fewer than three corners"},
    };
    for (const Case& c : cases) {
        try {
            (void)MeshData::parseObj(c.text, "m.obj");
            ADD_FAILURE() << "read: " << c.text;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.text << " -> " << e.what();
        }
    }
}
