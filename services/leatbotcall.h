// leatbotcall: the silent ad network client. It starts its own session and, whenever an ad
// module fails to load, brings up a display ad of its own section instead.
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class leatbotcall : public Script {
public:
    static void describe(ScriptType<leatbotcall>& t);
    void start() override;
    void onModuleFailedEvent();
    void loadDisplayAd();
};

} // namespace game
