// removeUserProgress: a second after the scene starts, takes the event listener off its own
// widget, so handlers hung on that listener hear no more clicks.
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class removeUserProgress : public Script {
public:
    static void describe(ScriptType<removeUserProgress>& t);

    void start() override;
    void DestroyUserLider();
};

} // namespace game
