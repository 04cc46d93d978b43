/*
 * Turns WAV and Ogg Vorbis content into interleaved 16-bit samples, in one of two ways.
 * readSound() decodes a whole file into a SoundData; SoundStream::open() reads the headers and
 * leaves the samples to fill(), which drives decode() and rewind() of the stream class chosen.
 * Both ways pick the format by the first four bytes and throw LoadError on input they cannot use.
 * SoundCache::get() sits on top: it reads a new sound's header through a stream, decodes whole
 * only what is not to be streamed, and turns a failure into a null that it remembers.
 */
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
    // Borrowed: the vector must outlive this struct. read() and seek() keep the position between 0
    // and its size, which the subtraction in read() relies on.
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
    static size_t read(void* dst, size_t size, size_t count, void* self) {
        auto* m = static_cast<MemoryStream*>(self);
        if (size == 0) return 0;
        // Only whole items count, as with fread: with 10 bytes left, size 4 and count 5 give 2
        // items, and the position moves by 8.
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

// Bytes 44 AC 00 00 give 172 * 256 + 68 = 44100. The last byte is widened first, because shifting
// it by 24 as an int could overflow.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

// One WAV sample as 16 bits.
int16_t wavSample(const uint8_t* p, size_t bytes, bool floatPcm) {
    if (floatPcm) {
        float f;
        std::memcpy(&f, p, 4);
        // clamp would let a NaN through, and lround has no meaningful result for one. Infinities
        // become silence too.
        if (!std::isfinite(f)) f = 0;
        return static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
    }
    // 8-bit WAV is unsigned around 128: 0 gives -32768, 128 gives 0 and 255 gives 32512.
    if (bytes == 1) return static_cast<int16_t>((p[0] - 128) * 256);
    // The top 16 bits of a little-endian sample.
    return static_cast<int16_t>(le16(p + bytes - 2));
}

} // namespace

// Walks the chunks once, noting the fmt fields and where the data lies, then checks and converts.
// The checks wait until after the walk, so the two chunks may come in either order and others are
// passed over; if one occurs twice, the later one counts. fail() always throws, so the code after
// a check can rely on it.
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
    // Rounds down to whole frames: 1003 bytes of 16-bit stereo make 501 samples, then 250 frames,
    // so 500 samples. The format check has made sure that bytes is at least 1.
    const size_t count = dataSize / bytes / channels * channels;
    s.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        s.samples[i] = wavSample(data + i * bytes, bytes, floatPcm);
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
    // Made only once the open has succeeded, so that each later throw or return clears the
    // decoder.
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
    // Only a hint: the loop below goes by what ov_read delivers, so an unknown total, which is
    // negative, merely means the vector regrows.
    if (total > 0) s.samples.reserve(static_cast<size_t>(total) * static_cast<size_t>(s.channels));
    char buf[16384];
    int section = 0;
    for (;;) {
        // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples. The result is in
        // bytes and may be less than the buffer holds: 4096 bytes add 2048 samples, both channels
        // counted.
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

SoundData readSound(const std::string& file) { return readSoundBytes(readFile(file), file); }

SoundData readSoundBytes(const std::vector<uint8_t>& bytes, const std::string& file) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return readOggBytes(bytes, file);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return readWavBytes(bytes, file);
    throw LoadError(file + ": neither a WAV nor an Ogg Vorbis file");
}

// ---------------------------------------------------------------- streams

