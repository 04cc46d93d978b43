// NullAudioBackend: plays nothing, keeps time for every voice (so one-shots end when their
// clip would, by the length in its header) and records each sound that starts, for tests and
// scenario queries. It decodes nothing.
#pragma once
#include "platform/audio/AudioBackend.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class NullAudioBackend : public AudioBackend {
public:
    NullAudioBackend();
    const char* name() const override { return "null"; }
    bool decodes() const override { return false; }
    VoiceId start(const Sound& sound, bool loop, const VoiceParams& p) override;
    VoiceId startStream(std::unique_ptr<SoundStream> stream, bool loop, const VoiceParams& p) override;
    void update(VoiceId v, const VoiceParams& p) override;
    void setPaused(VoiceId v, bool paused) override;
    void stop(VoiceId v) override;
    bool playing(VoiceId v) override;
    void setListener(Vec3 position, Vec3 forward, Vec3 up) override;
    void advance(float unscaledSeconds) override;
    void played(const AudioRecord& r) override;
    const std::vector<AudioRecord>& records() const override { return records_; }
    void clearRecords() { records_.clear(); }
    // Keep at most about this many records (the oldest go first, a quarter at a time), so a
    // headless run of any length holds a bounded record. 0 = unlimited.
    void setRecordCapacity(size_t n);
    static constexpr size_t kDefaultRecordCapacity = 4096;

    // What a voice is doing now, for tests; null when it is gone.
    const VoiceParams* voice(VoiceId v) const;
    Vec3 listenerPosition() const { return listener_; }

private:
    struct Voice {
        VoiceId id;
        float length;
        float cursor = 0;
        bool loop;
        bool paused = false;
        bool fresh = true; // started this frame: its first frame does not count
        VoiceParams params;
        bool gone = false; // stopped; taken out at the next clean-up
    };
    VoiceId add(float length, bool loop, const VoiceParams& p);
    Voice* find(VoiceId v);
    const Voice* find(VoiceId v) const;

    // In increasing id order (ids only grow and voices are only appended), so a voice is
    // found by binary search; a stopped one is marked and the list is cleaned up once half of
    // it is gone. A crowd firing keeps thousands of voices going, and every one of them is
    // asked about and updated each frame.
    std::vector<Voice> voices_;
    size_t gone_ = 0;
    std::vector<AudioRecord> records_;
    size_t capacity_ = kDefaultRecordCapacity;
    // Every clip path and object name a record has named, once: the records view them, so
    // keeping one copies no text (a firing crowd starts a sound in nearly every frame).
    std::set<std::string, std::less<>> names_;
    std::string_view keep(std::string_view name);
    VoiceId next_ = 1;
    Vec3 listener_{0};
};

} // namespace platform
