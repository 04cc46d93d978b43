// Popup_Text: a screen text that rises slowly and is gone 1.5 s after it appears.
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class Popup_Text : public Script {
public:
    void start() override;
    void update() override;

private:
    float life = 1.5f;
    float BirthTime = 0;
};

} // namespace game
