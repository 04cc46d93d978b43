// fankui: the feedback panel. Each time its object is shown it stays for 3.5 s, then hides itself.
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class fankui : public Script {
public:
    static constexpr float kShowSeconds = 3.5f;

    static void describe(ScriptType<fankui>& t);
    void onEnable() override;
    void show();
    void close();
};

} // namespace game
