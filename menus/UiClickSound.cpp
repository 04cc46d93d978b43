/*
 * Holds the Gui's any-click callback while enabled and routes each click through the world to
 * Click, which plays the clip.
 */
#include "menus/UiClickSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/gui/Gui.h"
#include "platform/gui/UiLayer.h"
#include "platform/settings/Settings.h"

namespace game {

void UiClickSound::describe(ScriptType<UiClickSound>& t) {
    t.field("clip", &UiClickSound::clip).method("Click", &UiClickSound::Click);
}

void UiClickSound::onEnable() {
    Gui* gui = world().findService<Gui>();
    if (!gui) return;
    // The click runs inside the widget pass: keep a missing source from ending that pass.
    gui->widgets().onAnyClick = [this] { world().call(*this, "Click"); };
    // Without a Gui this line is not reached, so onDisable then leaves the callback alone.
    installed_ = true;
}

void UiClickSound::onDisable() {
    if (!installed_) return;
    installed_ = false;
    // The stored lambda captures this, so it must be dropped here; the Gui is looked up afresh and
    // may be null.
    if (Gui* gui = world().findService<Gui>()) gui->widgets().onAnyClick = nullptr;
}

void UiClickSound::Click() {
    auto* source = object().getComponent<AudioSource>();
    if (!source) throw MissingReference("AudioSource");
    const bool soundOn = service<Settings>().getString("SoundOn", "") == "True";
    source->playOneShot(clip, soundOn ? 1.0f : 0.0f);
}

} // namespace game
