#include "platform/physics/RayTree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// A median split halves every subtree, so no tree of ints gets deeper than this.
constexpr int kMaxDepth = 40;
// The second child of a tree with one leaf: an empty box no ray meets.
constexpr int32_t kNoChild = std::numeric_limits<int32_t>::min();

float area(const float* lo, const float* hi) {
    const float x = hi[0] - lo[0], y = hi[1] - lo[1], z = hi[2] - lo[2];
    return x > 0 && y > 0 && z > 0 ? x * y + y * z + z * x : 0;
}

void unite(const float (*a)[3], const float (*b)[3], float* lo, float* hi) {
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(a[0][k], b[0][k]);
        hi[k] = std::max(a[1][k], b[1][k]);
    }
}

void setEmpty(float (*b)[3]) {
    for (int k = 0; k < 3; ++k) b[0][k] = kInf, b[1][k] = -kInf;
}

} // namespace

int RayTree::insert(const btVector3& lo, const btVector3& hi, const RayLeaf& leaf) {
    int h;
    if (!free_.empty()) {
        h = free_.back();
        free_.pop_back();
    } else {
        h = static_cast<int>(items_.size());
        items_.emplace_back();
    }
    Item& it = items_[size_t(h)];
    for (int k = 0; k < 3; ++k) it.lo[k] = lo[k], it.hi[k] = hi[k];
    it.leaf = leaf;
    it.dense = -1;
    it.live = true;
    waiting_.push_back(h);
    return h;
}

void RayTree::remove(int h) {
    Item& it = items_[size_t(h)];
    if (it.dense >= 0) {
        dense_[size_t(it.dense)] = RayLeaf{};
        const int at = denseNode_[size_t(it.dense)];
        setEmpty(nodes_[size_t(at >> 1)].box[at & 1]); // no ray meets it
        if (changed_.size() < nodes_.size()) changed_.push_back(at >> 1); // more: a full pass
        stale_ = true;
        ++emptied_;
    } else {
        std::erase(waiting_, h);
    }
    it = Item{};
    free_.push_back(h);
}

void RayTree::move(int h, const btVector3& lo, const btVector3& hi, float margin) {
    Item& it = items_[size_t(h)];
    if (it.lo[0] <= lo[0] && it.lo[1] <= lo[1] && it.lo[2] <= lo[2] && it.hi[0] >= hi[0] && it.hi[1] >= hi[1] &&
        it.hi[2] >= hi[2])
        return;
    for (int k = 0; k < 3; ++k) it.lo[k] = lo[k] - margin, it.hi[k] = hi[k] + margin;
    if (it.dense < 0) return;
    const int at = denseNode_[size_t(it.dense)];
    float(*b)[3] = nodes_[size_t(at >> 1)].box[at & 1];
    for (int k = 0; k < 3; ++k) b[0][k] = it.lo[k], b[1][k] = it.hi[k];
    if (changed_.size() < nodes_.size()) changed_.push_back(at >> 1); // more: a full pass
    stale_ = true;
}

void RayTree::setLeaf(int h, const RayLeaf& leaf) {
    Item& it = items_[size_t(h)];
    it.leaf = leaf;
    if (it.dense >= 0) dense_[size_t(it.dense)] = leaf;
}

void RayTree::box(int h, btVector3& lo, btVector3& hi) const {
    const Item& it = items_[size_t(h)];
    lo.setValue(it.lo[0], it.lo[1], it.lo[2]);
    hi.setValue(it.hi[0], it.hi[1], it.hi[2]);
}

int RayTree::depth() {
    prepare();
    return depth_ + (waiting_.empty() ? 0 : 1);
}

void RayTree::prepare() {
    // Rebuilt once a few more than a thirty-second of the tree arrived or a quarter left: a
    // ray looks at every waiting object, and a rebuild costs about as much as a few hundred
    // rays, so neither grows with the crowd per change.
    if (waiting_.size() > 8 + size_t(built_) / 32 || emptied_ > 8 + built_ / 4) {
        rebuild();
        return;
    }
    if (!stale_) return;
    stale_ = false;
    changes_ += changed_.size();
    // A few leaves that moved mend their paths to the root; many, or many since the last full
    // pass, take a pass over the whole tree, which also tells how loose it has grown.
    if (changes_ <= size_t(built_) && changed_.size() * size_t(depth_) * 4 < nodes_.size()) {
        for (int node : changed_) mend(node);
        changed_.clear();
        return;
    }
    refit();
}

