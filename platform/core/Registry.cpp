/*
 * Answers lookups of component types and their members by name or C++ type. Member searches scan
 * the type's own lists, which received the base's entries at registration, so they do not climb
 * the base chain. A failed lookup gives null.
 */
#include "platform/core/Registry.h"

namespace platform {

template <class E> static const E* findIn(const std::vector<E>& v, std::string_view n) {
    for (auto& e : v)
        if (n == e.name) return &e;
    return nullptr;
}

const FieldInfo* TypeInfo::findField(std::string_view n) const { return findIn(fields, n); }
const ClassValueInfo* TypeInfo::findClassValue(std::string_view n) const { return findIn(classValues, n); }
const MethodInfo* TypeInfo::findMethod(std::string_view n) const { return findIn(methods, n); }
const RoutineInfo* TypeInfo::findRoutine(std::string_view n) const { return findIn(routines, n); }

// A type counts as its own kind, and a null other matches nothing, because the walk ends before
// comparing a null base.
bool TypeInfo::isA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == other) return true;
    return false;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index t) const {
    auto it = byCpp_.find(t);
    return it == byCpp_.end() ? nullptr : it->second;
}

const ClassValueInfo* Registry::findClassValue(std::string_view typeName, std::string_view value) const {
    const TypeInfo* t = find(typeName);
    return t ? t->findClassValue(value) : nullptr;
}

} // namespace platform
