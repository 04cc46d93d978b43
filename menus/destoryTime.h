// destoryTime: the object removes itself `destroyTime` seconds after it starts, or half a
// second after its collider first hits something, whichever comes first.
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class destoryTime : public Script {
public:
    float destroyTime = 5;

    static void describe(ScriptType<destoryTime>& t);
    void start() override;
    void onCollisionEnter(const Contact& c) override;
};

} // namespace game
