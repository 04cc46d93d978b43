// Rifle: one of the Gun's rifles, on the object that holds its model. Says how its bullets
// fly and hit, how long it takes to ready the next shot and what it sounds like.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

#include <cstdint>
#include <string>

namespace platform {

class Rifle : public Component {
public:
    std::string displayName = "Rifle";
    int32_t damage = 34;          // per body hit; the head takes more (the game decides)
    int32_t hitForce = 300;       // the push a hit gives, along the bullet's flight
    float fireInterval = 1.2f;    // seconds from one shot to the next: the bolt is worked
    float muzzleSpeed = 320;      // metres per second
    float gravityScale = 1;       // share of the world's gravity the bullet falls with
    float bulletLifetime = 3;     // seconds before a bullet that hit nothing is gone
    TemplateRef bulletTemplate;   // template with a RifleBullet; empty makes a bare bullet
    AudioClipRef shotSound;
    AudioClipRef reloadSound;     // played as the bolt is worked after a shot
    std::string reloadClip;       // clip of the model's ClipPlayer played with it
    float reloadDelay = 0.25f;    // seconds after the shot before the bolt moves
    float swayAmount = 0.8f;      // degrees the scope wanders while zoomed
    float swaySpeed = 0.6f;       // wander cycles per second

    static void describe(ScriptType<Rifle>& t);
};

} // namespace platform
