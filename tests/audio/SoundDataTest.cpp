/*
 * Checks how sound files become 16-bit samples, by way of the whole decode, the cache and the
 * stream. The tests write small WAV and Ogg files into temporary folders, read them back and
 * compare the result with the source samples, or with the message of the expected LoadError. The
 * whole decode is also the yardstick for streaming: a stream must give the same samples, including
 * across its loop point. Damaged files must either play alike in both or end in an error that
 * names the file.
 */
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
    // One channel at variable bit rate. The ASSERT returns from this helper only, so the calling
    // test runs on after a failure here.
    ASSERT_EQ(vorbis_encode_init_vbr(&vi, 1, rate, 0.4f), 0);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The serial number 1 marks every page as part of the same logical stream; one stream needs no
    // other.
    ogg_stream_init(&os, 1);
    ogg_packet h, hc, hk;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hk);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    // A decoder needs the three headers in this order before any audio. The flush that follows
    // forces them out, so that the audio starts on a new page.
    ogg_stream_packetin(&os, &hk);
    ogg_page og;
    // The page only points into the stream's own buffers, so it must be written before the next
    // call that fills og.
    auto writePage = [&] {
        out.write(reinterpret_cast<const char*>(og.header), og.header_len);
        out.write(reinterpret_cast<const char*>(og.body), og.body_len);
    };
    while (ogg_stream_flush(&os, &og)) writePage();
    const size_t chunk = 1024;
    for (size_t pos = 0;; pos += chunk) {
        // For 11025 samples this gives ten chunks of 1024, one of 785 and then 0, which ends the
        // stream.
        size_t n = pos < samples.size() ? std::min(chunk, samples.size() - pos) : 0;
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0); // end of stream
        } else {
            // The buffer belongs to the encoder and holds one array per channel, so mono samples
            // go into buf[0]. They count only once vorbis_analysis_wrote has been told how many
            // there are.
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) buf[0][i] = static_cast<float>(samples[pos + i]);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
        }
        // Blocks do not line up with chunks: one chunk may complete none or several, so all that
        // are ready are taken each time.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is asked for here, because the packets come out of the bitrate manager in
            // the next steps.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) writePage();
            }
        }
        // The test stands after the block loop so that the packets released by the end mark are
        // still written.
        if (n == 0) break;
    }
    while (ogg_stream_flush(&os, &og)) writePage();
    // The block goes before the encoder state it was made from, and the info last, since the
    // others refer to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
}

// Loudness relative to full scale, over the samples of all channels together. An empty sound gives
// 0 instead of a division by zero.
double rms(const SoundData& s) {
    double sum = 0;
    for (int16_t v : s.samples) sum += static_cast<double>(v) * v;
    return s.samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.samples.size())) / 32768.0;
}

} // namespace

TEST(SoundData, WavSampleFormatsDecodeToTheSame16BitValues) {
    auto dir = tempDir("wav_formats");
    // Both ends of the range are included, to catch a conversion that wraps around at full scale.
    const std::vector<double> samples = {0.0, 0.5, -0.5, 0.25, -1.0, 1.0};
    struct Case {
        const char* name;
        WavFormat f;
        // One step of an 8-bit sample is 256 steps of a 16-bit one. The check adds 1 to each
        // tolerance for rounding.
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
        // This counts samples, not frames, so the stereo file also has six. The ASSERT keeps the
        // loop below from reading past a short result.
        ASSERT_EQ(s.samples.size(), samples.size()) << c.name;
        for (size_t i = 0; i < samples.size(); ++i)
            EXPECT_NEAR(s.samples[i], samples[i] * 32767, c.tolerance + 1) << c.name << " sample " << i;
    }
    // Stereo frames: 6 samples are 3 frames.
    SoundData st = readWav((dir / "extensible16.wav").string());
    EXPECT_EQ(st.frames(), 3u);
    // The length is in seconds and follows from frames, not samples: 3 / 8000, not 6 / 8000.
    EXPECT_FLOAT_EQ(st.length(), 3.0f / 8000);
}

