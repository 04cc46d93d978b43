// The type registry: every component type describes itself once (designer fields, class-wide
// values, operations, routines). Scene loading, delayed calls, messages, button bindings and
// scenario queries all go through this one table.
#pragma once
#include "platform/core/FieldCodec.h"
#include "platform/core/Routine.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

class Gui;

class Component;

// The functions cast to the type the field was registered on without a check, so pass them a
// component of that type or one derived from it. name is kept as a bare pointer and must outlive
// the registry.
struct FieldInfo {
    const char* name;
    std::function<void(Component&, const Json&, LoadContext&)> read;
    std::function<Json(const Component&)> write;
    std::function<void(Component&)> label; // names the Ref members after the field (may be empty)
    // Copies the value from another instance; references into the copied tree are redirected
    // to their copies through `remap`.
    std::function<void(Component& dst, const Component& src, const std::function<Object*(Object*)>& remap)> copy;
};

struct ClassValueInfo {
    const char* name;
    std::function<Json()> get;
    std::function<void(const Json&, LoadContext*)> set;
};

struct MethodInfo {
    const char* name;
    std::function<void(Component&)> call;
};

struct RoutineInfo {
    const char* name;
    std::function<Routine(Component&)> start;
};

// Frame hooks a type overrides; the frame only visits components that have the hook.
enum HookBits : uint8_t { kHookFixedUpdate = 1, kHookUpdate = 2, kHookLateUpdate = 4, kHookGui = 8, kAllHooks = 15 };

// Owned by the Registry through a pointer, so its address stays good as more types are added. The
// lists include the entries inherited at registration.
struct TypeInfo {
    std::string name;
    uint8_t hooks = kAllHooks;
    const TypeInfo* base = nullptr;
    // type_index has no default constructor, so it needs some value until add sets the real type.
    std::type_index cpp = typeid(void);
    std::function<std::unique_ptr<Component>()> create; // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<ClassValueInfo> classValues;
    std::vector<MethodInfo> methods;
    std::vector<RoutineInfo> routines;

    const FieldInfo* findField(std::string_view n) const;
    const ClassValueInfo* findClassValue(std::string_view n) const;
    const MethodInfo* findMethod(std::string_view n) const;
    const RoutineInfo* findRoutine(std::string_view n) const;
    bool isA(const TypeInfo* other) const;
};

namespace detail {
// A hook T does not override is still named as Component's own (&T::update is then a
// void (Component::*)()), which compile time can see.
template <class T> constexpr uint8_t hooksOf() {
    using Base = void (Component::*)();
    // Naming an inherited member through T gives a pointer to member of the class that declares
    // it. A type that overrides only update and lateUpdate gets 2 | 4 = 6, and one that inherits
    // those overrides from its own base gets the same bits.
    uint8_t h = 0;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), Base>) h |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::update), Base>) h |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), Base>) h |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onGui), void (Component::*)(Gui&)>) h |= kHookGui;
    return h;
}

// Catches members that hold no Ref; the overloads for Ref and vectors of Ref are more specialised
// and win when they fit.
template <class M> void labelRefs(M&, const char*) {}
template <class T> void labelRefs(Ref<T>& r, const char* n) { r.setLabel(n); }
template <class T> void labelRefs(std::vector<Ref<T>>& v, const char* n) {
    for (auto& r : v) r.setLabel(n);
}
template <class M> void remapRefs(M&, const std::function<Object*(Object*)>&) {}
template <class T> void remapRefs(Ref<T>& r, const std::function<Object*(Object*)>& remap) {
    // An unset or dead reference stays as it is, and so does one for which remap returns null,
    // which goes on pointing at the original target.
    if (T* p = r.raw()) {
        if (Object* o = remap(p)) {
            const char* l = r.label();
            r = Ref<T>(dynamic_cast<T*>(o));
            r.setLabel(l);
        }
    }
}
template <class T> void remapRefs(std::vector<Ref<T>>& v, const std::function<Object*(Object*)>& remap) {
    for (auto& r : v) remapRefs(r, remap);
}
template <class M> constexpr bool hasRefs = false;
template <class T> constexpr bool hasRefs<Ref<T>> = true;
template <class T> constexpr bool hasRefs<std::vector<Ref<T>>> = true;
} // namespace detail

class Registry;

