#include "platform/physics/RayTree.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Below this depth subtrees are halved (see build), so no tree of ints gets deeper than
// kMaxDepth: the walk's stack holds one waiting child per level.
constexpr int kSplitDepth = 24;
constexpr int kMaxDepth = kSplitDepth + 34;
// The second child of a tree with one leaf: an empty box no ray meets.
constexpr int32_t kNoChild = std::numeric_limits<int32_t>::min();

// Half a box's surface (an empty box's is 0).
float area(const float* lo, const float* hi) {
    const float x = std::max(0.0f, hi[0] - lo[0]), y = std::max(0.0f, hi[1] - lo[1]), z = std::max(0.0f, hi[2] - lo[2]);
    return x * y + y * z + z * x;
}

// Which of `bins` even places across [lo, lo + bins / scale] the value falls in.
int binOf(float v, float lo, float scale, int bins) {
    const float f = (v - lo) * scale;
    return f >= 0 ? std::min(bins - 1, int(f)) : 0;
}

template <class N> void united(const N& n, float* lo, float* hi) {
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(n.box[k][0], n.box[k][1]);
        hi[k] = std::max(n.box[k][2], n.box[k][3]);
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
        ++emptied_; // its box stays until the rebuild; rays pass it by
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
    nodes_[size_t(at >> 1)].set(at & 1, it.lo, it.hi);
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
        float lo[3], hi[3], plo[3], phi[3];
        united(n, lo, hi);
        Node& p = nodes_[size_t(n.parent)];
        p.get(n.slot, plo, phi);
        if (std::equal(lo, lo + 3, plo) && std::equal(hi, hi + 3, phi)) return;
        p.set(n.slot, lo, hi);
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
            float lo[3], hi[3];
            united(nodes_[size_t(c)], lo, hi);
            n.set(s, lo, hi);
            total += area(lo, hi);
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
        nodes_[0].set(0, lo, hi);
        nodes_[0].set(1, lo, hi); // offered as a leaf that is none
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
            if (n.child[s] >= 0) {
                float lo[3], hi[3];
                n.get(s, lo, hi);
                builtArea_ += area(lo, hi);
            }
}

int32_t RayTree::build(int* first, int* last, int parent, int slot, int depth, float* lo, float* hi) {
    depth_ = std::max(depth_, depth);
    if (last - first == 1) {
        Item& it = items_[size_t(*first)];
        std::copy(it.lo, it.lo + 3, lo);
        std::copy(it.hi, it.hi + 3, hi);
        it.dense = int(dense_.size());
        dense_.push_back(it.leaf);
        denseNode_.push_back(parent * 2 + slot);
        return ~it.dense;
    }
    const int at = int(nodes_.size());
    nodes_.emplace_back();
    nodes_[size_t(at)].parent = parent;
    nodes_[size_t(at)].slot = slot;
    float clo[3] = {kInf, kInf, kInf}, chi[3] = {-kInf, -kInf, -kInf};
    for (const int* p = first; p != last; ++p)
        for (int k = 0; k < 3; ++k) {
            const float c = centres_[size_t(*p) * 3 + size_t(k)];
            clo[k] = std::min(clo[k], c);
            chi[k] = std::max(chi[k], c);
        }
    int* mid = depth < kSplitDepth ? split(first, last, clo, chi) : nullptr;
    if (!mid) {
        // Halved across the longest side of the centres' box.
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (chi[k] - clo[k] > chi[axis] - clo[axis]) axis = k;
        mid = first + (last - first) / 2;
        std::nth_element(first, mid, last, [&](int a, int b) {
            return centres_[size_t(a) * 3 + size_t(axis)] < centres_[size_t(b) * 3 + size_t(axis)];
        });
    }
    float lo0[3], hi0[3], lo1[3], hi1[3];
    const int32_t c0 = build(first, mid, at, 0, depth + 1, lo0, hi0);
    const int32_t c1 = build(mid, last, at, 1, depth + 1, lo1, hi1);
    Node& n = nodes_[size_t(at)]; // after the children: they may have moved the array
    n.set(0, lo0, hi0);
    n.set(1, lo1, hi1);
    n.child[0] = c0;
    n.child[1] = c1;
    united(n, lo, hi);
    return at;
}

