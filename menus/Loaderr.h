// Loaderr: starts the host's busy spinner for a button that loads a scene through the level data.
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class Loaderr : public Script {
public:
    static void describe(ScriptType<Loaderr>& t);
    void Load();
};

} // namespace game
