// Numbers out of a JSON document, checked against the type they go into: a whole number must fit
// (4294967297 is not 1), a float must be finite and within float range (1e39 is not inf).
#pragma once
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace platform {

template <class V> bool intFromJson(const nlohmann::json& j, V& out) {
    static_assert(std::is_integral_v<V> && !std::is_same_v<V, bool>);
    if (j.is_number_unsigned()) {
        const auto u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<V>::max())) return false;
        out = static_cast<V>(u);
        return true;
    }
    if (j.is_number_integer()) {
        const auto s = j.get<int64_t>();
        if constexpr (std::is_unsigned_v<V>) {
            if (s < 0 || static_cast<uint64_t>(s) > static_cast<uint64_t>(std::numeric_limits<V>::max())) return false;
        } else {
            if (s < static_cast<int64_t>(std::numeric_limits<V>::min()) ||
                s > static_cast<int64_t>(std::numeric_limits<V>::max()))
                return false;
        }
        out = static_cast<V>(s);
        return true;
    }
    return false;
}

// Any JSON number that is finite once rounded to V (float or double).
template <class V> bool realFromJson(const nlohmann::json& j, V& out) {
    static_assert(std::is_floating_point_v<V>);
    if (!j.is_number()) return false;
    // Rounded to V first: the shortest text of FLT_MAX reads back a hair above it, and is fine.
    const V v = static_cast<V>(j.get<double>());
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

} // namespace platform
