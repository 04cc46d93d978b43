/*
 * Plays a click sound, wired in one of two ways depending on whether the object has a UiButton.
 * With one, start() adds a click listener to that object; without one, onEnable() installs a hook
 * for any click in the Gui and onDisable() removes it. Both go through world().call() by the name
 * "Play", which reads the sound setting at the moment of the click.
 */
#include "platform/kits/ClickSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/gui/Gui.h"
#include "platform/gui/UiButton.h"
#include "platform/gui/UiEventListener.h"
#include "platform/gui/UiLayer.h"
#include "platform/settings/Settings.h"

namespace platform {

void ClickSound::describe(ScriptType<ClickSound>& t) {
    t.field("clip", &ClickSound::clip).field("volume", &ClickSound::volume).method("Play", &ClickSound::Play);
}

AudioSource& ClickSound::source() {
    // Looked up once and then cached. A source already on the object keeps its own settings; only
    // one added here gets those below.
    if (!source_) source_ = object().getComponent<AudioSource>();
    if (!source_) {
        source_ = &object().addComponent<AudioSource>();
        source_->playOnAwake = false;
        source_->spatialBlend = 0;
    }
    return *source_;
}

void ClickSound::start() {
    if (!object().getComponent<UiButton>()) return; // the screen-wide hook is set in onEnable
    auto* listener = object().getComponent<UiEventListener>();
    if (!listener) listener = &object().addComponent<UiEventListener>();
    // The listener may outlive this component, so it holds a Ref and checks it on each click. A
    // disabled component stays silent.
    Ref<ClickSound> self(this);
    // Called inside the widget pass: a failing click must not end that pass.
    listener->addClick([self] {
        if (ClickSound* s = self.raw(); s && s->isActiveAndEnabled()) s->world().call(*s, "Play");
    });
}

void ClickSound::onEnable() {
    everyButton_ = !object().getComponent<UiButton>();
    if (!everyButton_) return;
    Gui* gui = world().findService<Gui>();
    if (!gui) return;
    // The hook captures a bare `this`, so it must be cleared before the component goes away;
    // onDisable() does that.
    gui->widgets().onAnyClick = [this] { world().call(*this, "Play"); };
    installed_ = true;
}

void ClickSound::onDisable() {
    // Without a Gui, or on an object with its own button, nothing was installed and there is
    // nothing to clear.
    if (!installed_) return;
    installed_ = false;
    if (Gui* gui = world().findService<Gui>()) gui->widgets().onAnyClick = nullptr;
}

void ClickSound::Play() {
    auto* settings = world().findService<Settings>();
    // The comparison is exact: a missing Settings service, an unset value or "true" in lower case
    // all give volume 0.
    const bool on = settings && settings->getString("SoundOn", "") == "True";
    source().playOneShot(clip, on ? volume : 0.0f);
}

} // namespace platform
