// OpenALBackend: real sound through OpenAL Soft. Opens the default device (ALSOFT_DRIVERS
// picks the driver: "null" needs no sound card, "wave" records the mix to a file), or a loopback
// device that mixes only when asked (render()), for exact checks of what is heard. Keeps one
// buffer per sound decoded whole and a fixed pool of sources; distance attenuation is the
// engine's, OpenAL only pans. A streamed sound (music) plays from a small ring of buffers
// queued on its source, decoded ahead and refilled each frame, and between frames by one small
// thread, so that a long frame (a level loading) does not make the music stutter. One OpenAL
// backend per process at a time (it owns the current context).
#pragma once
#include "platform/audio/AudioBackend.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform {

class OpenALBackend : public AudioBackend {
public:
    // A stream holds this many buffers of this many frames each: about 0.75 s ahead at
    // 44.1 kHz, 128 KiB of samples for stereo, whatever the length of the music.
    static constexpr int kStreamBuffers = 4;
    static constexpr int kStreamBufferFrames = 8192;

    // Throws std::runtime_error when no device or context can be opened. `loopbackRate` > 0:
    // a loopback device mixing 16-bit stereo at that rate, which mixes only in render().
    explicit OpenALBackend(int maxVoices = 48, int loopbackRate = 0);
    ~OpenALBackend() override;
    OpenALBackend(const OpenALBackend&) = delete;
    OpenALBackend& operator=(const OpenALBackend&) = delete;

    const char* name() const override { return "openal"; }
    VoiceId start(const Sound& sound, bool loop, const VoiceParams& p) override;
    VoiceId startStream(std::unique_ptr<SoundStream> stream, bool loop, const VoiceParams& p) override;
    void update(VoiceId v, const VoiceParams& p) override;
    void setPaused(VoiceId v, bool paused) override;
    void stop(VoiceId v) override;
    bool playing(VoiceId v) override;
    void setListener(Vec3 position, Vec3 forward, Vec3 up) override;
    // Refills the streams' buffers that have been played, and logs a stream that failed.
    void advance(float unscaledSeconds) override;

    // Loopback only: mixes `frames` stereo frames into `out` (2 × frames samples).
    void render(int16_t* out, int frames);
    // What a streaming voice's stream has done, and the bytes of samples it holds (its
    // buffers and its decode space); nothing for other voices.
    struct StreamState {
        int64_t framesDecoded = 0;
        int loops = 0;
        size_t bytes = 0;
    };
    std::optional<StreamState> streamState(VoiceId v) const;

private:
    struct Stream;
    struct Slot {
        unsigned source = 0;
        VoiceId voice = 0; // 0 = free
        std::unique_ptr<Stream> stream;
    };
    Slot* find(VoiceId v);
    const Slot* find(VoiceId v) const;
    Slot* freeSlot();
    void release(Slot& s);
    unsigned bufferFor(const Sound& s);
    void apply(unsigned source, const VoiceParams& p);
    bool queueNext(Slot& s, unsigned buffer);
    void refill(Slot& s);
    void refillAll();
    void refillBetweenFrames();

    void* device_ = nullptr;
    void* context_ = nullptr;
    void* renderSamples_ = nullptr; // alcRenderSamplesSOFT, loopback only
    std::vector<Slot> slots_;
    std::unordered_map<const Sound*, unsigned> buffers_;
    VoiceId next_ = 1;

    // Everything above is shared with the refill thread: every entry point holds the lock.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::vector<std::string> faults_; // streams that failed, for the frame to log
    std::thread refiller_;
};

} // namespace platform
