// PatrolWalk: once enabled, walks its object through designer points in order at `speed`:
// over the nav mesh through the object's NavAgent when it has one on a mesh, in straight lines
// otherwise. With `loop` it starts again from the first point; without, it stops at the last.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h" // codecs for object references

#include <vector>

namespace platform {

class NavAgent;

class PatrolWalk : public Component {
public:
    std::vector<Ref<SceneObject>> points; // the route, if given as objects
    std::vector<Vec3> positions;          // or as fixed places (used when `points` is empty)
    float speed = 2.0f;
    bool loop = false;
    float arriveDistance = 0.1f;
    float angularSpeed = 360.0f; // turning toward the way it walks (straight-line walking)

    // Progress; readable by scenario queries.
    int currentPoint = 0;
    bool finished = false;

    static void describe(ScriptType<PatrolWalk>& t);

    int pointCount() const;
    // The place of point i; false when that point's object is gone.
    bool pointAt(int i, Vec3& out) const;

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    NavAgent* walkingAgent() const;
    void advance();
    void walkStraight(Vec3 goal);

    bool drivingAgent_ = false;
    Vec3 sentGoal_{NAN, NAN, NAN};
};

} // namespace platform
