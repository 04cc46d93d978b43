// Sound files (content/sounds): any bytes are a sound or a LoadError, read whole or streamed,
// and a WAV streamed gives exactly the samples of the whole decode. Ogg files are only streamed
// (their first pieces): decoding the music whole would take most of the time on one input.
#include "platform/audio/SoundData.h"
#include "platform/core/Errors.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool wav = size >= 4 && std::memcmp(data, "RIFF", 4) == 0;
    bool wholeRead = false;
    platform::SoundData whole;
    if (wav) {
        try {
            whole = platform::readSoundBytes(std::vector<uint8_t>(data, data + size), "sound");
            wholeRead = true;
        } catch (const platform::LoadError&) {
        }
    }
    try {
        auto s = platform::SoundStream::open(
            std::make_unique<platform::MemoryContentStream>(std::string(reinterpret_cast<const char*>(data), size)), "sound");
        const size_t ch = static_cast<size_t>(s->info().channels);
        std::vector<int16_t> got, part(1000 * ch);
        // The first 32768 frames, then one fill that goes on past the end from the start (it
        // must come back, also for a sound with no samples in it).
        const size_t limit = 1 << 15;
        while (got.size() < limit * ch) {
            const size_t n = s->fill(part.data(), 1000, false);
            if (n == 0) break;
            got.insert(got.end(), part.begin(), part.begin() + static_cast<long>(n * ch));
        }
        (void)s->fill(part.data(), 1000, true);
        if (wholeRead && got.size() < limit * ch &&
            (got.size() != whole.samples.size() || !std::equal(got.begin(), got.end(), whole.samples.begin())))
            std::abort(); // the two WAV readers disagree
    } catch (const platform::LoadError&) {
    }
    return 0;
}
