// HelloLB: the small ad screen. It starts its own ad network session, offers a button that
// loads the in-app ad module, falls back to a display ad when a module fails, and quits while
// the back key is held.
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class HelloLB : public Script {
public:
    static void describe(ScriptType<HelloLB>& t);
    void awake() override;
    void start() override;
    void onGui(Gui& gui) override;
    void update() override;
    void onModuleFailedEvent();

private:
    // Half the screen in whole pixels, taken when the script comes to life.
    float xCentre = 0;
    float yCentre = 0;
};

} // namespace game
