// MGE_destroyThisTimed: the object removes itself `destroyTime` seconds after it starts.
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class MGE_destroyThisTimed : public Script {
public:
    float destroyTime = 5;

    static void describe(ScriptType<MGE_destroyThisTimed>& t);
    void start() override;
};

} // namespace game
