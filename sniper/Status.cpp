#include "sniper/Status.h"

#include "platform/audio/AudioSource.h"
#include "platform/kits/Ragdoll.h"

#include <charconv>

namespace game {

void Status::describe(ScriptType<Status>& t) {
    t.field("deadbody", &Status::deadbody)
        .field("hitsound", &Status::hitsound)
        .field("hp", &Status::hp)
        .field("bodyLabl", &Status::bodyLabl)
        .field("bodyShot", &Status::bodyShot)
        .field("EnemyBody", &Status::EnemyBody)
        .field("lastPush", &Status::lastPush)
        .method("Destroy_Delay", &Status::Destroy_Delay);
}

namespace {
// hp as a fraction of 100, in the shortest decimal form: 66 -> "0.66", -2 -> "-0.02".
std::string hundredths(int32_t hp) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(hp) / 100.0);
    return std::string(buf, r.ptr);
}
} // namespace

void Status::setUpright() {
    Transform& t = transform();
    const Vec3 p = t.position();
    t.setPosition({p.x, 0.26f, p.z});
    t.setEulerAngles({0, t.eulerAngles().y, 0});
}

void Status::ApplyDamage(int32_t damage, Vec3 velosity, int32_t deadIndex) {
    if (hp < 1) return; // the dead take no more hits
    hp -= damage;
    log("2 hit:" + hundredths(hp));
    if (hitsound.empty()) throw MissingReference("hitsound");
    AudioSource* audio = object().getComponent<AudioSource>();
    if (!audio) throw MissingReference("AudioSource");
    audio->clip = hitsound.front();
    audio->play();
    // The target stops its scripted run and its fire for good.
    if (Component* run = object().getComponent("EnemyRun_Script1")) {
        run->setEnabled(false);
        world().destroy(*run);
    }
    ++bodyShot;
    bodyLabl->setText("0" + std::to_string(bodyShot));
    // A target that lives on shows the injured pose; only one that is dead falls.
    if (hp >= 1) {
        EnemyBody->setBool("injured", true);
        setUpright();
    } else {
        setUpright();
        EnemyBody->setBool("die", true);
    }
    lastPush = velosity;
    if (hp <= 0) {
        setUpright();
        EnemyBody->setBool("die", true);
        Dead(deadIndex);
    }
}

void Status::Dead(int32_t index) {
    if (index >= 0 && !deadbody.empty() && index < static_cast<int32_t>(deadbody.size())) invoke("Destroy_Delay", 5);
    // With a ragdoll the body falls the way the bullet pushed it: from the head for a
    // headshot, from the chest otherwise.
    if (auto* doll = object().getComponent<Ragdoll>())
        doll->replace(lastPush, transform().position() + Vec3(0, index == 2 ? 1.65f : 1.2f, 0));
}

void Status::Destroy_Delay() { destroy(object()); }

} // namespace game
