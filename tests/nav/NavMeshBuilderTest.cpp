#include "platform/nav/NavMeshBuilder.h"
#include "platform/core/ContentFiles.h"
#include "platform/core/MeshData.h"
#include "platform/nav/NavMeshStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

using namespace platform;

namespace {

// Appends a box (or any primitive) placed by a transform matrix.
void addMesh(NavInput& in, const MeshData& m, const Mat4& place, bool walkable) {
    std::vector<Vec3> v;
    std::vector<int> idx;
    for (Vec3 p : m.positions)
        v.push_back(Vec3(place * Vec4(p, 1)));
    for (uint32_t i : m.indices)
        idx.push_back(static_cast<int>(i));
    in.append(v, idx, walkable);
}

void addBox(NavInput& in, Vec3 centre, Vec3 size, bool walkable, float tiltDegrees = 0) {
    Mat4 m = glm::translate(Mat4(1), centre) * glm::mat4_cast(angleAxis(tiltDegrees, kRight)) *
             glm::scale(Mat4(1), size);
    addMesh(in, MeshData::box(), m, walkable);
}

// Ground within `r` (across) of p. Detour's nearest-polygon search looks at polygon bounds, so
// a hit alone says little; the point it gives must be close.
bool groundNear(NavMesh& mesh, Vec3 p, float r, Vec3* at = nullptr) {
    Vec3 q;
    if (!mesh.nearest(p, {r, 3, r}, q)) return false;
    if (at) *at = q;
    return std::abs(q.x - p.x) <= r && std::abs(q.z - p.z) <= r;
}

} // namespace

TEST(NavMeshBuilder, PathGoesAroundAnObstacle) {
    NavInput in;
    addBox(in, {0, -0.1f, 0}, {20, 0.2f, 20}, true);
    addBox(in, {0, 1, 0}, {6, 2, 2}, false); // a wall across the straight line
    std::string err;
    auto mesh = NavMeshBuilder::build(in, {}, &err);
    ASSERT_TRUE(mesh) << err;
    EXPECT_GT(mesh->polygonCount(), 0);

    NavPath path;
    ASSERT_EQ(mesh->findPath({0, 0, -6}, {0, 0, 6}, path), NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.back().z, 6, 0.05f);
    // Every leg keeps outside the wall's footprint (sampled along the leg).
    for (size_t i = 1; i < path.corners.size(); ++i)
        for (float t = 0; t <= 1; t += 0.05f) {
            Vec3 p = lerp(path.corners[i - 1], path.corners[i], t);
            EXPECT_FALSE(std::abs(p.x) < 3 && std::abs(p.z) < 1)
                << "leg " << i << " crosses the wall at " << p.x << ", " << p.z;
        }
    EXPECT_GT(path.length(), 12.5f); // a detour, not the 12 m straight line
}

TEST(NavMeshBuilder, GroundInsideASolidObstacleIsNotWalkable) {
    NavInput in;
    addBox(in, {0, -0.1f, 0}, {30, 0.2f, 30}, true);
    addBox(in, {0, 2.5f, 0}, {10, 5, 10}, false); // a tall block: its inside has head room
    auto mesh = NavMeshBuilder::build(in, {});
    ASSERT_TRUE(mesh);
    Vec3 q;
    EXPECT_FALSE(groundNear(*mesh, {0, 0, 0}, 4, &q)) << "island inside the block at " << q.x << ", " << q.z;
    ASSERT_TRUE(mesh->nearestAnywhere({0, 0, 0}, q));
    EXPECT_GE(std::max(std::abs(q.x), std::abs(q.z)), 5.0f);
}

TEST(NavMeshBuilder, ConcaveObstacleKeepsItsCourtyard) {
    // Four walls as one non-walkable group: its hull must not swallow the yard inside.
    NavInput in;
    addBox(in, {0, -0.1f, 0}, {30, 0.2f, 30}, true);
    NavInput walls;
    addBox(walls, {0, 1.5f, 6}, {12, 3, 0.5f}, false);
    addBox(walls, {0, 1.5f, -6}, {12, 3, 0.5f}, false);
    addBox(walls, {6, 1.5f, 0}, {0.5f, 3, 12}, false);
    addBox(walls, {-6, 1.5f, 0}, {0.5f, 3, 12}, false);
    in.append(walls.vertices, walls.indices, false);
    auto mesh = NavMeshBuilder::build(in, {});
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(groundNear(*mesh, {0, 0, 0}, 1));
    NavPath path;
    EXPECT_EQ(mesh->findPath({0, 0, 0}, {12, 0, 12}, path), NavPathStatus::Partial); // closed yard
}

TEST(NavMeshBuilder, SlopeDecidesWhatIsWalkable) {
    struct Case {
        float tilt;
        bool walkable;
    } cases[] = {{0, true}, {30, true}, {44, true}, {50, false}, {70, false}};
    for (const Case& c : cases) {
        NavInput in;
        addBox(in, {0, 0, 0}, {10, 0.2f, 10}, true, c.tilt);
        auto mesh = NavMeshBuilder::build(in, {});
        ASSERT_TRUE(mesh);
        EXPECT_EQ(groundNear(*mesh, {0, 0, 0}, 1), c.walkable) << "tilt " << c.tilt;
    }
}

