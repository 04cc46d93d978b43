// EnemyAIController: one of a group of enemies (named "Enemy1", "Enemy2"...) of which one
// chosen at random in each three-second period rises to fire; the others crouch with their
// collider off, so only the one that is up can be hit.
#pragma once
#include "platform/core/Script.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

using namespace platform;

class EnemyAIController : public Script {
public:
    Ref<SceneObject> hitTarget; // what the enemy faces while it is up

    static void describe(ScriptType<EnemyAIController>& t);
    void start() override;
    void update() override;
    void EnemiesBehaviour();
    Routine callBack();

    const std::string& chosenName() const { return emenyName; }

private:
    void choose();
    std::vector<Ref<SceneObject>> enemys;
    int32_t randomEnemy = 0;
    std::string emenyName;
    bool activate = false;
};

} // namespace game
