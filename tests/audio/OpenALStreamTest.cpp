// Streamed sounds through the real OpenAL backend on a loopback device, which mixes only when
// asked: each frame of the game is followed by exactly that frame's share of the mix, so what
// is heard can be compared with the clip sample by sample. Its own program, apart from the wave
// driver's (the driver is chosen when OpenAL first starts in a process).
#include "TestSounds.h"

#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenALBackend.h"
#include "platform/audio/SoundData.h"
#include "platform/core/ContentFiles.h"
#include "platform/core/SceneObject.h"

#include <gtest/gtest.h>

#include <random>

using namespace platform;
using namespace platform::testing;

namespace {

constexpr int kRate = 22050;
constexpr int kFrame = 490; // mixed frames per game frame
constexpr float kDt = static_cast<float>(kFrame) / kRate;
constexpr size_t kClip = kRate; // one second

// A clip in which every stretch is unlike every other, so its position in the mix is certain.
std::vector<double> noise(size_t n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-0.5, 0.5);
    std::vector<double> s(n);
    for (auto& v : s) v = u(rng);
    return s;
}

double corr(const int16_t* a, const int16_t* b, size_t n) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += static_cast<double>(a[i]) * b[i];
        aa += static_cast<double>(a[i]) * a[i];
        bb += static_cast<double>(b[i]) * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

double rms(const int16_t* a, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += static_cast<double>(a[i]) * a[i];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

class LoopbackWorld : public ::testing::Test {
protected:
    LoopbackWorld() {
        registerAudioTypes(reg);
        writeWav(dir / "music.wav", {1, kRate, 16}, noise(kClip));
        clip = readWav((dir / "music.wav").string()).samples;
        audio = std::make_unique<AudioEngine>(w, std::make_unique<OpenALBackend>(8, kRate), dir);
        audio->setStreamAbove(0.5f); // the one-second clip counts as music
        w.addService(*audio);
        SceneObject& o = w.createObject("Music");
        music = &o.addComponent<AudioSource>();
        music->clip = AudioClipRef{"music.wav"};
        music->playOnAwake = false;
    }
    ~LoopbackWorld() override {
        if (audio) w.removeService(*audio);
    }
    OpenALBackend& al() { return static_cast<OpenALBackend&>(audio->backend()); }
    // Game frames, each followed by its share of the mix (left channel kept).
    void frames(int n) {
        std::vector<int16_t> mix(2 * kFrame);
        for (int i = 0; i < n; ++i) {
            w.step(kDt);
            al().render(mix.data(), kFrame);
            for (int f = 0; f < kFrame; ++f) heard.push_back(mix[2 * static_cast<size_t>(f)]);
        }
    }
    // Where in the clip the mix from `at` on is: the clip position whose next 2048 samples
    // match best, and how well they match.
    std::pair<size_t, double> whereInClip(size_t at) const {
        size_t best = 0;
        double bestC = -1;
        std::vector<int16_t> seg(2048);
        for (size_t p = 0; p < kClip; p += 1) {
            for (size_t i = 0; i < seg.size(); ++i) seg[i] = clip[(p + i) % kClip];
            const double c = corr(heard.data() + at, seg.data(), seg.size());
            if (c > bestC) bestC = c, best = p;
        }
        return {best, bestC};
    }
    // The stream of the only voice there is (the engine keeps its ids to itself).
    std::optional<OpenALBackend::StreamState> stream() const {
        for (VoiceId v = 1; v < 64; ++v)
            if (auto s = al().streamState(v)) return s;
        return std::nullopt;
    }
    OpenALBackend& al() const { return static_cast<OpenALBackend&>(audio->backend()); }

    std::filesystem::path dir = tempDir("openal_stream");
    Registry reg;
    World w{reg};
    std::unique_ptr<AudioEngine> audio;
    AudioSource* music = nullptr;
    std::vector<int16_t> clip, heard;
};

} // namespace

TEST_F(LoopbackWorld, AStreamedClipPlaysItsSamplesAndLoopsWithoutAGap) {
    music->loop = true;
    music->play();
    frames(113); // 2.5 s: two loop points
    EXPECT_TRUE(music->isPlaying());
    const SoundReadCounts n = audio->readCounts();
    EXPECT_EQ(n.wholeDecodes, 0u);
    EXPECT_EQ(n.streamsOpened, 1u);
    const auto st = stream();
    ASSERT_TRUE(st);
    EXPECT_LE(st->bytes, 5u * OpenALBackend::kStreamBufferFrames * sizeof(int16_t))
        << "a stream holds its ring of buffers, not the clip";
    EXPECT_GE(st->loops, 2); // it decodes a little ahead

    // The mix is the clip from its first sample (after the mixer's fixed delay), sample for
    // sample, across both loop points.
    const auto [start, c0] = whereInClip(1024);
    ASSERT_GT(c0, 0.999);
    const size_t lag = (1024 + kClip - start) % kClip;
    ASSERT_LT(lag, 1024u);
    std::vector<int16_t> expect(heard.size());
    for (size_t t = lag; t < heard.size(); ++t) expect[t] = clip[(t - lag) % kClip];
    for (size_t loopAt : {lag + kClip, lag + 2 * kClip}) {
        SCOPED_TRACE(loopAt);
        EXPECT_GT(corr(heard.data() + loopAt - 500, expect.data() + loopAt - 500, 1000), 0.999);
    }
    EXPECT_GT(corr(heard.data() + lag + 200, expect.data() + lag + 200, heard.size() - lag - 200), 0.999);
}