// Handed to T::describe to fill a TypeInfo; each describing call returns the same object so that
// calls can be chained.
template <class T> class ScriptType {
public:
    ScriptType(TypeInfo& info, Registry& reg) : info_(info), reg_(reg) {}

    template <class B, class M> ScriptType& field(const char* name, M B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        FieldInfo f{name,
                    [member](Component& c, const Json& j, LoadContext& ctx) {
                        auto& m = static_cast<T&>(c).*member;
                        FieldCodec<M>::read(j, m, ctx);
                    },
                    [member](const Component& c) { return FieldCodec<M>::write(static_cast<const T&>(c).*member); },
                    {},
                    [member](Component& dst, const Component& src, const std::function<Object*(Object*)>& remap) {
                        auto& m = static_cast<T&>(dst).*member;
                        // Assignment comes first because it brings over the source's references,
                        // which are then redirected. A Readout ignores assignment from another
                        // Readout, so its state is not copied.
                        m = static_cast<const T&>(src).*member;
                        detail::remapRefs(m, remap);
                    }};
        if constexpr (detail::hasRefs<M>) {
            f.label = [member, name](Component& c) { detail::labelRefs(static_cast<T&>(c).*member, name); };
            // Reading may replace the Ref or the whole vector, so labels are set again after each
            // read. The old reader is copied out before f.read is overwritten by the function that
            // calls it.
            auto read = f.read;
            f.read = [read, member, name](Component& c, const Json& j, LoadContext& ctx) {
                read(c, j, ctx);
                detail::labelRefs(static_cast<T&>(c).*member, name);
            };
        }
        replace(info_.fields, std::move(f));
        return *this;
    }

    // Stores the address, not the value, so the variable must outlive the registry, and get sees
    // later changes to it.
    template <class V> ScriptType& classValue(const char* name, V* value) {
        replace(info_.classValues,
                ClassValueInfo{name, [value] { return FieldCodec<V>::write(*value); },
                               [value](const Json& j, LoadContext* ctx) {
                                   // With a context the value goes through its FieldCodec; without
                                   // one it is converted straight from the JSON.
                                   if (ctx) {
                                       FieldCodec<V>::read(j, *value, *ctx);
                                   } else {
                                       *value = j.get<V>();
                                   }
                               }});
        return *this;
    }

    template <class B> ScriptType& method(const char* name, void (B::*fn)()) {
        static_assert(std::is_base_of_v<B, T>);
        replace(info_.methods, MethodInfo{name, [fn](Component& c) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

    template <class B> ScriptType& routine(const char* name, Routine (B::*fn)()) {
        static_assert(std::is_base_of_v<B, T>);
        replace(info_.routines, RoutineInfo{name, [fn](Component& c) { return (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

    TypeInfo& info() { return info_; }

private:
    // An entry of the same name is overwritten where it stands, so a derived type can redefine an
    // inherited one without moving or doubling it; new names go to the end.
    template <class E> static void replace(std::vector<E>& list, E e) {
        for (auto& x : list)
            if (std::string_view(x.name) == e.name) {
                x = std::move(e);
                return;
            }
        list.push_back(std::move(e));
    }
    TypeInfo& info_;
    Registry& reg_;
};

template <class T>
concept Describable = requires(ScriptType<T>& t) { T::describe(t); };

class Registry {
public:
    // Registers T under `name`. If T has a base registered before, its fields, values and
    // operations are inherited (give it with `Base`).
    template <class T, class Base = void> TypeInfo& add(std::string name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = std::move(name);
        info->cpp = typeid(T);
        info->hooks = detail::hooksOf<T>();
        if constexpr (!std::is_void_v<Base>) {
            // The base must already be registered, otherwise T starts with empty lists and no
            // base. The lists are copies, so anything added to the base later does not reach T.
            const TypeInfo* b = find<Base>();
            if (b) {
                info->base = b;
                info->fields = b->fields;
                info->classValues = b->classValues;
                info->methods = b->methods;
                info->routines = b->routines;
            }
        }
        // create stays empty for types that are abstract or lack a default constructor, so test it
        // before calling.
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info->create = [] { return std::unique_ptr<Component>(new T()); };
        // Runs after the inherited entries are in place, so that describe can override them.
        if constexpr (Describable<T>) {
            ScriptType<T> t(*info, *this);
            T::describe(t);
        }
        TypeInfo& ref = *info;
        // Registering a name or type again points its lookup at the newer entry, while the older
        // one stays in types_ and pointers to it remain valid.
        byName_[ref.name] = &ref;
        byCpp_[ref.cpp] = &ref;
        types_.push_back(std::move(info));
        return ref;
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index t) const;
    template <class T> const TypeInfo* find() const { return find(std::type_index(typeid(T))); }
    // "Class.value" lookups for scenarios and dumps.
    const ClassValueInfo* findClassValue(std::string_view typeName, std::string_view value) const;
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    // The transparent comparison lets find search with a string_view without building a string.
    std::map<std::string, TypeInfo*, std::less<>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byCpp_;
};

} // namespace platform
