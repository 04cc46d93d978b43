/*
 * Draws the help text and, on F, steps the first bullet camera found to its next preset, keeping
 * the shown preset name in line with the camera's index.
 */
#include "sniper/HowTo.h"

#include "platform/gui/Gui.h"
#include "platform/kits/BulletCamera.h"

namespace game {

void HowTo::describe(ScriptType<HowTo>& t) { t.field("presetname", &HowTo::presetname); }

void HowTo::setPreset(std::string name) {
    presetname = std::move(name);
    text_ = "How to play\n"
            "- Shoot :Left Mouse\n"
            "- Zoom :Right Mouse\n"
            "- Zoom Scale:Scroll Mouse\n"
            "- Keep Breath :Hold Left Shift\n"
            "- Switch Guns :Q\n"
            "- Change Bullet Action :F\n" +
            presetname;
}

void HowTo::onGui(Gui& gui) {
    // The text is built at the first draw, from whatever presetname holds by then.
    if (text_.empty()) setPreset(presetname);
    gui.textArea({20, 20, 300, 170}, text_);
    if (!input().getKeyDown(Key::F)) return;
    BulletCamera* cam = nullptr;
    for (Component* c : world().components())
        if ((cam = dynamic_cast<BulletCamera*>(c))) break;
    // A failed cast leaves cam null, so after a fruitless search it is null here.
    if (!cam) throw MissingReference("bullet camera");
    cam->presetIndex += 1;
    // Index -1 stands for random presets: with three presets F leads from -1 to 0, 1, 2 and back
    // to -1.
    if (cam->presetIndex >= static_cast<int>(cam->presets.size())) {
        cam->presetIndex = -1;
        setPreset("Random Presets");
    } else {
        setPreset("Preset " + std::to_string(cam->presetIndex));
    }
}

} // namespace game
