// HowTo: the help box for desktop play with the rifle; F cycles the bullet camera's presets.
#pragma once
#include "platform/core/Script.h"

#include <string>

namespace game {

using namespace platform;

class HowTo : public Script {
public:
    static void describe(ScriptType<HowTo>& t);
    void onGui(Gui& gui) override;

    const std::string& presetName() const { return presetname; }

private:
    std::string presetname = "Random Presets";
    std::string text_; // the box's text, made again when the preset changes, not every frame
    void setPreset(std::string name);
};

} // namespace game
