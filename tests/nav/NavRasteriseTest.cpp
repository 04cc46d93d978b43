// Our rasteriser against Recast's own, span for span: many triangles of every kind (level ones
// on and off the cell lines, slopes, walls, slivers, ones reaching past every side and above
// and below the field) into fields laid where the builder lays its tiles, then every column
// compared.
#include "platform/nav/NavRasterise.h"

#include <Recast.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::test {
namespace {

struct HeightfieldDel {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
using Field = std::unique_ptr<rcHeightfield, HeightfieldDel>;

struct Rng {
    uint32_t s;
    float unit() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
    float in(float lo, float hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return static_cast<int>(unit() * static_cast<float>(n)) % n; }
};

// The columns of a field, span by span: "x,z: smin-smax/area ...".
std::string spansOf(const rcHeightfield& hf) {
    std::string out;
    for (int z = 0; z < hf.height; ++z)
        for (int x = 0; x < hf.width; ++x) {
            const rcSpan* s = hf.spans[x + z * hf.width];
            if (!s) continue;
            out += std::to_string(x) + "," + std::to_string(z) + ":";
            for (; s; s = s->next)
                out += " " + std::to_string(s->smin) + "-" + std::to_string(s->smax) + "/" + std::to_string(s->area);
            out += "\n";
        }
    return out;
}

TEST(NavRasterise, MakesTheSpansRecastMakes) {
    rcContext ctx(false);
    Rng rng{12345};
    constexpr float cs = 0.3f, ch = 0.2f;
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        // A tile as the builder lays one: 64 cells and a border of 5, the floor nudged up a hair.
        const int size = 16 + rng.below(60);
        float bmin[3] = {-61.5f + cs * static_cast<float>(rng.below(400)), -0.4f + ch * 0.01f,
                         -61.5f + cs * static_cast<float>(rng.below(400))};
        float bmax[3] = {bmin[0] + static_cast<float>(size) * cs, 6 + rng.in(0, 4), bmin[2] + static_cast<float>(size) * cs};
        Field ours(rcAllocHeightfield()), theirs(rcAllocHeightfield());
        ASSERT_TRUE(rcCreateHeightfield(&ctx, *ours, size, size, bmin, bmax, cs, ch));
        ASSERT_TRUE(rcCreateHeightfield(&ctx, *theirs, size, size, bmin, bmax, cs, ch));
        const float span = static_cast<float>(size) * cs;
        for (int t = 0; t < 40; ++t) {
            // Corners around the field and beyond it, on cell lines or anywhere.
            auto corner = [&](bool onGrid) {
                float x = bmin[0] + rng.in(-0.5f, 1.5f) * span, z = bmin[2] + rng.in(-0.5f, 1.5f) * span;
                if (onGrid) {
                    x = bmin[0] + cs * static_cast<float>(static_cast<int>((x - bmin[0]) / cs));
                    z = bmin[2] + cs * static_cast<float>(static_cast<int>((z - bmin[2]) / cs));
                }
                return std::vector<float>{x, rng.in(-1, 11), z};
            };
            const int kind = rng.below(6);
            const bool onGrid = kind == 1 || kind == 2;
            std::vector<float> a = corner(onGrid), b = corner(onGrid), c = corner(onGrid);
            if (kind <= 2) b[1] = c[1] = a[1] = (kind == 2 ? -0.2f + ch * static_cast<float>(rng.below(50)) : a[1]);
            if (kind == 3) b[0] = a[0], b[2] = a[2];               // a wall: two corners above each other
            if (kind == 4) c = {a[0] + 1e-4f, c[1], a[2] + 2e-4f}; // a sliver
            if (kind == 5 && rng.below(2)) { // an axis-aligned quad's half, as boxes are made
                b = {c[0], a[1], a[2]};
                c = {c[0], a[1], c[2]};
            }
            const auto area = static_cast<unsigned char>(rng.below(2) ? RC_WALKABLE_AREA : RC_NULL_AREA);
            const int merge = 1 + rng.below(4);
            ASSERT_TRUE(rasterizeTriangle(&ctx, a.data(), b.data(), c.data(), area, *ours, merge));
            ASSERT_TRUE(rcRasterizeTriangle(&ctx, a.data(), b.data(), c.data(), area, *theirs, merge));
        }
        ASSERT_EQ(spansOf(*ours), spansOf(*theirs));
    }
}

} // namespace
} // namespace platform::test
