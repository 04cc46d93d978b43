#include "platform/physics/RayTree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// A median split halves every subtree, so no tree of ints gets deeper than this.
constexpr int kMaxDepth = 40;

float area(const float* lo, const float* hi) {
    const float x = hi[0] - lo[0], y = hi[1] - lo[1], z = hi[2] - lo[2];
    return x > 0 && y > 0 && z > 0 ? x * y + y * z + z * x : 0;
}

void unite(const float* alo, const float* ahi, const float* blo, const float* bhi, float* lo, float* hi) {
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(alo[k], blo[k]);
        hi[k] = std::max(ahi[k], bhi[k]);
    }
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
        Node& n = nodes_[size_t(denseNode_[size_t(it.dense)])];
        for (int k = 0; k < 3; ++k) n.lo[k] = kInf, n.hi[k] = -kInf; // no ray meets it
        if (changed_.size() < nodes_.size()) changed_.push_back(denseNode_[size_t(it.dense)]); // more: a full pass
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
    Node& n = nodes_[size_t(denseNode_[size_t(it.dense)])];
    for (int k = 0; k < 3; ++k) n.lo[k] = it.lo[k], n.hi[k] = it.hi[k];
    if (changed_.size() < nodes_.size()) changed_.push_back(denseNode_[size_t(it.dense)]); // more: a full pass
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
        for (int leaf : changed_)
            for (int i = nodes_[size_t(leaf)].parent; i >= 0; i = nodes_[size_t(i)].parent) {
                Node& n = nodes_[size_t(i)];
                const Node& a = nodes_[size_t(i) + 1];
                const Node& b = nodes_[size_t(n.right)];
                float lo[3], hi[3];
                unite(a.lo, a.hi, b.lo, b.hi, lo, hi);
                if (std::equal(lo, lo + 3, n.lo) && std::equal(hi, hi + 3, n.hi)) break;
                std::copy(lo, lo + 3, n.lo);
                std::copy(hi, hi + 3, n.hi);
            }
        changed_.clear();
        return;
    }
    refit();
}

void RayTree::refit() {
    changed_.clear();
    changes_ = 0;
    // Children follow their parent in the array: from the back, every child is done first.
    double total = 0;
    for (size_t i = nodes_.size(); i-- > 0;) {
        Node& n = nodes_[i];
        if (n.right < 0) continue;
        const Node& a = nodes_[i + 1];
        const Node& b = nodes_[size_t(n.right)];
        unite(a.lo, a.hi, b.lo, b.hi, n.lo, n.hi);
        total += area(n.lo, n.hi);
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
    nodes_.reserve(scratch_.size() * 2);
    if (!scratch_.empty()) build(scratch_.data(), scratch_.data() + scratch_.size(), -1, 1);
    built_ = int(scratch_.size());
    emptied_ = 0;
    stale_ = false;
    changed_.clear();
    changes_ = 0;
    builtArea_ = 0;
    for (const Node& n : nodes_)
        if (n.right >= 0) builtArea_ += area(n.lo, n.hi);
}

int RayTree::build(int* first, int* last, int parent, int depth) {
    depth_ = std::max(depth_, depth);
    const int at = int(nodes_.size());
    nodes_.emplace_back();
    if (last - first == 1) {
        Item& it = items_[size_t(*first)];
        Node& n = nodes_.back();
        for (int k = 0; k < 3; ++k) n.lo[k] = it.lo[k], n.hi[k] = it.hi[k];
        it.dense = int(dense_.size());
        n.right = ~it.dense;
        n.parent = parent;
        dense_.push_back(it.leaf);
        denseItem_.push_back(*first);
        denseNode_.push_back(at);
        return at;
    }
    // Halved across the longest side of the centres' box.
    float lo[3] = {kInf, kInf, kInf}, hi[3] = {-kInf, -kInf, -kInf};
    for (const int* p = first; p != last; ++p)
        for (int k = 0; k < 3; ++k) {
            const float c = centres_[size_t(*p) * 3 + size_t(k)];
            lo[k] = std::min(lo[k], c);
            hi[k] = std::max(hi[k], c);
        }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (hi[k] - lo[k] > hi[axis] - lo[axis]) axis = k;
    int* mid = first + (last - first) / 2;
    std::nth_element(first, mid, last, [&](int a, int b) {
        return centres_[size_t(a) * 3 + size_t(axis)] < centres_[size_t(b) * 3 + size_t(axis)];
    });
    build(first, mid, at, depth + 1);
    const int right = build(mid, last, at, depth + 1);
    Node& n = nodes_[size_t(at)];
    const Node& a = nodes_[size_t(at) + 1];
    const Node& b = nodes_[size_t(right)];
    unite(a.lo, a.hi, b.lo, b.hi, n.lo, n.hi);
    n.right = right;
    n.parent = parent;
    return at;
}

float RayTree::walk(const btVector3& from, const btVector3& dir, float reach, float slack, RayLeafVisitor& v) {
    prepare();
    float o[3], inv[3];
    bool neg[3];
    for (int k = 0; k < 3; ++k) {
        o[k] = from[k];
        // As Bullet's own walk: a huge finite inverse along an axis the ray does not move on.
        inv[k] = dir[k] == 0 ? float(BT_LARGE_FLOAT) : 1.0f / dir[k];
        neg[k] = inv[k] < 0;
    }
    // Where the ray enters the box grown by the slack, if it does within its reach.
    auto enter = [&](const float* lo, const float* hi, float& t) {
        float t0 = 0, t1 = reach;
        for (int k = 0; k < 3; ++k) {
            const float nearSide = neg[k] ? hi[k] + slack : lo[k] - slack;
            const float farSide = neg[k] ? lo[k] - slack : hi[k] + slack;
            t0 = std::max(t0, (nearSide - o[k]) * inv[k]);
            t1 = std::min(t1, (farSide - o[k]) * inv[k]);
        }
        t = t0;
        return t0 <= t1;
    };
    float t;
    if (!nodes_.empty() && enter(nodes_[0].lo, nodes_[0].hi, t)) {
        struct Pending {
            int node;
            float t;
        } stack[kMaxDepth];
        int sp = 0;
        int node = 0;
        for (;;) {
            const Node& n = nodes_[size_t(node)];
            if (n.right < 0) {
                const RayLeaf& l = dense_[size_t(~n.right)];
                if (l.object) reach = v.visit(l);
            } else {
                // The nearer child first; the other waits with where the ray enters it, and
                // is let go if a hit before that turns up meanwhile.
                const int a = node + 1, b = n.right;
                float ta, tb;
                const bool ha = enter(nodes_[size_t(a)].lo, nodes_[size_t(a)].hi, ta);
                const bool hb = enter(nodes_[size_t(b)].lo, nodes_[size_t(b)].hi, tb);
                if (ha && hb) {
                    if (tb < ta) stack[sp++] = {a, ta}, node = b;
                    else stack[sp++] = {b, tb}, node = a;
                    continue;
                }
                if (ha || hb) {
                    node = ha ? a : b;
                    continue;
                }
            }
            while (sp > 0 && stack[sp - 1].t > reach) --sp;
            if (sp == 0) break;
            node = stack[--sp].node;
        }
    }
    for (size_t i = 0; i < waiting_.size(); ++i) {
        const Item& it = items_[size_t(waiting_[i])];
        if (enter(it.lo, it.hi, t)) reach = v.visit(it.leaf);
    }
    return reach;
}

} // namespace platform
