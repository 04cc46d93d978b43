// AudioEngine: the audio service. Reads and caches sounds by path (effects decoded whole, music
// streamed from its file while it plays, and headless only the headers), starts and tracks every
// voice (sources, one-shots, sounds at a point), and after lateUpdate places the listener on
// the main camera and brings each voice's position and gain up to date. Game time scale does
// not touch audio; setPaused() pauses every sound when the game asks for it.
#pragma once
#include "platform/audio/AudioBackend.h"
#include "platform/audio/SoundData.h"
#include "platform/core/Assets.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace platform {

class AudioSource;

enum class AudioBackendKind { Null, OpenAL };

class AudioEngine : public Service {
public:
    // OpenAL falls back to the null backend (with a log line) when no device opens. Relative
    // sound paths are read from `contentRoot`.
    AudioEngine(World& world, AudioBackendKind kind, std::filesystem::path contentRoot = {});
    AudioEngine(World& world, std::unique_ptr<AudioBackend> backend, std::filesystem::path contentRoot = {});
    ~AudioEngine() override;

    World& world() { return world_; }
    AudioBackend& backend() { return *backend_; }
    void setContentRoot(std::filesystem::path root) { cache_.setRoot(std::move(root)); }

    // The clip as cached (header, and samples when decoded whole), or null (logged once) when
    // it cannot be read.
    const Sound* sound(const AudioClipRef& clip);
    // Clips longer than this stream while they play (SoundCache::kStreamAboveSeconds).
    void setStreamAbove(float seconds) { cache_.setStreamAbove(seconds); }
    // What has been read and decoded so far.
    SoundReadCounts readCounts() const;

    // A sound played once at a point in the world, then gone (a 3D sound with no object).
    void playAtPoint(const AudioClipRef& clip, Vec3 position, float volume = 1);

    // Every sound started so far (null backend only; empty with a real device).
    const std::vector<AudioRecord>& records() const { return backend_->records(); }
    Json recordsJson() const { return toJson(records()); }

    void setPaused(bool paused);
    bool paused() const { return paused_; }
    Vec3 listenerPosition() const { return listener_; }
    size_t voiceCount() const { return voices_.size(); }

    // AudioSource's side.
    void startSource(AudioSource& s);
    void startOneShot(AudioSource& s, const AudioClipRef& clip, float volumeScale);
    void stopSource(AudioSource& s, bool withOneShots);
    void pauseSource(AudioSource& s, bool paused);

    void lateFrame() override;
    void sceneUnloading() override;
    void componentRemoved(Component& c) override;

private:
    struct Voice {
        VoiceId id = 0; // 0: silent (missing clip)
        AudioSource* source = nullptr; // null for a sound at a point
        std::shared_ptr<Liveness> life;
        bool oneShot = false;
        bool loop = false;
        float scale = 1;
        float volume = 1;
        Vec3 position{0};
        bool paused = false; // by the source
    };
    VoiceParams paramsFor(const Voice& v) const;
    void begin(Voice v, const AudioClipRef& clip, AudioRecord::Kind kind);
    void end(size_t index);
    void finish(Voice& v); // stops it and tells its source; the caller takes it off the list

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    SoundCache cache_;
    std::vector<Voice> voices_;
    Vec3 listener_{0};
    bool paused_ = false;
    size_t streamsOpened_ = 0;
    uint64_t voicesCheckedAt_ = UINT64_MAX; // Object::deaths() at the last look at the sources
};

// A sound played once at a point: the clip at `position`, heard with distance.
void playClipAtPoint(World& world, const AudioClipRef& clip, Vec3 position, float volume = 1);

// Registers AudioSource.
void registerAudioTypes(Registry& r);

} // namespace platform
