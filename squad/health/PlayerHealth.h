// The health of Green and Brown: one class-wide value each (1000 full, never clamped, 0 or less
// is down), reset when the level starts, and the threat watch that makes the HUD's switch
// button pulse when the soldier not under control is in danger. The two classes differ only in
// which soldier they serve and which enemy names fire at it.
#pragma once
#include "platform/core/Script.h"

#include <array>
#include <string_view>
#include <vector>

namespace game {

using namespace platform;

// What both health classes share; `Self` supplies the class-wide value and the enemy names.
template <class Self> class PlayerHealth : public Script {
public:
    std::vector<Ref<SceneObject>> closeEnemies;

    void start() override;
    void update() override;
    void CheckToBlink();

private:
    float lastHealth_ = 1000; // for the vibration on a hit
};

class PlayerHealthGreen : public PlayerHealth<PlayerHealthGreen> {
public:
    static inline float myHealth = 1000;
    static constexpr std::array<std::string_view, 2> kEnemyNames = {"Marine_Troop_rifle_Static",
                                                                    "Marine_Troop_rifle_Patrol"};
    static void describe(ScriptType<PlayerHealthGreen>& t);
};

class PlayerHealthBrown : public PlayerHealth<PlayerHealthBrown> {
public:
    static inline float myHealth = 1000;
    static constexpr std::array<std::string_view, 2> kEnemyNames = {"Marine_Troop_rifle_Static_br",
                                                                    "Marine_Troop_rifle_Patrol_br"};
    static void describe(ScriptType<PlayerHealthBrown>& t);
};

} // namespace game
