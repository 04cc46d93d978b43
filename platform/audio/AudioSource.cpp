/*
 * The component through which an object plays sounds; it holds settings and state and leaves the
 * voices to the AudioEngine. Starting a sound needs an active, enabled source and an engine, while
 * stopping and pausing need only the engine. Playing and paused are exclusive states that the
 * engine writes back as voices start, pause and end, and the methods here read them to decide what
 * a call does.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioEngine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform {

void AudioSource::describe(ScriptType<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("isPlaying", &AudioSource::playingState)
        .method("Play", &AudioSource::play)
        .method("Stop", &AudioSource::stop)
        .method("Pause", &AudioSource::pause)
        .method("UnPause", &AudioSource::unpause);
}

AudioEngine* AudioSource::engine() {
    AudioEngine* e = world().findService<AudioEngine>();
    // Warns once per source, so a script calling play every frame does not flood the log.
    if (!e && !warnedNoEngine_) {
        warnedNoEngine_ = true;
        world().log().write("AudioSource on \"" + object().name() + "\": no AudioEngine; nothing plays");
    }
    return e;
}

bool AudioSource::canPlay(const char* what) {
    if (!isActiveAndEnabled()) {
        if (!warnedInactive_) {
            warnedInactive_ = true;
            world().log().write(std::string("AudioSource on \"") + object().name() + "\": " + what +
                                " on a disabled or inactive source; nothing plays");
        }
        return false;
    }
    // A true result also means engine() is not null, which is why play and playOneShot use it
    // unchecked.
    return engine() != nullptr;
}

void AudioSource::onEnable() {
    if (playOnAwake && !clip.empty()) play();
}

void AudioSource::onDisable() {
    // Looks the service up directly rather than through engine(), so disabling a source in a world
    // without audio logs nothing.
    if (AudioEngine* e = world().findService<AudioEngine>()) e->stopSource(*this, true);
}

void AudioSource::play() {
    if (!canPlay("play")) return;
    // A paused source resumes where it was. One already playing goes on to startSource, which
    // restarts the clip.
    if (paused_) {
        unpause();
        return;
    }
    engine()->startSource(*this);
}

void AudioSource::stop() {
    // Also ends one-shots and clears a pause, so the next play begins from the start.
    if (AudioEngine* e = engine()) e->stopSource(*this, true);
}

void AudioSource::pause() {
    // Pausing clears playingState, so a second call does nothing, and neither does pausing a
    // source that only has one-shots sounding.
    if (!playingState.value) return;
    if (AudioEngine* e = engine()) e->pauseSource(*this, true);
}

void AudioSource::unpause() {
    if (!paused_) return;
    if (AudioEngine* e = engine()) e->pauseSource(*this, false);
}

void AudioSource::playOneShot(const AudioClipRef& c, float volumeScale) {
    if (!canPlay("playOneShot")) return;
    engine()->startOneShot(*this, c, volumeScale);
}

} // namespace platform
