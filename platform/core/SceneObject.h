// SceneObject: a named, tagged node of the scene with a transform, children and components.
// Objects belong to their World, which keeps them in scene order and indexes them by name and tag.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Tag.h"
#include "platform/core/Transform.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class SceneObject;

// The children of an object, in the order they were given it. A view of links kept in the
// objects themselves: a walk down the tree reads only the objects, no list of their own.
// Counting and finding by position walk the links.
class Children {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = SceneObject*;
        using difference_type = std::ptrdiff_t;
        using pointer = SceneObject* const*;
        using reference = SceneObject* const&;
        iterator() = default;
        explicit iterator(SceneObject* o) : at_(o) {}
        reference operator*() const { return at_; }
        inline iterator& operator++();
        iterator operator++(int) {
            iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const iterator&) const = default;

    private:
        SceneObject* at_ = nullptr;
    };

    explicit Children(const SceneObject& owner) : owner_(&owner) {}
    inline iterator begin() const;
    iterator end() const { return iterator(); }
    inline size_t size() const;
    bool empty() const { return begin() == end(); }
    SceneObject* front() const { return *begin(); }
    inline SceneObject* back() const;
    SceneObject* operator[](size_t i) const { return *std::next(begin(), static_cast<std::ptrdiff_t>(i)); }

private:
    const SceneObject* owner_;
};

class alignas(64) SceneObject : public Object {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    World& world() const { return transform_.world_; }
    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_.text(); }
    void setTag(const std::string& tag) { setTag(Tag(tag)); }
    void setTag(Tag tag);
    bool compareTag(std::string_view t) const { return tag_.text() == t; }
    // For every-frame checks: one compare against a Tag made once.
    bool compareTag(Tag t) const { return tag_ == t; }

    bool activeSelf() const { return flags().activeSelf; }
    bool activeInHierarchy() const { return flags().activeInHierarchy; }
    void setActive(bool active);

    // Where an object's placement lies in it (see below), for asking the cache for its lines
    // by the object's address alone: the local values in its second line, the world matrix
    // in its third.
    static constexpr size_t kLocalValuesAt = 64, kWorldMatrixAt = 128;
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    Children children() const { return Children(*this); }
    // Re-parents; by default the world placement stays as it was.
    void setParent(SceneObject* parent, bool keepWorldPlacement = true);
    SceneObject* root();
    // A direct or deeper child by name ("a/b" walks a path of names).
    SceneObject* findChild(std::string_view path) const;

    // Components.
    template <class T, class... Args> T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& attach(std::unique_ptr<Component> c);
    template <class T> T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || flags().activeInHierarchy)
            if (auto* t = getComponent<T>()) return t;
        for (auto* ch = firstChild_; ch; ch = ch->nextSibling_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (includeInactive || flags().activeInHierarchy)
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* ch = firstChild_; ch; ch = ch->nextSibling_) ch->getComponentsInChildren<T>(out, includeInactive);
    }
    // By registered type name (or a base type's name).
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Set by the scene loader: the object's id in its scene file ("#id").
    const std::string& fileId() const { return source_ ? source_->fileId : noText(); }
    void setFileId(std::string id) { source().fileId = std::move(id); }
    // Template or scene file the object came from, for messages.
    const std::string& origin() const { return source_ ? source_->origin : noText(); }
    void setOrigin(std::string o) { source().origin = std::move(o); }

    bool keptAcrossLoads() const { return flags().keep; }
    bool destroyPending() const { return flags().destroyPending; }
    uint64_t order() const { return order_; }

private:
    friend class World;
    friend class Transform;
    friend class Children;
    void unlinkFromParent();
    void linkToParent();
    // Where a loaded object came from: read for messages only, so kept apart from the object
    // (which the frame's walks stream through) and only for objects that have it.
    struct Source {
        std::string fileId, origin;
    };
    Source& source() {
        if (!source_) source_ = std::make_unique<Source>();
        return *source_;
    }
    static const std::string& noText() {
        static const std::string none;
        return none;
    }
    // The object's own flags, kept in the transform's first bytes (see Transform::ObjectFlags).
    Transform::ObjectFlags& flags() { return transform_.objectFlags_; }
    const Transform::ObjectFlags& flags() const { return transform_.objectFlags_; }
    // Sets the flags of this subtree and lists the objects whose flag changed.
    void updateActiveInHierarchy(bool parentActive, std::vector<std::pair<SceneObject*, bool>>& changed);

    // Laid out by cache line (the object is aligned to one), for what every frame reads of a
    // level's thousands of limbs. Line 0 holds the links and the placement's flags and
    // version and the object's own flags (active, live): a move's walk down the tree, a version
    // read, a walk up to the root and the question whether an object is active read nothing
    // else of an object. Working out a world placement reads lines 1 and 2 as well
    // (the local values, then the world matrix); the names and the rest come after. The
    // world's storage keeps objects made together side by side (see ObjectSlots).
    SceneObject* firstChild_ = nullptr; // line 0, after Object's 24 bytes
    SceneObject* nextSibling_ = nullptr;
    SceneObject* parent_ = nullptr;
    Transform transform_; // its first 16 bytes end line 0; lines 1 and 2
    uint32_t childCount_ = 0;
    uint64_t order_ = 0;
    // For adding at the end and taking out from the middle; no walk needs them.
    SceneObject* lastChild_ = nullptr;
    SceneObject* prevSibling_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string name_;
    Tag tag_;
    std::unique_ptr<Source> source_;
};
// Five cache lines: a walk that streams through a model's objects brings in every line of each.
static_assert(sizeof(SceneObject) <= 5 * 64);

Children::iterator& Children::iterator::operator++() {
    at_ = at_->nextSibling_;
    return *this;
}
Children::iterator Children::begin() const { return iterator(owner_->firstChild_); }
size_t Children::size() const { return owner_->childCount_; }
SceneObject* Children::back() const { return owner_->lastChild_; }

} // namespace platform