void RayTree::mend(int i) {
    for (;;) {
        const Node& n = nodes_[size_t(i)];
        if (n.parent < 0) return;
        float lo[3], hi[3];
        unite(n.box[0], n.box[1], lo, hi);
        float(*b)[3] = nodes_[size_t(n.parent)].box[n.slot];
        if (std::equal(lo, lo + 3, b[0]) && std::equal(hi, hi + 3, b[1])) return;
        std::copy(lo, lo + 3, b[0]);
        std::copy(hi, hi + 3, b[1]);
        i = n.parent;
    }
}

void RayTree::refit() {
    changed_.clear();
    changes_ = 0;
    // Children follow their parent in the array: from the back, every child is done first.
    double total = 0;
    for (size_t i = nodes_.size(); i-- > 0;) {
        Node& n = nodes_[i];
        for (int s = 0; s < 2; ++s) {
            const int32_t c = n.child[s];
            if (c < 0) continue;
            const Node& m = nodes_[size_t(c)];
            unite(m.box[0], m.box[1], n.box[s][0], n.box[s][1]);
            total += area(n.box[s][0], n.box[s][1]);
        }
    }
    // Boxes grown loose as their objects wander make every ray look at more of them.
    if (builtArea_ > 0 && total > 2 * builtArea_) rebuild();
}

void RayTree::rebuild() {
    scratch_.clear();
    centres_.resize(items_.size() * 3);
    for (size_t h = 0; h < items_.size(); ++h) {
        Item& it = items_[h];
        it.dense = -1;
        if (!it.live) continue;
        scratch_.push_back(int(h));
        for (int k = 0; k < 3; ++k) centres_[h * 3 + size_t(k)] = 0.5f * (it.lo[k] + it.hi[k]);
    }
    nodes_.clear();
    dense_.clear();
    denseItem_.clear();
    denseNode_.clear();
    waiting_.clear();
    depth_ = 0;
    nodes_.reserve(scratch_.size());
    if (scratch_.size() == 1) {
        // A root with the one leaf, and nothing beside it.
        nodes_.emplace_back();
        Node& root = nodes_.back();
        root.parent = -1;
        root.slot = 0;
        float lo[3], hi[3];
        root.child[0] = build(scratch_.data(), scratch_.data() + 1, 0, 0, 2, lo, hi);
        std::copy(lo, lo + 3, nodes_[0].box[0][0]);
        std::copy(hi, hi + 3, nodes_[0].box[0][1]);
        setEmpty(nodes_[0].box[1]);
        nodes_[0].child[1] = kNoChild;
    } else if (!scratch_.empty()) {
        float lo[3], hi[3];
        build(scratch_.data(), scratch_.data() + scratch_.size(), -1, 0, 1, lo, hi);
    }
    built_ = int(scratch_.size());
    emptied_ = 0;
    stale_ = false;
    changed_.clear();
    changes_ = 0;
    builtArea_ = 0;
    for (const Node& n : nodes_)
        for (int s = 0; s < 2; ++s)
            if (n.child[s] >= 0) builtArea_ += area(n.box[s][0], n.box[s][1]);
}

