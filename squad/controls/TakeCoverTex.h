// TakeCoverTex: floats a cover hint image over a cover point once its object comes near it,
// and shows a pointer object while the player stands by a cover drum.
#pragma once
#include "platform/core/Script.h"
#include "platform/gui/ScreenImage.h"

namespace game {

using namespace platform;

class TakeCoverTex : public Script {
public:
    static constexpr float kHintRange = 10.0f;
    static constexpr float kPointerRange = 7.0f;
    static constexpr float kHintLift = 2.5f;

    Ref<SceneObject> target;
    Ref<ScreenImage> popUp;
    Vec3 wantedPos{0};
    Ref<SceneObject> turnPointerOn;
    Ref<SceneObject> player;
    Ref<SceneObject> oneDrum;

    static void describe(ScriptType<TakeCoverTex>& t);

    void update() override;
};

} // namespace game
