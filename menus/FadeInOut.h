// FadeInOut: the full-screen fade shown on each soldier switch. Activating the object shows the
// image at 0.8 opacity and fades it out; 1.3 s later the object switches itself off again.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class FadeInOut : public Script {
public:
    TextureRef fadeOutTexture;
    float fadeSpeed = 0.3f;

    FadeInOut() { guiDepth = drawDepth; }
    static void describe(ScriptType<FadeInOut>& t);

    void onEnable() override;
    void onGui(Gui& gui) override;

    void fadeIn() { fadeDir = -1; }
    void fadeOut() { fadeDir = 1; }
    void DisableMe();

private:
    int drawDepth = -1; // drawn above the HUD
    float alpha = 1;
    int fadeDir = 1;
};

} // namespace game