TEST(SoundData, BadFilesNameTheFileAndTheFault) {
    auto dir = tempDir("wav_bad");
    std::ofstream(dir / "text.wav") << "this is not audio";
    // Twelve samples make two whole frames of six channels, so the channel count is the only thing
    // to object to.
    writeWav(dir / "six.wav", {6, 8000, 16}, std::vector<double>(12, 0.0));
    writeWav(dir / "pcm12.wav", {1, 8000, 12}, std::vector<double>(4, 0.0));
    // A RIFF header whose size of 4 covers just the word WAVE: no chunk follows, neither format
    // nor data.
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
            // Reached only if nothing was thrown. An exception of another type is not caught here
            // and fails the test as well.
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
    // The expected value is about 0.354. Vorbis is lossy, so loudness is compared within a margin
    // instead of sample by sample.
    EXPECT_NEAR(rms(s), 0.5 / std::sqrt(2.0), 0.05); // a sine of amplitude 0.5

    // The text begins with the marker of an Ogg page, but no valid page follows it.
    std::ofstream(dir / "cut.ogg") << "OggS and then nothing useful";
    EXPECT_THROW(readSound((dir / "cut.ogg").string()), LoadError);
}

TEST(SoundData, CacheDecodesShortClipsOnceStreamsLongOnesAndReportsFailuresOnce) {
    auto dir = tempDir("cache");
    writeWav(dir / "a.wav", {}, sine(0.1, 22050));
    writeWav(dir / "long.wav", {}, sine(1.0, 22050));
    Log log;
    SoundCache cache(dir);
    // The limit lies between the two clips: 0.1 s is decoded whole and 1.0 s is streamed.
    cache.setStreamAbove(0.5f);
    const Sound* first = cache.get("a.wav", log);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->whole, nullptr);
    EXPECT_EQ(first->whole->frames(), 2205u);
    // The same pointer must come back, which shows that the entry was kept and not built again.
    EXPECT_EQ(cache.get("a.wav", log), first);
    const Sound* music = cache.get("long.wav", log);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->whole, nullptr) << "a long clip is streamed, not decoded";
    EXPECT_EQ(music->info.frames, 22050);
    EXPECT_EQ(cache.get("gone.wav", log), nullptr);
    // The failure is remembered too: asking again gives null without a second line in the log.
    EXPECT_EQ(cache.get("gone.wav", log), nullptr);
    EXPECT_EQ(log.count("gone.wav"), 1u);
    // One header each for a.wav and long.wav. Neither the repeated request nor the missing file
    // adds to the count.
    EXPECT_EQ(cache.counts().headers, 2u);
    EXPECT_EQ(cache.counts().wholeDecodes, 1u);

    // With nothing to hear them, even short clips are only headers.
    SoundCache headless(dir);
    headless.setDecode(false);
    const Sound* shot = headless.get("a.wav", log);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->whole, nullptr);
    // The length is known without any decoding: 2205 frames at 22050 per second.
    EXPECT_FLOAT_EQ(shot->info.length(), 0.1f);
    EXPECT_EQ(headless.counts().wholeDecodes, 0u);
}

namespace {
// Everything `s` gives in fills of `chunk` frames until `frames` frames are in.
std::vector<int16_t> drain(SoundStream& s, size_t frames, size_t chunk, bool loop) {
    const size_t ch = static_cast<size_t>(s.info().channels);
    std::vector<int16_t> all, part(chunk * ch);
    while (all.size() < frames * ch) {
        // The stream counts in frames and the vectors in samples, hence the factor ch. The last
        // request is cut to what is still wanted, so the result never exceeds the frames asked
        // for.
        const size_t n = s.fill(part.data(), std::min(chunk, frames - all.size() / ch), loop);
        all.insert(all.end(), part.begin(), part.begin() + static_cast<long>(n * ch));
        // A stream that does not loop gives 0 at its end; without this the loop would wait forever
        // for frames that never come.
        if (n == 0) break;
    }
    return all;
}
} // namespace

