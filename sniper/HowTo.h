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
};

} // namespace game
