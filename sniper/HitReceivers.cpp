/*
 * Turns a rifle hit into damage on the Status of the target's root, with a push along the bullet's
 * flight, then plays the impact sound and the standard hit; head hits also raise the mission's
 * shared headshot count.
 */
#include "platform/kits/RifleBullet.h"
#include "sniper/HudController.h"
#include "sniper/Hit_Body.h"
#include "sniper/Hit_Head.h"
#include "sniper/Status.h"

namespace game {

namespace {
Vec3 pushOf(const RifleBullet& b) { return b.transform().forward() * static_cast<float>(b.hitForce); }
} // namespace

void Hit_Body::onHit(const RaycastHit& hit, RifleBullet& bullet) {
    if (Status* s = root().getComponent<Status>())
        s->ApplyDamage(bullet.damage, pushOf(bullet), world().random().range(0, 2));
    playImpactSound(hit.point);
    standardHit(hit, bullet);
}

void Hit_Head::describe(ScriptType<Hit_Head>& t) { t.field("headLabl", &Hit_Head::headLabl); }

void Hit_Head::onHit(const RaycastHit& hit, RifleBullet& bullet) {
    Status* s = root().getComponent<Status>();
    // A head that was already dead is not another headshot.
    const bool wasDead = s && s->dead();
    // wasDead is read before this call because the damage may kill, and the killing shot must
    // still count.
    if (s) s->ApplyDamage(3 * bullet.damage, pushOf(bullet), 2);
    playImpactSound(hit.point);
    standardHit(hit, bullet);
    // A living target's head counts on every hit, fatal or not.
    if (!wasDead) ++HudController::TotalHeadShots;
    headLabl->setText("0" + std::to_string(HudController::TotalHeadShots));
}

} // namespace game
