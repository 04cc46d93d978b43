// mainMainController: the squad menu's play button (first level "Test") and the swap between
// the menu panel and the options panel, and the way into the sniper missions' menu.
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class mainMainController : public Script {
public:
    Ref<SceneObject> menuPannel;
    Ref<SceneObject> optionPannel;

    static void describe(ScriptType<mainMainController>& t);

    void PlayButton();
    void SniperButton();
    void Loaderr();
    void MoreApps();
    void OptionButton();
    void OptionRev();
};

} // namespace game
