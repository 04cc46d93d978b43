// Inside the physics folder only: the tree the ray casts walk. One flat array of nodes, a
// cache line each, in depth-first order (a subtree is one stretch of memory), and beside it, in the same order,
// what a ray needs of each object: its layer, its flags and its collider's shape. A ray through
// a crowd then reads a few neighbouring cache lines instead of chasing a node, a collision
// object and a collider apiece, each allocated on its own.
//
// Objects arriving are kept on a short list beside the tree (every ray looks at each of them)
// until there are enough of them to be worth a rebuild; objects leaving only empty their leaf.
// A leaf that moves out of its box takes a box a margin larger, and the tree's boxes are
// brought up to date in one pass before the next ray; when they have grown much looser than
// they were when built, the tree is built again.
#pragma once
#include <LinearMath/btVector3.h>

#include <cstdint>
#include <vector>

class btCollisionObject;

namespace platform {

class Collider;
class SceneObject;
struct ColliderState;

// What a ray needs of an object in the tree.
struct RayLeaf {
    const btCollisionObject* object = nullptr;
    Collider* collider = nullptr;         // null: nothing a ray can hit
    const ColliderState* state = nullptr; // the collider's
    SceneObject* owner = nullptr;         // the collider's object
    int32_t layer = 0;                    // the collision object's user index
    int32_t flags = 0;                    // and its user index 2
};

// The walk hands each leaf along the ray to `visit`, which says how far the ray still reaches
// (the nearest hit so far): leaves further out are not offered.
struct RayLeafVisitor {
    virtual ~RayLeafVisitor() = default;
    virtual float visit(const RayLeaf& leaf) = 0;
};

class RayTree {
public:
    // A handle for the object, stable until it is removed.
    int insert(const btVector3& lo, const btVector3& hi, const RayLeaf& leaf);
    void remove(int handle);
    // A box inside the leaf's leaves it alone; otherwise the leaf takes the box grown by
    // `margin`.
    void move(int handle, const btVector3& lo, const btVector3& hi, float margin);
    void setLeaf(int handle, const RayLeaf& leaf);
    const RayLeaf& leaf(int handle) const { return items_[size_t(handle)].leaf; }
    void box(int handle, btVector3& lo, btVector3& hi) const;

    size_t size() const { return items_.size() - free_.size(); }
    // Of the built tree (the objects waiting beside it count one level), for tests.
    int depth();

    // Offers every leaf whose box, grown by `slack` on every side, the ray from `from` along
    // the unit direction `dir` meets within `reach`, nearer boxes first.
    // Returns how far the ray reached in the end.
    float walk(const btVector3& from, const btVector3& dir, float reach, float slack, RayLeafVisitor& v);

private:
    // An inner node with the boxes of both its children, in one cache line: a ray tests
    // both children of a node with one read (and, where it can, in one go).
    struct alignas(64) Node {
        float box[3][4];  // per axis: the low sides of children 0 and 1, then their high sides
        int32_t child[2]; // >= 0 an inner node (always after this one); < 0 ~ a leaf's dense index
        int32_t parent;   // -1 the root
        int32_t slot;     // which child of its parent this node is
        void get(int s, float* lo, float* hi) const {
            for (int k = 0; k < 3; ++k) lo[k] = box[k][s], hi[k] = box[k][2 + s];
        }
        void set(int s, const float* lo, const float* hi) {
            for (int k = 0; k < 3; ++k) box[k][s] = lo[k], box[k][2 + s] = hi[k];
        }
    };
    struct Item {
        float lo[3], hi[3];
        RayLeaf leaf;
        int32_t dense = -1; // its place among the built leaves; -1 waiting (or free)
        bool live = false;
    };

    void prepare();
    void rebuild();
    void refit();
    // Builds the items in [first, last) below child `slot` of node `parent`; returns its
    // reference and gives its box.
    int32_t build(int* first, int* last, int parent, int slot, int depth, float* lo, float* hi);
    void mend(int node);
    // Where to cut the items in two, or null to halve them.
    int* split(int* first, int* last, const float* clo, const float* chi);

    std::vector<Item> items_;
    std::vector<int> free_;
    std::vector<Node> nodes_;
    std::vector<RayLeaf> dense_;    // in the tree's leaf order
    std::vector<int> denseNode_;    // and its place: its parent node times two, plus its slot
    std::vector<int> waiting_;      // arrived since the build
    std::vector<int> scratch_;
    std::vector<float> centres_;
    int built_ = 0;                 // leaves in the tree when built
    int emptied_ = 0;               // of them, left since
    int depth_ = 0;
    double builtArea_ = 0;          // the inner boxes' total surface when built
    bool stale_ = false;            // leaf boxes changed since the last refit
    std::vector<int> changed_;      // the parent nodes of those leaves
    size_t changes_ = 0;            // leaf boxes changed since the last full refit
};

} // namespace platform
