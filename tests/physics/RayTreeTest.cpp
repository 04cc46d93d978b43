// The ray tree on its own: which leaves a walk offers, through objects arriving (waiting
// beside the tree, then built in), moving (a path mended, or the whole tree refitted or
// rebuilt) and leaving; and that a nearest-hit walk stops at the nearest hit.
#include "platform/physics/RayTree.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace {

using platform::RayLeaf;
using platform::RayTree;

constexpr float kSlack = 1e-3f;

struct Box {
    btVector3 lo, hi;
    int handle = -1;
};

// Where the ray enters the box, in double; false if it misses within `reach`.
bool entry(const btVector3& o, const btVector3& d, const Box& b, double grow, double reach, double& t) {
    double t0 = 0, t1 = reach;
    for (int k = 0; k < 3; ++k) {
        const double lo = double(b.lo[k]) - grow, hi = double(b.hi[k]) + grow;
        if (d[k] == 0) {
            if (o[k] < lo || o[k] > hi) return false;
            continue;
        }
        double a = (lo - o[k]) / d[k], c = (hi - o[k]) / d[k];
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
    }
    t = t0;
    return t0 <= t1;
}

struct Everything : platform::RayLeafVisitor {
    float reach;
    std::vector<int> seen;
    explicit Everything(float r) : reach(r) {}
    float visit(const RayLeaf& l) override {
        seen.push_back(l.layer);
        return reach;
    }
};

struct World {
    std::mt19937 rng{7};
    btCollisionObject dummy;
    RayTree tree;
    std::vector<Box> boxes; // by id; handle -1 once removed

    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    Box randomBox() {
        const btVector3 c(uniform(-50, 50), uniform(0, 10), uniform(-50, 50));
        const btVector3 h(uniform(0.1f, 2), uniform(0.1f, 2), uniform(0.1f, 2));
        return {c - h, c + h};
    }
    void add(int n) {
        for (int i = 0; i < n; ++i) {
            Box b = randomBox();
            b.handle = tree.insert(b.lo, b.hi, RayLeaf{&dummy, nullptr, nullptr, nullptr, int(boxes.size()), 0});
            boxes.push_back(b);
        }
    }
    void removeSome(int n) {
        for (int i = 0; i < n; ++i) {
            Box& b = boxes[size_t(rng() % boxes.size())];
            if (b.handle < 0) continue;
            tree.remove(b.handle);
            b.handle = -1;
        }
    }
    std::vector<int> moved; // the last ones moved, for rays to aim at
    // Nudged within a few centimetres (mostly inside their margin), or sent anywhere.
    void moveSome(int n, bool far) {
        moved.clear();
        for (int i = 0; i < n; ++i) {
            const size_t id = rng() % boxes.size();
            Box& b = boxes[id];
            moved.push_back(int(id));
            if (b.handle < 0) continue;
            if (far) {
                const int h = b.handle;
                b = randomBox();
                b.handle = h;
            } else {
                const btVector3 by(uniform(-0.08f, 0.08f), uniform(-0.08f, 0.08f), uniform(-0.08f, 0.08f));
                b.lo += by, b.hi += by;
            }
            tree.move(b.handle, b.lo, b.hi, 0.05f);
        }
    }

    // Every box the ray meets is offered, once; nothing is offered that lies further from
    // the ray than its margin and the slack. Half the rays aim at the boxes last moved.
    void checkRays(int count) {
        for (int r = 0; r < count; ++r) {
            const btVector3 o(uniform(-60, 60), uniform(-2, 12), uniform(-60, 60));
            btVector3 d(uniform(-1, 1), uniform(-0.3f, 0.3f), uniform(-1, 1));
            if (r % 5 == 0) d = btVector3(r % 2 ? 1.0f : 0.0f, 0, r % 2 ? 0.0f : -1.0f); // along an axis
            if (r % 2 && !moved.empty()) {
                const Box& b = boxes[size_t(moved[size_t(r / 2) % moved.size()])];
                d = (b.lo + b.hi) * 0.5f - o;
            }
            d.normalize();
            const float reach = r % 3 ? 200.0f : 30.0f;
            Everything all(reach);
            tree.walk(o, d, reach, kSlack, all);
            std::multiset<int> seen(all.seen.begin(), all.seen.end());
            for (size_t id = 0; id < boxes.size(); ++id) {
                const Box& b = boxes[id];
                double t;
                const size_t times = seen.count(int(id));
                if (b.handle < 0) {
                    EXPECT_EQ(times, 0u) << "removed box " << id << " offered, ray " << r;
                } else if (entry(o, d, b, 0, reach, t)) {
                    EXPECT_EQ(times, 1u) << "box " << id << " on ray " << r << " at " << t;
                } else if (times) {
                    EXPECT_TRUE(entry(o, d, b, 0.05 + kSlack + 1e-4, reach, t)) << "box " << id << " off ray " << r;
                }
            }
        }
    }
};

TEST(RayTree, OffersEveryBoxAlongTheRayThroughArrivalsMovesAndDepartures) {
    World w;
    w.checkRays(5); // empty
    w.add(1);
    w.checkRays(10); // one leaf waiting, then one built
    w.checkRays(10);
    w.add(600); // rebuilt before the next ray
    w.checkRays(40);
    w.add(5); // waiting beside the tree
    w.moveSome(5, false); // a few paths mended
    w.checkRays(40);
    w.moveSome(5, true);
    w.checkRays(40);
    w.moveSome(300, false); // the whole tree refitted
    w.removeSome(20);
    w.checkRays(40);
    w.moveSome(400, true); // far too loose: built again
    w.checkRays(40);
    w.moved.clear();
    w.removeSome(300); // most gone: built again
    w.add(30);
    w.checkRays(40);
    EXPECT_LE(w.tree.depth(), 12); // balanced: 2^10 > the leaves, one more level for the waiting
}

// A long ray down a row of crates: a nearest-hit walk looks at the first few, not the row.
TEST(RayTree, ANearestHitWalkStopsAtTheNearestHit) {
    World w;
    for (int i = 0; i < 500; ++i) {
        const btVector3 c(float(i) * 3 - 700, 1, w.uniform(-0.5f, 0.5f));
        Box b{c - btVector3(1, 1, 1), c + btVector3(1, 1, 1)};
        b.handle = w.tree.insert(b.lo, b.hi, RayLeaf{&w.dummy, nullptr, nullptr, nullptr, i, 0});
        w.boxes.push_back(b);
    }
    w.add(300); // and boxes scattered about
    for (int r = 0; r < 20; ++r) {
        const btVector3 o(-720 + w.uniform(0, 1000), 1, 0), d(r % 2 ? 1.0f : -1.0f, 0, 0);
        struct Nearest : platform::RayLeafVisitor {
            World& w;
            btVector3 o, d;
            double best = 1e9;
            int looked = 0;
            Nearest(World& x, btVector3 a, btVector3 b) : w(x), o(a), d(b) {}
            float visit(const RayLeaf& l) override {
                ++looked;
                double t;
                if (entry(o, d, w.boxes[size_t(l.layer)], 0, best, t) && t > 0) best = std::min(best, t);
                return float(best);
            }
        } cb(w, o, d);
        w.tree.walk(o, d, 1e9f, kSlack, cb);
        double expected = 1e9;
        for (const Box& b : w.boxes) {
            double t;
            if (entry(o, d, b, 0, 1e9, t) && t > 0) expected = std::min(expected, t);
        }
        EXPECT_DOUBLE_EQ(cb.best, expected) << "ray " << r;
        EXPECT_LE(cb.looked, 12) << "ray " << r;
    }
}

} // namespace
