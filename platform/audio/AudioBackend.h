// AudioBackend: what the AudioEngine asks of a sound device. Voices are started, moved and
// stopped by id; the engine computes every gain (volume, mute, distance) itself, so backends
// only play. Two implementations: OpenAL Soft for real sound and a null backend for headless
// runs that records what was played. Short clips come decoded whole; long ones (music) come as
// a stream that the backend decodes a little ahead of what it plays.
#pragma once
#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Log;
struct Sound;
class SoundStream;

using VoiceId = uint32_t; // 0 = no voice

// One sound that started playing, as tests and the scenario "audio" query see it.
struct AudioRecord {
    enum class Kind { Source, OneShot, Point };
    // The texts are views: into the clip and object while the record is being told to a
    // backend, into the recording backend's own names once it keeps it.
    std::string_view clip; // asset path
    int64_t frame = 0;  // frame it started in
    double time = 0;    // game time it started at, seconds
    Vec3 position{0};
    // Volume it was started at: the source's volume times the one-shot scale, 0 when muted
    // (muted sources still play, silently, so unmuting makes them heard).
    float volume = 1;
    std::string_view object; // the source's object; empty for a sound at a point
    Kind kind = Kind::Source;
    bool loop = false;
    bool missing = false; // the clip could not be read: silence

    Json toJson() const;
};
Json toJson(const std::vector<AudioRecord>& records);

struct VoiceParams {
    float gain = 1;  // final gain, distance included
    float pitch = 1;
    Vec3 position{0};
    bool spatial = false; // placed in the world (panned), else at the listener
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // False for a backend that hears nothing: it is given clip headers only, never samples.
    virtual bool decodes() const { return true; }
    // Starts a voice of a clip decoded whole (or, for a backend that does not decode, of its
    // header alone); 0 when none is free (the sound is dropped).
    virtual VoiceId start(const Sound& sound, bool loop, const VoiceParams& p) = 0;
    // Starts a voice that plays `stream` as it decodes it, looping from its end to its start
    // when `loop`; the backend owns the stream from here.
    virtual VoiceId startStream(std::unique_ptr<SoundStream> stream, bool loop, const VoiceParams& p) = 0;
    virtual void update(VoiceId v, const VoiceParams& p) = 0;
    virtual void setPaused(VoiceId v, bool paused) = 0;
    virtual void stop(VoiceId v) = 0;
    // False once a voice that does not loop has played to its end (or was stopped).
    virtual bool playing(VoiceId v) = 0;
    virtual void setListener(Vec3 position, Vec3 forward, Vec3 up) = 0;
    // Once a frame, with the real (unscaled) frame time: audio does not follow the time scale.
    virtual void advance(float /*unscaledSeconds*/) {}
    // Told of every sound that starts, also silent ones.
    virtual void played(const AudioRecord&) {}
    virtual const std::vector<AudioRecord>& records() const;
    // Where a stream that fails while it plays is reported.
    void setLog(Log* log) { log_ = log; }

protected:
    Log* log_ = nullptr;
};

} // namespace platform
