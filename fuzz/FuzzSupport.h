// What every loader fuzz target shares: the input as text, and the game's type registry.
#pragma once
#include "app/GameTypes.h"
#include "platform/runtime/Engine.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

inline std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// Every platform and game type, as the game registers them.
inline platform::Registry& gameRegistry() {
    static platform::Registry r = [] {
        platform::Registry made;
        platform::registerPlatformTypes(made);
        squad::registerGameTypes(made);
        return made;
    }();
    return r;
}

} // namespace fuzz
