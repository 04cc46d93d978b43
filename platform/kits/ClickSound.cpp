#include "platform/kits/ClickSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/gui/UiEventListener.h"
#include "platform/settings/Settings.h"

namespace platform {

void ClickSound::describe(ScriptType<ClickSound>& t) {
    t.field("clip", &ClickSound::clip).field("volume", &ClickSound::volume).method("Play", &ClickSound::Play);
}

void ClickSound::start() {
    source_ = object().getComponent<AudioSource>();
    if (!source_) {
        source_ = &object().addComponent<AudioSource>();
        source_->playOnAwake = false;
        source_->spatialBlend = 0;
    }
    auto* listener = object().getComponent<UiEventListener>();
    if (!listener) listener = &object().addComponent<UiEventListener>();
    Ref<ClickSound> self(this);
    listener->addClick([self] {
        if (ClickSound* s = self.raw()) s->world().guarded(s, "Play", [s] { s->Play(); });
    });
}

void ClickSound::Play() {
    if (!source_) throw MissingReference("AudioSource");
    auto* settings = world().findService<Settings>();
    const bool on = settings && settings->getString("SoundOn", "") == "True";
    source_->playOneShot(clip, on ? volume : 0.0f);
}

} // namespace platform
