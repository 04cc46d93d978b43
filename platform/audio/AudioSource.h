// AudioSource: a sound source on a scene object. Its own clip plays with play() (looping or
// not), one-shots layer other clips over it; all follow the object and its volume and mute.
// A muted source keeps playing silently, so unmuting brings the sound back where it is.
// Sources play through the AudioEngine service; the time scale does not pause them.
#pragma once
#include "platform/audio/AudioBackend.h"
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Readout.h"
#include "platform/core/Registry.h"

namespace platform {

class AudioEngine;

class AudioSource : public Component {
public:
    // Designer fields.
    AudioClipRef clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true; // plays `clip` each time the source is enabled
    float spatialBlend = 0;  // 0 = heard the same everywhere, 1 = placed in the world
    float minDistance = 1;   // full volume up to here
    float maxDistance = 500; // no quieter beyond here
    // Query field "isPlaying": the source's own clip is playing (one-shots do not count).
    Readout<bool> playingState;

    static void describe(ScriptType<AudioSource>& t);

    void onEnable() override;
    void onDisable() override;

    // Starts `clip` from its beginning (stopping what it played before); resumes after pause().
    void play();
    // Stops the clip and the source's one-shots.
    void stop();
    void pause();
    void unpause();
    // Plays another clip once over whatever the source plays, at volume × volumeScale.
    void playOneShot(const AudioClipRef& c, float volumeScale = 1);
    bool isPlaying() const { return playingState.value; }
    bool isPaused() const { return paused_; }
    // Volume after mute.
    float effectiveVolume() const { return mute ? 0.0f : volume; }

private:
    friend class AudioEngine;
    AudioEngine* engine();
    bool canPlay(const char* what);
    bool paused_ = false;
    bool warnedNoEngine_ = false;
    bool warnedInactive_ = false;
};

} // namespace platform
