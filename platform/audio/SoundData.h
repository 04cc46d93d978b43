// SoundData: a decoded sound (16-bit PCM, mono or stereo) and the decoders for the files the
// game ships: WAV (our own RIFF reader: 8/16/24/32-bit integer and 32-bit float PCM) and Ogg
// Vorbis (libvorbisfile). SoundCache decodes each path once.
#pragma once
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

// Decoders; each throws LoadError naming the file and what is wrong with it.
SoundData readWav(const std::string& file);
SoundData readWavBytes(const std::vector<uint8_t>& bytes, const std::string& name);
SoundData readOgg(const std::string& file);
// By the file's first bytes ("RIFF" or "OggS").
SoundData readSound(const std::string& file);

class SoundCache {
public:
    explicit SoundCache(std::filesystem::path root = {}) : root_(std::move(root)) {}
    void setRoot(std::filesystem::path root) { root_ = std::move(root); }
    // The decoded sound, or null when it cannot be read (logged once per path).
    std::shared_ptr<const SoundData> get(const std::string& path, Log& log);
    size_t size() const { return sounds_.size(); }

private:
    std::filesystem::path root_;
    std::unordered_map<std::string, std::shared_ptr<const SoundData>> sounds_;
};

} // namespace platform
