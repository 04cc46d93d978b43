#include "squad/enemies/IntroAI.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

namespace game {

void IntroAI::describe(ScriptType<IntroAI>& t) {
    t.field("AllDestinations", &IntroAI::AllDestinations)
        .field("navAgent", &IntroAI::navAgent)
        .field("currentDest", &IntroAI::currentDest)
        .field("StaticAnimations", &IntroAI::StaticAnimations)
        .field("runAnim", &IntroAI::runAnim)
        .field("indexOfDestPoints", &IntroAI::indexOfDestPoints)
        .field("getInDestSelection", &IntroAI::getInDestSelection)
        .field("patrolspeed", &IntroAI::patrolspeed)
        .field("delayTime", &IntroAI::delayTime)
        .method("LoadAgain", &IntroAI::LoadAgain)
        .method("SelectNextDest", &IntroAI::SelectNextDest);
}

ClipPlayer& IntroAI::clips() const {
    auto* c = object().getComponent<ClipPlayer>();
    if (!c) throw MissingReference("ClipPlayer");
    return *c;
}

void IntroAI::start() {
    setTimeScale(1);
    getInDestSelection = true;
    indexOfDestPoints = 0;
    if (AllDestinations.empty()) throw MissingReference("AllDestinations[0]");
    currentDest = AllDestinations.front();
}

void IntroAI::LoadAgain() {
    // A scene outside the build list has no index; reload it by name then.
    if (world().sceneIndex() >= 0)
        world().requestLoad(world().sceneIndex());
    else
        world().requestLoad(world().sceneName());
}

void IntroAI::easeTimeScale(float target) {
    // The factor is the frame time, held to 0..1: one long frame lands on the target at most
    // instead of overshooting past it, down to 0 or below, where game time (and so this
    // ease) would stand still for good.
    const float t = std::clamp(deltaTime(), 0.0f, 1.0f);
    const float old = timeScale();
    const float eased = old + (target - old) * t;
    setTimeScale(std::clamp(eased, std::min(old, target), std::max(old, target)));
}

void IntroAI::update() {
    const int i = indexOfDestPoints;
    if (i == kRecoverStep)
        easeTimeScale(1.0f);
    else if (i == kSlowStep)
        easeTimeScale(kSlowScale);

    const Vec3 point = currentDest->transform().position();
    const float d = glm::distance(transform().position(), point);
    if (d < kArrivalDistance && getInDestSelection) {
        getInDestSelection = false;
        // A step without its pause or clip ends the route here.
        const auto step = static_cast<size_t>(i);
        if (i < 0 || step >= delayTime.size()) throw MissingReference("delayTime[" + std::to_string(i) + "]");
        if (step >= StaticAnimations.size()) throw MissingReference("StaticAnimations[" + std::to_string(i) + "]");
        invoke("SelectNextDest", delayTime[step]);
        if (i == kStopStep) navAgent->stop();
        const ClipRef& clip = StaticAnimations[step];
        ClipPlayer& c = clips();
        c.setLayer(clip.name, i + kLayerBase);
        if (i != kStopStep) c.setWrapMode(clip.name, WrapMode::Loop);
        c.play(clip);
    } else if (d > kArrivalDistance) {
        NavAgent& agent = *navAgent;
        agent.resume();
        agent.speed = patrolspeed;
        if (point != sentTo_) {
            agent.setDestination(point);
            sentTo_ = point;
        }
        clips().play(runAnim);
    }
}

void IntroAI::SelectNextDest() {
    const int i = indexOfDestPoints;
    if (i < 0 || static_cast<size_t>(i) >= AllDestinations.size())
        throw MissingReference("AllDestinations[" + std::to_string(i) + "]");
    currentDest = AllDestinations[static_cast<size_t>(i)];
    getInDestSelection = true;
    ++indexOfDestPoints;
}

} // namespace game
