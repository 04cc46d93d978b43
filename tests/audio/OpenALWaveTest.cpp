// Plays a generated tone through the real OpenAL backend with OpenAL Soft's wave driver, which
// writes the mix to a file, and checks that the file holds sound. Its own program, because the
// driver is chosen from the environment when OpenAL first starts in a process.
#include "TestSounds.h"

#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundData.h"
#include "platform/core/SceneObject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace platform;
using namespace platform::testing;

TEST(OpenALBackend, WaveDriverRecordsWhatIsPlayed) {
    auto dir = tempDir("openal_wave");
    const auto mix = dir / "mix.wav";
    std::filesystem::remove(mix);
    std::ofstream(dir / "alsoft.conf") << "[general]\ndrivers=wave\n[wave]\nfile=" << mix.string() << "\n";
    setenv("ALSOFT_CONF", (dir / "alsoft.conf").string().c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    writeWav(dir / "tone.wav", {1, 22050, 16}, sine(0.3, 22050, 440, 0.8));

    {
        Registry reg;
        registerAudioTypes(reg);
        World w(reg);
        AudioEngine audio(w, AudioBackendKind::OpenAL, dir);
        w.addService(audio);
        ASSERT_STREQ(audio.backend().name(), "openal") << (w.log().lines().empty() ? std::string_view() : w.log().lines()[0].text);
        AudioSource& s = w.createObject("Speaker").addComponent<AudioSource>();
        s.clip = AudioClipRef{"tone.wav"};
        s.play();
        // The wave driver mixes in real time; give it the tone and a little more.
        for (int i = 0; i < 25; ++i) {
            w.step(1 / 50.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_FALSE(s.isPlaying());
    } // closing the device finishes the file

    ASSERT_TRUE(std::filesystem::exists(mix));
    SoundData recorded = readWav(mix.string());
    ASSERT_GT(recorded.samples.size(), 0u);
    int peak = 0;
    for (int16_t v : recorded.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 3000) << "the recorded mix is silent";
}
