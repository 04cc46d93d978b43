#include "sniper/MainHudSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/settings/Settings.h"
#include "sniper/NguiMainContorller.h"

namespace game {

void MainHudSound::describe(ScriptType<MainHudSound>& t) {
    t.field("BgSound", &MainHudSound::BgSound);
}

void MainHudSound::start() {
    auto& s = service<Settings>();
    if (s.getInt("MusicStatus") != 1) return;
    auto* src = object().getComponent<AudioSource>();
    if (!src) throw MissingReference("AudioSource on \"" + object().name() + "\"");
    src->clip = BgSound;
    src->loop = true;
    // A missing volume is silence; one the menu's slider could not show is held to 0..1.
    src->volume = s.hasKey("Music") ? NguiMainContorller::storedVolume(world()) : 0.0f;
    src->play();
}

} // namespace game