TEST(NavMeshBuilder, ObstacleTopsAreNotGroundEvenWhenLow) {
    NavInput in;
    addBox(in, {0, -0.1f, 0}, {20, 0.2f, 20}, true);
    addBox(in, {0, 0.25f, 0}, {4, 0.5f, 4}, false); // low enough to step onto, but marked an obstacle
    addBox(in, {6, 0.25f, 0}, {4, 0.5f, 4}, true);  // the same crate marked walkable
    auto mesh = NavMeshBuilder::build(in, {});
    ASSERT_TRUE(mesh);
    Vec3 q;
    EXPECT_FALSE(groundNear(*mesh, {0, 0.5f, 0}, 1.5f));
    ASSERT_TRUE(groundNear(*mesh, {6, 0.5f, 0}, 0.5f, &q));
    EXPECT_NEAR(q.y, 0.5f, 0.2f); // ground reads at most a cell high
    ASSERT_TRUE(groundNear(*mesh, {-7, 0, -7}, 0.5f, &q));
    EXPECT_NEAR(q.y, 0, 0.01f); // ground on a cell boundary is exact
}

TEST(NavMeshBuilder, EmptyInputGivesAnEmptyMesh) {
    auto mesh = NavMeshBuilder::build(NavInput{}, {});
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->empty());
    NavPath path;
    EXPECT_EQ(mesh->findPath({0, 0, 0}, {1, 0, 1}, path), NavPathStatus::Invalid);
}

TEST(NavInput, HashFollowsGeometryFlagsAndGrouping) {
    auto make = [](float x, bool walkable, bool split) {
        NavInput in;
        addBox(in, {0, 0, 0}, {10, 0.2f, 10}, true);
        if (split) {
            addBox(in, {x, 1, 0}, {1, 2, 1}, walkable);
        } else {
            NavInput tmp;
            addBox(tmp, {0, 0, 0}, {10, 0.2f, 10}, true);
            addBox(tmp, {x, 1, 0}, {1, 2, 1}, walkable);
            NavInput one;
            one.append(tmp.vertices, tmp.indices, true);
            return one;
        }
        return in;
    };
    const uint64_t base = make(2, false, true).hash();
    EXPECT_EQ(make(2, false, true).hash(), base);
    EXPECT_NE(make(2.01f, false, true).hash(), base);
    EXPECT_NE(make(2, true, true).hash(), base);
    EXPECT_NE(make(2, true, false).hash(), make(2, true, true).hash());
}

TEST(NavMeshBuilder, LargeLevelBuildsAndIsCrossable) {
    // 200 x 200 m with 500 boxes: many tiles, and paths that cross most of them.
    NavInput in;
    addBox(in, {0, -0.1f, 0}, {200, 0.2f, 200}, true);
    uint32_t seed = 7;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 500; ++i) {
        Vec3 size{1 + 3 * next(), 1 + 2 * next(), 1 + 3 * next()};
        addBox(in, {-90 + 180 * next(), size.y / 2, -90 + 180 * next()}, size, false);
    }
    std::string err;
    auto mesh = NavMeshBuilder::build(in, {}, &err);
    ASSERT_TRUE(mesh) << err;
    EXPECT_GT(mesh->tileCount(), 100);
    NavPath path;
    ASSERT_EQ(mesh->findPath({-97, 0, -97}, {97, 0, 97}, path), NavPathStatus::Complete);
    EXPECT_NEAR(path.corners.back().x, 97, 0.1f);
    EXPECT_GE(path.length(), std::sqrt(2.0f) * 194);

    // Its tiles are built side by side; on one thread the mesh is the same, byte for byte.
    auto serial = NavMeshBuilder::build(in, {}, &err, 1);
    ASSERT_TRUE(serial) << err;
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("nav-threads-" + std::to_string(::getpid()));
    NavMeshStore side(dir / "side"), one(dir / "one");
    ASSERT_TRUE(side.save(1, *NavMeshBuilder::build(in, {}, &err, 5)));
    ASSERT_TRUE(one.save(1, *serial));
    std::string a, b;
    ASSERT_TRUE(readContentFile(side.fileFor(1).string(), a));
    ASSERT_TRUE(readContentFile(one.fileFor(1).string(), b));
    EXPECT_GT(a.size(), 100000u);
    EXPECT_TRUE(a == b);
#if defined(__x86_64__)
    // Open ground tiles, and tiles with the same boxes at the same places in them, take the
    // regions and polygons worked out for the first of their kind: the mesh is still the one
    // the builder made when it worked every tile out on its own (the sum of that file, on
    // x86-64; another machine's arithmetic can place a vertex differently).
    uint64_t sum = 1469598103934665603ull;
    for (unsigned char c : a)
        sum = (sum ^ c) * 1099511628211ull;
    EXPECT_EQ(sum, 0xb2a8288a50785eaeull) << std::hex << sum;
#endif
    std::filesystem::remove_all(dir);
}
