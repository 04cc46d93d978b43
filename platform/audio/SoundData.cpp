#include "platform/audio/SoundData.h"

#include "platform/core/ContentFiles.h"
#include "platform/core/Errors.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

std::vector<uint8_t> readFile(const std::string& file) {
    std::string bytes;
    if (!readContentFile(file, bytes)) throw LoadError(file + ": cannot open the sound file");
    return {bytes.begin(), bytes.end()};
}

// Vorbis reads from memory: the content may not be a file on disk.
struct MemoryStream {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
    static size_t read(void* dst, size_t size, size_t count, void* self) {
        auto* m = static_cast<MemoryStream*>(self);
        if (size == 0) return 0;
        const size_t n = std::min(count, (m->bytes->size() - m->at) / size);
        std::memcpy(dst, m->bytes->data() + m->at, n * size);
        m->at += n * size;
        return n;
    }
    static int seek(void* self, ogg_int64_t offset, int whence) {
        auto* m = static_cast<MemoryStream*>(self);
        const auto size = static_cast<ogg_int64_t>(m->bytes->size());
        ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->at) : size;
        ogg_int64_t to = base + offset;
        if (to < 0 || to > size) return -1;
        m->at = static_cast<size_t>(to);
        return 0;
    }
    static long tell(void* self) { return static_cast<long>(static_cast<MemoryStream*>(self)->at); }
};

uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

} // namespace

SoundData readWavBytes(const std::vector<uint8_t>& b, const std::string& name) {
    auto fail = [&](const std::string& what, size_t offset) -> void {
        throw LoadError(name + " at byte " + std::to_string(offset) + ": " + what);
    };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        fail("not a RIFF/WAVE file", 0);

    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint8_t* ck = b.data() + pos;
        size_t size = le32(ck + 4);
        size_t body = pos + 8;
        if (std::memcmp(ck, "fmt ", 4) == 0) {
            if (size < 16 || body + size > b.size()) fail("short fmt chunk", pos);
            format = le16(b.data() + body);
            channels = le16(b.data() + body + 2);
            rate = le32(b.data() + body + 4);
            bits = le16(b.data() + body + 14);
            if (format == kExtensible) {
                if (size < 40) fail("short extensible fmt chunk", pos);
                format = le16(b.data() + body + 24); // the sub-format GUID starts with the format tag
            }
        } else if (std::memcmp(ck, "data", 4) == 0) {
            // Writers that stream often leave the size unset; take what is there.
            size = std::min(size, b.size() - body);
            data = b.data() + body;
            dataSize = size;
        }
        pos = body + size + (size & 1); // chunks are padded to even sizes
    }
    if (!format) fail("no fmt chunk", 12);
    if (!data) fail("no data chunk", 12);
    if (channels < 1 || channels > 2) fail(std::to_string(channels) + " channels (mono or stereo only)", 12);
    if (rate == 0) fail("sample rate 0", 12);
    const bool intPcm = format == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floatPcm = format == kFloat && bits == 32;
    if (!intPcm && !floatPcm)
        fail("unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits", 12);

    SoundData s;
    s.channels = channels;
    s.sampleRate = static_cast<int>(rate);
    const size_t bytes = bits / 8;
    const size_t count = dataSize / bytes / channels * channels;
    s.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + i * bytes;
        int16_t v = 0;
        if (floatPcm) {
            float f;
            std::memcpy(&f, p, 4);
            if (!std::isfinite(f)) f = 0;
            v = static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
        } else if (bits == 8) {
            v = static_cast<int16_t>((p[0] - 128) * 256);
        } else {
            // The top 16 bits of a little-endian sample.
            v = static_cast<int16_t>(le16(p + bytes - 2));
        }
        s.samples[i] = v;
    }
    return s;
}

SoundData readWav(const std::string& file) { return readWavBytes(readFile(file), file); }

static SoundData readOggBytes(const std::vector<uint8_t>& bytes, const std::string& file) {
    OggVorbis_File vf;
    MemoryStream stream{&bytes};
    const ov_callbacks io{&MemoryStream::read, &MemoryStream::seek, nullptr, &MemoryStream::tell};
    int err = ov_open_callbacks(&stream, &vf, nullptr, 0, io);
    if (err != 0) throw LoadError(file + ": not a readable Ogg Vorbis file (error " + std::to_string(err) + ")");
    struct Closer {
        OggVorbis_File* f;
        ~Closer() { ov_clear(f); }
    } closer{&vf};
    vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->channels > 2)
        throw LoadError(file + ": mono or stereo Ogg Vorbis only");
    SoundData s;
    s.channels = info->channels;
    s.sampleRate = static_cast<int>(info->rate);
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (total > 0) s.samples.reserve(static_cast<size_t>(total) * static_cast<size_t>(s.channels));
    char buf[16384];
    int section = 0;
    for (;;) {
        long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
        if (n == 0) break;
        if (n < 0) {
            if (n == OV_HOLE) continue; // a gap in the stream; go on with what follows
            throw LoadError(file + ": damaged Ogg Vorbis data at sample " + std::to_string(s.samples.size()));
        }
        size_t old = s.samples.size();
        s.samples.resize(old + static_cast<size_t>(n) / 2);
        std::memcpy(s.samples.data() + old, buf, static_cast<size_t>(n) / 2 * 2);
    }
    return s;
}

SoundData readOgg(const std::string& file) { return readOggBytes(readFile(file), file); }

SoundData readSound(const std::string& file) {
    const std::vector<uint8_t> bytes = readFile(file);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return readOggBytes(bytes, file);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return readWavBytes(bytes, file);
    throw LoadError(file + ": neither a WAV nor an Ogg Vorbis file");
}

std::shared_ptr<const SoundData> SoundCache::get(const std::string& path, Log& log) {
    auto it = sounds_.find(path);
    if (it != sounds_.end()) return it->second;
    std::shared_ptr<const SoundData> s;
    std::filesystem::path p(path);
    if (p.is_relative() && !root_.empty()) p = root_ / p;
    try {
        s = std::make_shared<const SoundData>(readSound(p.string()));
    } catch (const std::exception& e) {
        log.write(std::string("sound: ") + e.what() + "; playing silence");
    }
    sounds_.emplace(path, s); // a failure is kept too, so it is reported once
    return s;
}

} // namespace platform
