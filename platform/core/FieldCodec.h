// How designer field values travel between scene files (JSON) and C++ members.
// Other platform folders specialise FieldCodec for their own value types (textures, clips...).
#pragma once
#include "platform/core/Errors.h"
#include "platform/core/JsonNumbers.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <nlohmann/json.hpp>

#include <string>
#include <type_traits>
#include <vector>

namespace platform {

using Json = nlohmann::json;

class SceneObject;
class Component;
class World;
struct TypeInfo;

// What a codec may ask of the loader while it reads one value.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // "#id" of the file being read; null if unknown. Throws LoadError for a dangling id.
    virtual SceneObject* resolveObject(const std::string& ref) = 0;
    // "#id/Type", or "#id" with `wanted` the component type to take from that object.
    virtual Component* resolveComponent(const std::string& ref, const TypeInfo* wanted) = 0;
    // An asset path relative to the content folder, checked to stay inside it.
    virtual std::string assetPath(const std::string& rel) = 0;
    virtual World& world() = 0;
    // Where we are, for messages: "file.json at /objects/3/components/0/speed".
    virtual std::string where() const = 0;
    // A template a field names ("template:NAME") is read and checked with the file that names
    // it, so a broken template is a load error rather than a missing effect at the first hit.
    virtual void checkTemplate(const std::string& /*name*/) {}
    [[noreturn]] void fail(const std::string& msg) const { throw LoadError(where() + ": " + msg); }
};

template <class V, class Enable = void> struct FieldCodec; // no default: unsupported types fail to compile

template <> struct FieldCodec<bool> {
    static void read(const Json& j, bool& v, LoadContext& c) {
        if (!j.is_boolean()) c.fail("expected true or false");
        v = j.get<bool>();
    }
    static Json write(const bool& v) { return v; }
};

template <class V> struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static void read(const Json& j, V& v, LoadContext& c) {
        if (!j.is_number_integer()) c.fail("expected a whole number");
        if (!intFromJson(j, v))
            c.fail("the whole number " + j.dump() + " is out of range (" + std::to_string(std::numeric_limits<V>::min()) +
                   " to " + std::to_string(std::numeric_limits<V>::max()) + ")");
    }
    static Json write(const V& v) { return v; }
};

template <class V> struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static void read(const Json& j, V& v, LoadContext& c) {
        if (!j.is_number()) c.fail("expected a number");
        if (!realFromJson(j, v)) c.fail("the number " + j.dump() + " is out of range");
    }
    static Json write(const V& v) { return v; }
};

template <> struct FieldCodec<std::string> {
    static void read(const Json& j, std::string& v, LoadContext& c) {
        if (!j.is_string()) c.fail("expected a string");
        v = j.get<std::string>();
    }
    static Json write(const std::string& v) { return v; }
};

namespace detail {
// One float of a designer value: finite and within float range.
inline float readFloat(const Json& j, LoadContext& c, const char* what) {
    float f = 0;
    if (!j.is_number()) c.fail(std::string("expected ") + what);
    if (!realFromJson(j, f)) c.fail("the number " + j.dump() + " is out of range");
    return f;
}
inline void readFloats(const Json& j, float* out, size_t n, LoadContext& c, const char* what) {
    if (!j.is_array() || j.size() != n) c.fail(std::string("expected ") + what);
    for (size_t i = 0; i < n; ++i) out[i] = readFloat(j[i], c, what);
}
} // namespace detail

template <> struct FieldCodec<Vec2> {
    static void read(const Json& j, Vec2& v, LoadContext& c) { detail::readFloats(j, &v.x, 2, c, "[x, y]"); }
    static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
};
template <> struct FieldCodec<Vec3> {
    static void read(const Json& j, Vec3& v, LoadContext& c) { detail::readFloats(j, &v.x, 3, c, "[x, y, z]"); }
    static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <> struct FieldCodec<Vec4> {
    static void read(const Json& j, Vec4& v, LoadContext& c) { detail::readFloats(j, &v.x, 4, c, "[x, y, z, w]"); }
    static Json write(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};
template <> struct FieldCodec<Quat> {
    // Written as Euler degrees [x, y, z].
    static void read(const Json& j, Quat& v, LoadContext& c) {
        Vec3 e;
        detail::readFloats(j, &e.x, 3, c, "Euler degrees [x, y, z]");
        v = eulerToQuat(e);
    }
    static Json write(const Quat& v) {
        Vec3 e = quatToEuler(v);
        return Json::array({e.x, e.y, e.z});
    }
};
template <> struct FieldCodec<Color> {
    // [r, g, b] or [r, g, b, a], each 0..1.
    static void read(const Json& j, Color& v, LoadContext& c) {
        if (!j.is_array() || (j.size() != 3 && j.size() != 4)) c.fail("expected a colour [r, g, b] or [r, g, b, a]");
        float f[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) f[i] = detail::readFloat(j[i], c, "a colour [r, g, b] or [r, g, b, a]");
        v = {f[0], f[1], f[2], f[3]};
    }
    static Json write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};
template <> struct FieldCodec<Rect> {
    static void read(const Json& j, Rect& v, LoadContext& c) {
        detail::readFloats(j, &v.x, 4, c, "a rectangle [x, y, width, height]");
    }
    static Json write(const Rect& v) { return Json::array({v.x, v.y, v.width, v.height}); }
};

template <class V> struct FieldCodec<std::vector<V>> {
    static void read(const Json& j, std::vector<V>& v, LoadContext& c) {
        if (!j.is_array()) c.fail("expected a list");
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<V>::read(j[i], v[i], c);
    }
    static Json write(const std::vector<V>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldCodec<V>::write(e));
        return a;
    }
};

// Object and component references. Declared here, defined in Registry.h (they need TypeInfo).
template <class T> struct FieldCodec<Ref<T>>;

} // namespace platform