TEST(SoundStream, GivesTheSamplesOfTheWholeDecodeAndLoopsWithoutAGap) {
    auto dir = tempDir("stream_same");
    writeWav(dir / "stereo24.wav", {2, 22050, 24}, sine(0.7, 22050, 300, 0.6));
    // The real music, and a WAV that needs its samples converted.
    for (const std::string& file : {std::string(SQUAD_CONTENT_DIR) + "/sounds/menu_music.ogg", (dir / "stereo24.wav").string()}) {
        SCOPED_TRACE(file);
        const SoundData whole = readSound(file);
        auto s = SoundStream::open(file);
        ASSERT_EQ(s->info().channels, whole.channels);
        ASSERT_EQ(s->info().sampleRate, whole.sampleRate);
        ASSERT_EQ(s->info().frames, static_cast<int64_t>(whole.frames())) << "the header's length is the decoded one";
        EXPECT_EQ(s->framesDecoded(), 0) << "opening reads the header only";

        // An odd chunk size, so the loop point falls inside a chunk; past it by a fifth.
        const size_t frames = whole.frames() + whole.frames() / 5;
        // The result is 1.2 times the clip, so the end is crossed once and one loop is counted.
        const std::vector<int16_t> got = drain(*s, frames, 3001, true);
        ASSERT_EQ(got.size(), frames * static_cast<size_t>(whole.channels));
        EXPECT_EQ(s->loops(), 1);
        size_t differ = 0, first = 0;
        // The index wraps at the clip's length, which lines the second pass up with the beginning.
        // Differences are counted and only the first is kept, so a shifted stream gives one
        // message instead of thousands.
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != whole.samples[i % whole.samples.size()] && differ++ == 0) first = i;
        EXPECT_EQ(differ, 0u) << "first at sample " << first << " of " << got.size() << " (the loop point is at "
                              << whole.samples.size() << ")";

        // Without the loop the end is the end.
        auto once = SoundStream::open(file);
        // The request is again for 1.2 lengths, but exactly one comes back.
        EXPECT_EQ(drain(*once, frames, 4096, false).size(), whole.samples.size());
        int16_t x[16];
        // Eight samples in mono or stereo fit into x, and a stream that has ended must keep giving
        // 0.
        EXPECT_EQ(once->fill(x, 8 / whole.channels, false), 0u);
    }
}

TEST(SoundStream, DamagedOrCutShortFilesAreClearErrors) {
    auto dir = tempDir("stream_bad");
    std::string music;
    ASSERT_TRUE(readContentFile(std::string(SQUAD_CONTENT_DIR) + "/sounds/level_music.ogg", music));
    // Returns the full path, so the tables below can create each file in the same expression that
    // names it.
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    };
    writeWav(dir / "tone.wav", {}, sine(0.2, 22050));
    std::string wav;
    ASSERT_TRUE(readContentFile((dir / "tone.wav").string(), wav));
    struct Case {
        std::string file, message;
    } opening[] = {
        {write("header_cut.ogg", music.substr(0, 200)), "not a readable Ogg Vorbis file"},
        {write("four.ogg", "OggS"), "not a readable Ogg Vorbis file"},
        {write("empty.wav", ""), "neither a WAV nor an Ogg Vorbis file"},
        {write("riff_only.wav", wav.substr(0, 20)), "no fmt chunk"},
        {write("fmt_cut.wav", wav.substr(0, 40)), "short fmt chunk"},
        {(dir / "none.ogg").string(), "cannot open"},
    };
    for (const auto& c : opening) {
        try {
            SoundStream::open(c.file);
            ADD_FAILURE() << c.file << " opened";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }

    // Cut in its middle or with its bytes trampled, the music opens and plays what can be
    // played, as the whole decode does, or stops with a clear error; it never reads past its
    // data or loops forever on it.
    std::string trampled = music;
    // Every seventh byte over a stretch of 3000 is overwritten, starting a third of the way in, so
    // the beginning stays intact and the file can still be opened.
    for (size_t i = music.size() / 3; i < music.size() / 3 + 3000; i += 7) trampled[i] = static_cast<char>(i * 31);
    const std::string broken[] = {write("cut.ogg", music.substr(0, music.size() / 2)), write("trampled.ogg", trampled),
                                  write("cut.wav", wav.substr(0, wav.size() - 1001))};
    for (const auto& file : broken) {
        SCOPED_TRACE(file);
        std::unique_ptr<SoundStream> s;
        ASSERT_NO_THROW(s = SoundStream::open(file));
        std::vector<int16_t> got;
        std::string streamError, wholeError;
        SoundData whole;
        // If this throws, whole stays empty and the message is kept for the comparison below.
        try {
            whole = readSound(file);
        } catch (const LoadError& e) {
            wholeError = e.what();
        }
        try {
            // Three lengths are asked for with looping on, so damage met in the first pass is met
            // again after the return to the start.
            got = drain(*s, whole.frames() * 3, 4096, true);
        } catch (const LoadError& e) {
            streamError = e.what();
        }
        if (!streamError.empty()) {
            EXPECT_NE(streamError.find(file), std::string::npos) << streamError;
        } else {
            EXPECT_EQ(wholeError, "");
            // Three passes cross the end twice; the third stops exactly at it and does not begin
            // another.
            EXPECT_EQ(s->loops(), 2);
            ASSERT_GT(whole.samples.size(), 0u);
            EXPECT_EQ(got.size(), 3 * whole.samples.size());
            EXPECT_TRUE(std::equal(whole.samples.begin(), whole.samples.end(), got.begin()));
        }
    }
}