int32_t RayTree::build(int* first, int* last, int parent, int slot, int depth, float* lo, float* hi) {
    depth_ = std::max(depth_, depth);
    if (last - first == 1) {
        Item& it = items_[size_t(*first)];
        std::copy(it.lo, it.lo + 3, lo);
        std::copy(it.hi, it.hi + 3, hi);
        it.dense = int(dense_.size());
        dense_.push_back(it.leaf);
        denseItem_.push_back(*first);
        denseNode_.push_back(parent * 2 + slot);
        return ~it.dense;
    }
    const int at = int(nodes_.size());
    nodes_.emplace_back();
    nodes_[size_t(at)].parent = parent;
    nodes_[size_t(at)].slot = slot;
    // Halved across the longest side of the centres' box.
    float clo[3] = {kInf, kInf, kInf}, chi[3] = {-kInf, -kInf, -kInf};
    for (const int* p = first; p != last; ++p)
        for (int k = 0; k < 3; ++k) {
            const float c = centres_[size_t(*p) * 3 + size_t(k)];
            clo[k] = std::min(clo[k], c);
            chi[k] = std::max(chi[k], c);
        }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (chi[k] - clo[k] > chi[axis] - clo[axis]) axis = k;
    int* mid = first + (last - first) / 2;
    std::nth_element(first, mid, last, [&](int a, int b) {
        return centres_[size_t(a) * 3 + size_t(axis)] < centres_[size_t(b) * 3 + size_t(axis)];
    });
    float b[2][2][3];
    const int32_t c0 = build(first, mid, at, 0, depth + 1, b[0][0], b[0][1]);
    const int32_t c1 = build(mid, last, at, 1, depth + 1, b[1][0], b[1][1]);
    Node& n = nodes_[size_t(at)]; // after the children: they may have moved the array
    std::copy(&b[0][0][0], &b[0][0][0] + 12, &n.box[0][0][0]);
    n.child[0] = c0;
    n.child[1] = c1;
    unite(b[0], b[1], lo, hi);
    return at;
}

float RayTree::walk(const btVector3& from, const btVector3& dir, float reach, float slack, RayLeafVisitor& v) {
    prepare();
    // Per axis: which side of a box the ray meets first, and the origin moved so that the
    // boxes count as grown by the slack.
    float oNear[3], oFar[3], inv[3];
    int nearSide[3];
    for (int k = 0; k < 3; ++k) {
        // As Bullet's own walk: a huge finite inverse along an axis the ray does not move on.
        inv[k] = dir[k] == 0 ? float(BT_LARGE_FLOAT) : 1.0f / dir[k];
        const bool neg = inv[k] < 0;
        nearSide[k] = neg ? 1 : 0;
        oNear[k] = from[k] + (neg ? -slack : slack);
        oFar[k] = from[k] - (neg ? -slack : slack);
    }
    // Where the ray enters the box, if it does within its reach.
    auto enter = [&](const float (*b)[3], float& t) {
        float t0 = 0, t1 = reach;
        for (int k = 0; k < 3; ++k) {
            t0 = std::max(t0, (b[nearSide[k]][k] - oNear[k]) * inv[k]);
            t1 = std::min(t1, (b[1 - nearSide[k]][k] - oFar[k]) * inv[k]);
        }
        t = t0;
        return t0 <= t1;
    };
    auto visitLeaf = [&](int32_t ref) {
        if (ref == kNoChild) return;
        const RayLeaf& l = dense_[size_t(~ref)];
        if (l.object) reach = v.visit(l);
    };
    if (!nodes_.empty()) {
        struct Pending {
            int32_t ref;
            float t;
        } stack[kMaxDepth];
        int sp = 0;
        int node = 0;
        // The next waiting child the ray still reaches; leaves are visited on the way.
        auto pop = [&]() {
            while (sp > 0) {
                const Pending e = stack[--sp];
                if (e.t > reach) continue;
                if (e.ref >= 0) {
                    node = e.ref;
                    return true;
                }
                visitLeaf(e.ref);
            }
            return false;
        };
        for (;;) {
            const Node& n = nodes_[size_t(node)];
            float t0, t1;
            const bool h0 = enter(n.box[0], t0), h1 = enter(n.box[1], t1);
            int32_t next;
            if (h0 && h1) {
                // The nearer child first; the other waits with where the ray enters it, and
                // is let go if a hit before that turns up meanwhile.
                const int nearer = t1 < t0 ? 1 : 0;
                stack[sp++] = {n.child[1 - nearer], nearer ? t0 : t1};
                next = n.child[nearer];
            } else if (h0 || h1) {
                next = n.child[h0 ? 0 : 1];
            } else {
                if (!pop()) break;
                continue;
            }
            if (next >= 0) {
                node = next;
                continue;
            }
            visitLeaf(next);
            if (!pop()) break;
        }
    }
    float t;
    for (size_t i = 0; i < waiting_.size(); ++i) {
        const Item& it = items_[size_t(waiting_[i])];
        const float b[2][3] = {{it.lo[0], it.lo[1], it.lo[2]}, {it.hi[0], it.hi[1], it.hi[2]}};
        if (enter(b, t)) reach = v.visit(it.leaf);
    }
    return reach;
}

} // namespace platform
