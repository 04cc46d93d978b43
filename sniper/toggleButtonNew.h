// toggleButtonNew: swaps a pair of buttons and their on/off markers (the music switch).
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class toggleButtonNew : public Script {
public:
    Ref<SceneObject> btn1;
    Ref<SceneObject> btn2;
    Ref<SceneObject> btnOn;
    Ref<SceneObject> btnOff;

    static void describe(ScriptType<toggleButtonNew>& t);

    void clickButton1();
    void clickButton2();
};

} // namespace game