TEST_F(LoopbackWorld, PauseHoldsTheStreamWhereItIsAndStopEndsIt) {
    music->loop = true;
    music->play();
    frames(20);
    const auto [before, c0] = whereInClip(heard.size() - 2048);
    ASSERT_GT(c0, 0.999);
    const size_t pausedAt = (before + 2048) % kClip; // where the clip was when it paused

    music->pause();
    frames(1);
    const int64_t decoded = stream()->framesDecoded;
    const size_t quiet = heard.size();
    frames(20);
    EXPECT_LT(rms(heard.data() + quiet, heard.size() - quiet), 1.0) << "silent while paused";
    EXPECT_EQ(stream()->framesDecoded, decoded) << "nothing decoded while nothing plays";
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(music->isPaused());

    const size_t resumed = heard.size();
    music->unpause();
    frames(10);
    EXPECT_TRUE(music->isPlaying());
    const auto [after, c1] = whereInClip(resumed + 256);
    ASSERT_GT(c1, 0.999);
    // It goes on from where it paused (the paused frame's few samples may have gone out).
    const long gap = static_cast<long>((after + kClip - pausedAt) % kClip);
    EXPECT_LE(gap, kFrame + 256) << "resumed at " << after << ", paused at " << pausedAt;

    music->stop();
    frames(1);
    const size_t stopped = heard.size();
    frames(10);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(audio->voiceCount(), 0u);
    EXPECT_FALSE(stream()) << "the stream is closed";
    EXPECT_LT(rms(heard.data() + stopped, heard.size() - stopped), 1.0);
}

TEST_F(LoopbackWorld, VolumeAndMuteScaleTheStreamAndAMutedStreamGoesOn) {
    music->loop = true;
    music->play();
    frames(20);
    const double full = rms(heard.data() + heard.size() - 4 * kFrame, 4 * kFrame);
    music->volume = 0.5f;
    frames(20);
    EXPECT_NEAR(rms(heard.data() + heard.size() - 4 * kFrame, 4 * kFrame) / full, 0.5, 0.03);
    music->mute = true;
    frames(2);
    const int64_t decoded = stream()->framesDecoded;
    const size_t quiet = heard.size();
    frames(40);
    EXPECT_LT(rms(heard.data() + quiet, heard.size() - quiet), 1.0);
    EXPECT_GT(stream()->framesDecoded, decoded) << "a muted stream keeps its place";
    EXPECT_TRUE(music->isPlaying());
    music->mute = false;
    frames(20);
    EXPECT_GT(rms(heard.data() + heard.size() - 4 * kFrame, 4 * kFrame), 0.4 * full);
}

TEST_F(LoopbackWorld, AStreamThatDoesNotLoopEndsAfterTheClip) {
    music->play();
    frames(56); // 1.24 s
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(audio->voiceCount(), 0u);
    EXPECT_LT(rms(heard.data() + heard.size() - 4 * kFrame, 4 * kFrame), 1.0);
    EXPECT_GT(rms(heard.data() + kFrame * 10, kFrame), 1000.0);
}

namespace {
// Content whose music file breaks off after `good` bytes, as a failing card or asset would.
class BreakingFiles final : public ContentFiles {
public:
    explicit BreakingFiles(size_t good) : good_(good) {}
    bool read(const std::string& path, std::string& out) override { return disk_.read(path, out); }
    bool exists(const std::string& path) override { return disk_.exists(path); }
    bool list(const std::string& folder, std::vector<std::string>& files) override { return disk_.list(folder, files); }
    std::unique_ptr<ContentStream> open(const std::string& path) override {
        class Breaking final : public ContentStream {
        public:
            Breaking(std::unique_ptr<ContentStream> in, size_t good) : in_(std::move(in)), good_(good) {}
            size_t read(void* dst, size_t n) override {
                const auto at = static_cast<size_t>(in_->tell());
                return at >= good_ ? 0 : in_->read(dst, std::min(n, good_ - at));
            }
            bool seek(int64_t o) override { return in_->seek(o); }
            int64_t tell() const override { return in_->tell(); }
            int64_t size() const override { return in_->size(); }

        private:
            std::unique_ptr<ContentStream> in_;
            size_t good_;
        };
        auto in = disk_.open(path);
        return in ? std::make_unique<Breaking>(std::move(in), good_) : nullptr;
    }

private:
    PlainContentFiles disk_;
    size_t good_;
};
} // namespace

TEST_F(LoopbackWorld, AStreamThatBreaksWhilePlayingIsLoggedOnceAndStops) {
    BreakingFiles files(20000); // the header and about 0.45 s of samples
    setContentFiles(&files);
    music->loop = true;
    music->play();
    frames(90);
    setContentFiles(nullptr);
    EXPECT_EQ(w.log().count("the stream stops"), 1u);
    EXPECT_EQ(w.log().count("music.wav"), 1u);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(audio->voiceCount(), 0u);
    // What could be read was heard.
    EXPECT_GT(rms(heard.data() + kFrame * 5, kFrame), 1000.0);
}
