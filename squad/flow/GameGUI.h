// GameGUI: a plain squad HUD (a crosshair and a "Switch" text button) for levels that do without
// the full one. Hands control to Green at start and swaps soldiers on each press, like the
// full HUD does.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class GameGUI : public Script {
public:
    TextureRef crossHair;
    Ref<SceneObject> greenControl;
    Ref<SceneObject> brownControl;
    Ref<SceneObject> parentOfGreenSoldier;
    Ref<SceneObject> parentOfBrownSoldier;
    Ref<SceneObject> fader;

    static void describe(ScriptType<GameGUI>& t);

    void start() override;
    void onGui(Gui& gui) override;

private:
    SceneObject& soldier(const char* name) const;
};

} // namespace game