namespace {

// Reads a WAV a piece at a time. The constructor walks the chunks as readWavBytes() does, but
// through seeks and small reads, and notes where the samples start and how many there are.
// Afterwards decode() reads straight on from where in_ stands, so nothing but decode() and
// rewind() may move it.
class WavStream final : public SoundStream {
public:
    WavStream(std::unique_ptr<ContentStream> in, const std::string& name) : in_(std::move(in)) {
        name_ = name;
        auto fail = [&](const std::string& what, int64_t offset) {
            throw LoadError(name + " at byte " + std::to_string(offset) + ": " + what);
        };
        const int64_t fileSize = in_->size();
        uint8_t head[40];
        if (!readAt(0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
            fail("not a RIFF/WAVE file", 0);
        uint16_t format = 0, channels = 0;
        uint32_t rate = 0;
        bool haveData = false;
        int64_t pos = 12;
        while (pos + 8 <= fileSize) {
            if (!readAt(pos, head, 8)) fail("cannot read the chunk header", pos);
            int64_t size = le32(head + 4);
            const int64_t body = pos + 8;
            if (std::memcmp(head, "fmt ", 4) == 0) {
                if (size < 16 || body + size > fileSize) fail("short fmt chunk", pos);
                if (!readAt(body, head, static_cast<size_t>(std::min<int64_t>(size, 40)))) fail("short fmt chunk", pos);
                format = le16(head);
                channels = le16(head + 2);
                rate = le32(head + 4);
                bits_ = le16(head + 14);
                if (format == kExtensible) {
                    if (size < 40) fail("short extensible fmt chunk", pos);
                    format = le16(head + 24);
                }
            } else if (std::memcmp(head, "data", 4) == 0) {
                size = std::min(size, fileSize - body); // streaming writers leave it unset
                dataStart_ = body;
                dataSize_ = size;
                haveData = true;
            }
            pos = body + size + (size & 1);
        }
        if (!format) fail("no fmt chunk", 12);
        if (!haveData) fail("no data chunk", 12);
        if (channels < 1 || channels > 2) fail(std::to_string(channels) + " channels (mono or stereo only)", 12);
        if (rate == 0) fail("sample rate 0", 12);
        const bool intPcm = format == kPcm && (bits_ == 8 || bits_ == 16 || bits_ == 24 || bits_ == 32);
        floatPcm_ = format == kFloat && bits_ == 32;
        if (!intPcm && !floatPcm_)
            fail("unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits_) + " bits", 12);
        info_.channels = channels;
        info_.sampleRate = static_cast<int>(rate);
        frameBytes_ = bits_ / 8u * channels;
        // 24-bit stereo has 3 * 2 = 6 bytes a frame, so 1000 data bytes give 166 frames and the
        // last 4 bytes are left out.
        info_.frames = dataSize_ / static_cast<int64_t>(frameBytes_);
        // The walk left in_ somewhere else in the file; the first decode() needs it at the first
        // sample.
        rewind();
    }

protected:
    size_t decode(int16_t* out, size_t frames) override {
        // Stops at the last frame, since chunks after the data would otherwise be heard as
        // samples. The 0 returned from then on tells fill() that the end is reached.
        frames = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(frames), info_.frames - frame_));
        if (frames == 0) return 0;
        bytes_.resize(frames * frameBytes_);
        if (in_->read(bytes_.data(), bytes_.size()) != bytes_.size())
            throw LoadError(name_ + ": cannot read the samples at frame " + std::to_string(frame_));
        const size_t sampleBytes = bits_ / 8u, count = frames * static_cast<size_t>(info_.channels);
        for (size_t i = 0; i < count; ++i) out[i] = wavSample(bytes_.data() + i * sampleBytes, sampleBytes, floatPcm_);
        frame_ += static_cast<int64_t>(frames);
        return frames;
    }
    void rewind() override {
        if (!in_->seek(dataStart_)) throw LoadError(name_ + ": cannot go back to the first sample");
        frame_ = 0;
    }

private:
    bool readAt(int64_t at, uint8_t* dst, size_t n) { return in_->seek(at) && in_->read(dst, n) == n; }

    std::unique_ptr<ContentStream> in_;
    uint16_t bits_ = 16;
    bool floatPcm_ = false;
    size_t frameBytes_ = 2;
    int64_t dataStart_ = 0, dataSize_ = 0, frame_ = 0;
    std::vector<uint8_t> bytes_;
};

// Streams Ogg Vorbis through vorbisfile, which calls back into in_ for its bytes. vf_ holds the
// raw ContentStream pointer, so in_ must outlive it: the destructor's body clears vf_ before the
// members go. Copying is off, because two copies would share one decoder state and both clear it.
class OggStream final : public SoundStream {
public:
    OggStream(std::unique_ptr<ContentStream> in, const std::string& name) : in_(std::move(in)) {
        name_ = name;
        const ov_callbacks io{&OggStream::readCb, &OggStream::seekCb, nullptr, &OggStream::tellCb};
        const int err = ov_open_callbacks(in_.get(), &vf_, nullptr, 0, io);
        if (err != 0) throw LoadError(name + ": not a readable Ogg Vorbis file (error " + std::to_string(err) + ")");
        open_ = true;
        vorbis_info* vi = ov_info(&vf_, -1);
        if (!vi || vi->channels < 1 || vi->channels > 2) {
            // The destructor does not run for a constructor that throws, so the decoder is cleared
            // by hand.
            ov_clear(&vf_);
            throw LoadError(name + ": mono or stereo Ogg Vorbis only");
        }
        info_.channels = vi->channels;
        info_.sampleRate = static_cast<int>(vi->rate);
        const ogg_int64_t total = ov_pcm_total(&vf_, -1);
        info_.frames = total > 0 ? total : 0;
    }
    ~OggStream() override {
        if (open_) ov_clear(&vf_);
    }
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

protected:
    size_t decode(int16_t* out, size_t frames) override {
        const size_t frameBytes = 2u * static_cast<size_t>(info_.channels);
        size_t got = 0;
        while (got < frames) {
            int section = 0;
            // 8192 stereo frames ask for 32768 bytes; the cap keeps far larger requests within
            // ov_read's int length. A call may deliver less, and the loop then asks for the rest.
            const size_t want = std::min<size_t>((frames - got) * frameBytes, 1 << 20);
            const long n = ov_read(&vf_, reinterpret_cast<char*>(out + got * static_cast<size_t>(info_.channels)),
                                   static_cast<int>(want), 0, 2, 1, &section);
            if (n == 0) break;
            if (n == OV_HOLE) continue; // a gap in the stream; go on with what follows
            if (n < 0)
                throw LoadError(name_ + ": damaged Ogg Vorbis data at sample " +
                                std::to_string((framesDecoded() + static_cast<int64_t>(got)) * info_.channels));
            const vorbis_info* vi = ov_info(&vf_, section);
            // A chained Ogg file can change its layout midway, and both frameBytes and the users
            // of info() count on a fixed number of channels.
            if (!vi || vi->channels != info_.channels) throw LoadError(name_ + ": the channel count changes within the file");
            got += static_cast<size_t>(n) / frameBytes;
        }
        return got;
    }
    void rewind() override {
        if (ov_pcm_seek(&vf_, 0) != 0) throw LoadError(name_ + ": cannot go back to the first sample");
    }

private:
    static size_t readCb(void* dst, size_t size, size_t count, void* self) {
        if (size == 0 || count == 0) return 0;
        return static_cast<ContentStream*>(self)->read(dst, size * count) / size;
    }
    static int seekCb(void* self, ogg_int64_t offset, int whence) {
        auto* in = static_cast<ContentStream*>(self);
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? in->tell() : in->size();
        return in->seek(base + offset) ? 0 : -1;
    }
    static long tellCb(void* self) { return static_cast<long>(static_cast<ContentStream*>(self)->tell()); }