int* RayTree::split(int* first, int* last, const float* clo, const float* chi) {
    // The cut, at one of a few even places across each axis, that leaves the least surface
    // times objects on its two sides: what a ray pays, on average, to look into both.
    constexpr int kBins = 12;
    struct Bin {
        float lo[3] = {kInf, kInf, kInf}, hi[3] = {-kInf, -kInf, -kInf};
        int count = 0;
        void add(const float* l, const float* h) {
            for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], l[k]), hi[k] = std::max(hi[k], h[k]);
        }
    };
    float bestCost = kInf;
    int bestAxis = -1, bestCut = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const float extent = chi[axis] - clo[axis];
        if (!(extent > 0)) continue;
        const float scale = kBins / extent;
        Bin bins[kBins];
        for (const int* p = first; p != last; ++p) {
            const Item& it = items_[size_t(*p)];
            const int b = binOf(centres_[size_t(*p) * 3 + size_t(axis)], clo[axis], scale, kBins);
            bins[b].add(it.lo, it.hi);
            ++bins[b].count;
        }
        float rightCost[kBins] = {};
        Bin right;
        for (int b = kBins - 1; b > 0; --b) {
            right.add(bins[b].lo, bins[b].hi);
            right.count += bins[b].count;
            rightCost[b] = right.count ? area(right.lo, right.hi) * float(right.count) : kInf;
        }
        Bin left;
        for (int b = 0; b + 1 < kBins; ++b) {
            left.add(bins[b].lo, bins[b].hi);
            left.count += bins[b].count;
            if (!left.count || left.count == int(last - first)) continue;
            const float cost = area(left.lo, left.hi) * float(left.count) + rightCost[b + 1];
            if (cost < bestCost) bestCost = cost, bestAxis = axis, bestCut = b;
        }
    }
    if (bestAxis < 0) return nullptr;
    const float scale = kBins / (chi[bestAxis] - clo[bestAxis]);
    int* mid = std::partition(first, last, [&](int p) {
        return binOf(centres_[size_t(p) * 3 + size_t(bestAxis)], clo[bestAxis], scale, kBins) <= bestCut;
    });
    return mid == first || mid == last ? nullptr : mid;
}

float RayTree::walk(const btVector3& from, const btVector3& dir, float reach, float slack, RayLeafVisitor& v) {
    prepare();
    // The origin moved by the slack per side (the boxes count as that much larger), and the
    // inverse direction. Box sides are finite, so no product below is ever 0 times infinity.
    float oLo[3], oHi[3], inv[3];
    for (int k = 0; k < 3; ++k) {
        // As Bullet's own walk: a huge finite inverse along an axis the ray does not move on.
        inv[k] = dir[k] == 0 ? float(BT_LARGE_FLOAT) : 1.0f / dir[k];
        oLo[k] = from[k] + slack;
        oHi[k] = from[k] - slack;
    }
    // Where the ray enters a box (lo, hi), if it does within its reach.
    auto enter = [&](const float* lo, const float* hi, float& t) {
        float t0 = 0, t1 = reach;
        for (int k = 0; k < 3; ++k) {
            const float a = (lo[k] - oLo[k]) * inv[k], b = (hi[k] - oHi[k]) * inv[k];
            t0 = std::max(t0, std::min(a, b));
            t1 = std::min(t1, std::max(a, b));
        }
        t = t0;
        return t0 <= t1;
    };
#if defined(__SSE2__)
    const __m128 sLo[3] = {_mm_setr_ps(oLo[0], oLo[0], oHi[0], oHi[0]), _mm_setr_ps(oLo[1], oLo[1], oHi[1], oHi[1]),
                           _mm_setr_ps(oLo[2], oLo[2], oHi[2], oHi[2])};
    const __m128 sInv[3] = {_mm_set1_ps(inv[0]), _mm_set1_ps(inv[1]), _mm_set1_ps(inv[2])};
#endif
    // Both children of a node at once: where the ray enters each, and which it meets.
    auto enterBoth = [&](const Node& n, float& t0, float& t1, bool& h0, bool& h1) {
#if defined(__SSE2__)
        __m128 tNear = _mm_setzero_ps(), tFar = _mm_set1_ps(reach);
        for (int k = 0; k < 3; ++k) {
            const __m128 t = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(n.box[k]), sLo[k]), sInv[k]); // lo0 lo1 hi0 hi1
            const __m128 swapped = _mm_shuffle_ps(t, t, _MM_SHUFFLE(1, 0, 3, 2));         // hi0 hi1 lo0 lo1
            tNear = _mm_max_ps(tNear, _mm_min_ps(t, swapped));
            tFar = _mm_min_ps(tFar, _mm_max_ps(t, swapped));
        }
        const int met = _mm_movemask_ps(_mm_cmple_ps(tNear, tFar));
        alignas(16) float near[4];
        _mm_store_ps(near, tNear);
        t0 = near[0], t1 = near[1];
        h0 = met & 1, h1 = met & 2;
#else
        float lo[3], hi[3];
        n.get(0, lo, hi);
        h0 = enter(lo, hi, t0);
        n.get(1, lo, hi);
        h1 = enter(lo, hi, t1);
#endif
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
            bool h0, h1;
            enterBoth(n, t0, t1, h0, h1);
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
        if (enter(it.lo, it.hi, t)) reach = v.visit(it.leaf);
    }
    return reach;
}

} // namespace platform
