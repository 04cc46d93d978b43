// OpenALBackend: real sound through OpenAL Soft. Opens the default device (ALSOFT_DRIVERS
// picks the driver: "null" needs no sound card, "wave" records the mix to a file). Keeps one
// buffer per decoded sound and a fixed pool of sources; distance attenuation is the engine's,
// OpenAL only pans. One OpenAL backend per process at a time (it owns the current context).
#pragma once
#include "platform/audio/AudioBackend.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

class OpenALBackend : public AudioBackend {
public:
    // Throws std::runtime_error when no device or context can be opened.
    explicit OpenALBackend(int maxVoices = 48);
    ~OpenALBackend() override;
    OpenALBackend(const OpenALBackend&) = delete;
    OpenALBackend& operator=(const OpenALBackend&) = delete;

    const char* name() const override { return "openal"; }
    VoiceId start(const SoundData& sound, bool loop, const VoiceParams& p) override;
    void update(VoiceId v, const VoiceParams& p) override;
    void setPaused(VoiceId v, bool paused) override;
    void stop(VoiceId v) override;
    bool playing(VoiceId v) override;
    void setListener(Vec3 position, Vec3 forward, Vec3 up) override;

private:
    struct Slot {
        unsigned source = 0;
        VoiceId voice = 0; // 0 = free
    };
    Slot* find(VoiceId v);
    unsigned bufferFor(const SoundData& s);
    void apply(unsigned source, const VoiceParams& p);

    void* device_ = nullptr;
    void* context_ = nullptr;
    std::vector<Slot> slots_;
    std::unordered_map<const SoundData*, unsigned> buffers_;
    VoiceId next_ = 1;
};

} // namespace platform
