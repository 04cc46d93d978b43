// SoundData: a decoded sound (16-bit PCM, mono or stereo) and the decoders for the files the
// game ships: WAV (our own RIFF reader: 8/16/24/32-bit integer and 32-bit float PCM) and Ogg
// Vorbis (libvorbisfile), whole or piece by piece (SoundStream). SoundCache keeps each path's
// header, and the samples of the short ones when something will hear them.
#pragma once
#include "platform/core/ContentFiles.h"
#include "platform/core/Log.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

struct SoundData {
    int channels = 1;
    int sampleRate = 44100;
    std::vector<int16_t> samples; // interleaved

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    float length() const { return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0; }
};

// What a sound file's header says.
struct SoundInfo {
    int channels = 1;
    int sampleRate = 44100;
    int64_t frames = 0;
    float length() const { return sampleRate > 0 ? static_cast<float>(frames) / static_cast<float>(sampleRate) : 0; }
};

// A sound decoded piece by piece from its open file: only the header is read when it opens,
// and each fill() decodes just what it returns. Music plays from one of these.
class SoundStream {
public:
    virtual ~SoundStream() = default;
    // Opens `file` through the content files and reads its header (WAV or Ogg Vorbis, by its
    // first bytes). Throws LoadError naming the file and what is wrong with it.
    static std::unique_ptr<SoundStream> open(const std::string& file);
    static std::unique_ptr<SoundStream> open(std::unique_ptr<ContentStream> in, const std::string& name);

    const SoundInfo& info() const { return info_; }
    const std::string& name() const { return name_; }
    // Decodes up to `frames` frames (interleaved samples) into `out` and returns how many; fewer
    // only at the end of the sound. With `loop` the end goes on from the first sample in the
    // same call, so fewer only when the sound holds no samples at all. Throws LoadError on
    // damaged data; a gap in an Ogg stream is skipped, as the whole decode does.
    size_t fill(int16_t* out, size_t frames, bool loop);
    // Frames decoded so far, and how often the end went on from the start.
    int64_t framesDecoded() const { return decoded_; }
    int loops() const { return loops_; }

protected:
    // Up to `frames` frames; 0 at the end.
    virtual size_t decode(int16_t* out, size_t frames) = 0;
    // Back to the first sample.
    virtual void rewind() = 0;

    SoundInfo info_;
    std::string name_;

private:
    int64_t decoded_ = 0;
    int loops_ = 0;
};

// The header alone (no samples decoded). Throws LoadError.
SoundInfo readSoundInfo(const std::string& file);

// Decoders; each throws LoadError naming the file and what is wrong with it.
SoundData readWav(const std::string& file);
SoundData readWavBytes(const std::vector<uint8_t>& bytes, const std::string& name);
SoundData readOgg(const std::string& file);
// By the file's first bytes ("RIFF" or "OggS").
SoundData readSound(const std::string& file);
SoundData readSoundBytes(const std::vector<uint8_t>& bytes, const std::string& name);

// A clip as the audio engine keeps it: its header, and its samples when it is decoded whole.
struct Sound {
    std::string file; // where it is read from (and streamed from when `whole` is null)
    SoundInfo info;
    std::shared_ptr<const SoundData> whole;
};

// What the cache has read, for tests and benchmarks.
struct SoundReadCounts {
    size_t headers = 0;      // headers read (every clip gets one)
    size_t wholeDecodes = 0; // clips decoded whole
    size_t streamsOpened = 0; // streams opened to play (by the audio engine)
};

class SoundCache {
public:
    // Clips longer than this (by their header) stream from their file while they play: the
    // music. Shorter ones, the effects, are decoded whole the first time they play.
    static constexpr float kStreamAboveSeconds = 8.0f;

    explicit SoundCache(std::filesystem::path root = {}) : root_(std::move(root)) {}
    void setRoot(std::filesystem::path root) { root_ = std::move(root); }
    // False: nothing hears the sounds (headless), so only headers are read, never samples.
    void setDecode(bool decode) { decode_ = decode; }
    void setStreamAbove(float seconds) { streamAbove_ = seconds; }
    float streamAbove() const { return streamAbove_; }

    // The clip, or null when it cannot be read (logged once per path). Entries live as long as
    // the cache.
    const Sound* get(const std::string& path, Log& log);
    // Would this clip be streamed rather than decoded whole?
    bool streams(const Sound& s) const { return s.info.length() > streamAbove_; }
    size_t size() const { return sounds_.size(); }
    const SoundReadCounts& counts() const { return counts_; }

private:
    std::filesystem::path root_;
    bool decode_ = true;
    float streamAbove_ = kStreamAboveSeconds;
    std::unordered_map<std::string, std::unique_ptr<const Sound>> sounds_;
    SoundReadCounts counts_;
};

} // namespace platform
