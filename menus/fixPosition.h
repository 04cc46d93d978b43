// fixPosition: keeps the object at height 0.52 wherever it moves.
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class fixPosition : public Script {
public:
    void update() override;
};

} // namespace game
