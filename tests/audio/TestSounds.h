// Writes small sound files for the audio tests: WAVs in any of the sample formats we read,
// and a sine tone.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform::testing {

// How writeWav encodes samples and fills the header; the fields are not checked against each
// other. isFloat needs bits set to 32, because samples then take 4 bytes each while the header's
// block size and byte rate come from bits.
struct WavFormat {
    int channels = 1;
    int rate = 22050;
    int bits = 16;
    bool isFloat = false;
    bool extensible = false;
};

// `samples` interleaved, each -1..1.
inline void writeWav(const std::filesystem::path& file, const WavFormat& f, const std::vector<double>& samples) {
    std::vector<uint8_t> data;
    const int bytes = f.bits / 8;
    for (double s : samples) {
        if (f.isFloat) {
            float v = static_cast<float>(s);
            uint8_t b[4];
            std::memcpy(b, &v, 4);
            data.insert(data.end(), b, b + 4);
        } else if (f.bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128, so -1, 0 and 1 become 1, 128 and
            // 255.
            data.push_back(static_cast<uint8_t>(std::lround(s * 127) + 128));
        } else {
            // The largest positive value at this width: 32767 for 16 bits, so -1 becomes -32767.
            const double scale = std::ldexp(1.0, f.bits - 1) - 1;
            int64_t v = std::llround(s * scale);
            for (int i = 0; i < bytes; ++i) data.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
        }
    }
    std::vector<uint8_t> out;
    auto put = [&](const void* p, size_t n) {
        auto* c = static_cast<const uint8_t*>(p);
        out.insert(out.end(), c, c + n);
    };
    // Copies the number as it lies in memory, so the little-endian order WAV needs comes from a
    // little-endian host.
    auto u32 = [&](uint32_t v) { put(&v, 4); };
    auto u16 = [&](uint16_t v) { put(&v, 2); };
    const uint16_t tag = f.isFloat ? 3 : 1;
    const uint32_t fmtSize = f.extensible ? 40 : 16;
    put("RIFF", 4);
    // Counts all that follows this field. 100 mono 16-bit samples give 4 + 8 + 16 + 8 + 8 + 200 =
    // 244, in a file of 252 bytes.
    u32(static_cast<uint32_t>(4 + 8 + fmtSize + 8 + 8 + data.size() + (data.size() & 1)));
    put("WAVE", 4);
    put("LIST", 4); // a chunk we do not know comes first, as some tools write
    u32(0);
    put("fmt ", 4);
    u32(fmtSize);
    u16(f.extensible ? 0xFFFE : tag);
    u16(static_cast<uint16_t>(f.channels));
    u32(static_cast<uint32_t>(f.rate));
    u32(static_cast<uint32_t>(f.rate * f.channels * bytes));
    u16(static_cast<uint16_t>(f.channels * bytes));
    u16(static_cast<uint16_t>(f.bits));
    if (f.extensible) {
        // Bytes still to come in this chunk: 2 + 4 + 2 + 14.
        u16(22);
        u16(static_cast<uint16_t>(f.bits));
        u32(0);
        // The real sample format goes here, since the main tag only says extensible.
        u16(tag);
        const uint8_t guidRest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        put(guidRest, 14);
    }
    put("data", 4);
    u32(static_cast<uint32_t>(data.size()));
    put(data.data(), data.size());
    // Chunks start on even offsets; the pad byte counts in the RIFF size but not in the data
    // length.
    if (data.size() & 1) out.push_back(0);
    // The temporary stream closes with this statement, so the file can be read once writeWav
    // returns.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                static_cast<std::streamsize>(out.size()));
}

inline std::vector<double> sine(double seconds, int rate, double hz = 440, double amplitude = 0.5) {
    // One channel; a fraction of a sample is cut off.
    std::vector<double> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate);
    return s;
}

// A folder of this process only: CTest runs tests side by side.
inline std::filesystem::path tempDir(const std::string& name) {
    auto d = std::filesystem::temp_directory_path() /
             ("squadsniper_" + name + "_" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(d);
    return d;
}

} // namespace platform::testing
