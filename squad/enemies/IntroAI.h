// IntroAI: the walker of the intro scene. It walks a fixed route of points over the nav mesh,
// waits at each for its set time playing that step's clip, and slows the whole game down at
// the fourth step and speeds it up again at the fifth.
#pragma once
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Script.h"
#include "platform/nav/NavAgent.h"

#include <vector>

namespace game {

using namespace platform;

class IntroAI : public Script {
public:
    std::vector<Ref<SceneObject>> AllDestinations;
    Ref<NavAgent> navAgent;
    Ref<SceneObject> currentDest;
    std::vector<ClipRef> StaticAnimations; // the clip of each step
    ClipRef runAnim;
    int indexOfDestPoints = 0; // route choices made so far
    bool getInDestSelection = true;
    float patrolspeed = 5;
    std::vector<float> delayTime; // the pause of each step, in seconds

    static constexpr float kArrivalDistance = 1.0f;
    static constexpr float kSlowScale = 0.2f;
    static constexpr int kSlowStep = 4;    // time eases toward kSlowScale while the counter is here
    static constexpr int kRecoverStep = 5; // and back toward 1 from here on
    static constexpr int kStopStep = 2;    // the agent stops and the clip plays once
    static constexpr int kLayerBase = 50;

    static void describe(ScriptType<IntroAI>& t);

    void start() override;
    void update() override;

    void LoadAgain();
    void SelectNextDest();

private:
    ClipPlayer& clips() const;
    void easeTimeScale(float target);

    // Where the agent was last sent, so an unchanged point does not replan every frame.
    Vec3 sentTo_{NAN, NAN, NAN};
};

} // namespace game