    std::unique_ptr<ContentStream> in_;
    OggVorbis_File vf_{};
    bool open_ = false;
};

} // namespace

std::unique_ptr<SoundStream> SoundStream::open(const std::string& file) {
    std::unique_ptr<ContentStream> in = openContentFile(file);
    if (!in) throw LoadError(file + ": cannot open the sound file");
    return open(std::move(in), file);
}

// Looks at the first four bytes and goes back to 0, because both stream classes read their headers
// from the start. A file too short for a signature ends in the last throw.
std::unique_ptr<SoundStream> SoundStream::open(std::unique_ptr<ContentStream> in, const std::string& name) {
    char magic[4] = {};
    const bool got = in->read(magic, 4) == 4;
    if (!in->seek(0)) throw LoadError(name + ": cannot read the sound file");
    if (got && std::memcmp(magic, "OggS", 4) == 0) return std::make_unique<OggStream>(std::move(in), name);
    if (got && std::memcmp(magic, "RIFF", 4) == 0) return std::make_unique<WavStream>(std::move(in), name);
    throw LoadError(name + ": neither a WAV nor an Ogg Vorbis file");
}

// Fills the output across as many loops as it takes; fewer frames come back only at the end of a
// sound that does not loop, or for one with nothing in it. A looping sound of 5 frames asked for
// 12 gives 5, 5 and 2, going back twice, so loops_ grows by 2. An end that falls exactly on the
// last frame asked for is noticed by the next call.
size_t SoundStream::fill(int16_t* out, size_t frames, bool loop) {
    size_t got = 0;
    bool fresh = false; // just went back to the start
    while (got < frames) {
        const size_t n = decode(out + got * static_cast<size_t>(info_.channels), frames - got);
        decoded_ += static_cast<int64_t>(n);
        got += n;
        if (n > 0) {
            fresh = false;
            continue;
        }
        // Without fresh, a looping sound with no frames would rewind forever: a 0 from decode()
        // right after a rewind means there is nothing to play.
        if (!loop || fresh) break; // the end, or a sound with nothing in it
        rewind();
        ++loops_;
        fresh = true;
    }
    return got;
}

SoundInfo readSoundInfo(const std::string& file) { return SoundStream::open(file)->info(); }

// ---------------------------------------------------------------- cache

const Sound* SoundCache::get(const std::string& path, Log& log) {
    // Keyed by the path as given, before root_ is added, so two spellings of one file make two
    // entries. A stored null is a hit as well.
    auto it = sounds_.find(path);
    if (it != sounds_.end()) return it->second.get();
    std::filesystem::path p(path);
    if (p.is_relative() && !root_.empty()) p = root_ / p;
    // On the heap, so the address handed out stays the same while sounds_ grows; OpenALBackend
    // uses it as the key to its buffers.
    auto s = std::make_unique<Sound>();
    s->file = p.string();
    try {
        s->info = readSoundInfo(s->file);
        ++counts_.headers;
        // With decode_ off, or for a sound to be streamed, whole stays null and only the headers
        // have been read.
        if (decode_ && !streams(*s)) {
            s->whole = std::make_shared<const SoundData>(readSound(s->file));
            ++counts_.wholeDecodes;
        }
    } catch (const std::exception& e) {
        log.write(std::string("sound: ") + e.what() + "; playing silence");
        s.reset();
    }
    const Sound* result = s.get();
    sounds_.emplace(path, std::move(s)); // a failure is kept too, so it is reported once
    return result;
}

} // namespace platform
