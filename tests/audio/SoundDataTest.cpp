#include "TestSounds.h"

#include "platform/audio/SoundData.h"
#include "platform/core/Errors.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <cstdlib>

using namespace platform;
using namespace platform::testing;

namespace {

// Encodes mono samples (-1..1) as an Ogg Vorbis file.
void writeOgg(const std::filesystem::path& file, int rate, const std::vector<double>& samples) {
    std::ofstream out(file, std::ios::binary);
    vorbis_info vi;
    vorbis_info_init(&vi);
    ASSERT_EQ(vorbis_encode_init_vbr(&vi, 1, rate, 0.4f), 0);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet h, hc, hk;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hk);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hk);
    ogg_page og;
    auto writePage = [&] {
        out.write(reinterpret_cast<const char*>(og.header), og.header_len);
        out.write(reinterpret_cast<const char*>(og.body), og.body_len);
    };
    while (ogg_stream_flush(&os, &og)) writePage();
    const size_t chunk = 1024;
    for (size_t pos = 0;; pos += chunk) {
        size_t n = pos < samples.size() ? std::min(chunk, samples.size() - pos) : 0;
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0); // end of stream
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) buf[0][i] = static_cast<float>(samples[pos + i]);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) writePage();
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&os, &og)) writePage();
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
}

double rms(const SoundData& s) {
    double sum = 0;
    for (int16_t v : s.samples) sum += static_cast<double>(v) * v;
    return s.samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.samples.size())) / 32768.0;
}

} // namespace

TEST(SoundData, WavSampleFormatsDecodeToTheSame16BitValues) {
    auto dir = tempDir("wav_formats");
    const std::vector<double> samples = {0.0, 0.5, -0.5, 0.25, -1.0, 1.0};
    struct Case {
        const char* name;
        WavFormat f;
        int tolerance; // 8-bit keeps only the top bits
    } cases[] = {
        {"pcm8", {1, 8000, 8}, 256},        {"pcm16", {1, 8000, 16}, 1},
        {"pcm24", {1, 8000, 24}, 1},        {"pcm32", {1, 8000, 32}, 1},
        {"float32", {1, 8000, 32, true}, 1}, {"extensible16", {2, 8000, 16, false, true}, 1},
    };
    for (const auto& c : cases) {
        auto file = dir / (std::string(c.name) + ".wav");
        writeWav(file, c.f, samples);
        SoundData s = readWav(file.string());
        EXPECT_EQ(s.channels, c.f.channels) << c.name;
        EXPECT_EQ(s.sampleRate, 8000) << c.name;
        ASSERT_EQ(s.samples.size(), samples.size()) << c.name;
        for (size_t i = 0; i < samples.size(); ++i)
            EXPECT_NEAR(s.samples[i], samples[i] * 32767, c.tolerance + 1) << c.name << " sample " << i;
    }
    // Stereo frames: 6 samples are 3 frames.
    SoundData st = readWav((dir / "extensible16.wav").string());
    EXPECT_EQ(st.frames(), 3u);
    EXPECT_FLOAT_EQ(st.length(), 3.0f / 8000);
}

TEST(SoundData, BadFilesNameTheFileAndTheFault) {
    auto dir = tempDir("wav_bad");
    std::ofstream(dir / "text.wav") << "this is not audio";
    writeWav(dir / "six.wav", {6, 8000, 16}, std::vector<double>(12, 0.0));
    writeWav(dir / "pcm12.wav", {1, 8000, 12}, std::vector<double>(4, 0.0));
    std::vector<uint8_t> noData = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    struct Case {
        std::string file, message;
    } cases[] = {
        {"text.wav", "neither a WAV nor an Ogg Vorbis file"},
        {"six.wav", "6 channels"},
        {"pcm12.wav", "unsupported sample format"},
        {"none.wav", "cannot open"},
    };
    for (const auto& c : cases) {
        try {
            readSound((dir / c.file).string());
            ADD_FAILURE() << c.file;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(readWavBytes(noData, "empty.wav"), LoadError);
}

TEST(SoundData, OggVorbisDecodes) {
    auto dir = tempDir("ogg");
    writeOgg(dir / "tone.ogg", 22050, sine(0.5, 22050));
    SoundData s = readSound((dir / "tone.ogg").string());
    EXPECT_EQ(s.channels, 1);
    EXPECT_EQ(s.sampleRate, 22050);
    EXPECT_NEAR(s.length(), 0.5f, 0.01f);
    EXPECT_NEAR(rms(s), 0.5 / std::sqrt(2.0), 0.05); // a sine of amplitude 0.5

    std::ofstream(dir / "cut.ogg") << "OggS and then nothing useful";
    EXPECT_THROW(readSound((dir / "cut.ogg").string()), LoadError);
}

TEST(SoundData, CacheDecodesOncePerPathAndReportsFailuresOnce) {
    auto dir = tempDir("cache");
    writeWav(dir / "a.wav", {}, sine(0.1, 22050));
    Log log;
    SoundCache cache(dir);
    auto first = cache.get("a.wav", log);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.get("a.wav", log), first);
    EXPECT_EQ(cache.get("gone.wav", log), nullptr);
    EXPECT_EQ(cache.get("gone.wav", log), nullptr);
    EXPECT_EQ(log.count("gone.wav"), 1u);
}
