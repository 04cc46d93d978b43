/*
 * Plays sounds through the audio engine on its null backend, steps the world by hand and checks
 * what came of it. The records tell what was asked for when a sound started, the voice count tells
 * what is still sounding, and the null backend's voices hold the gain and position of the moment.
 * The tests share a fixture with a world, a main camera that acts as listener and a clip of half a
 * second. Time passes through the steps, so frame counts decide when a clip ends.
 */
#include "TestSounds.h"

#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::testing;

// The order of the members matters: the world is built on the registry, and the engine on the
// world and the folder, so each must be declared after what it uses. Destruction runs the other
// way, and the engine goes before its world.
class AudioWorld : public ::testing::Test {
protected:
    AudioWorld() {
        registerAudioTypes(reg);
        registerCameraTypes(reg);
        writeWav(dir / "shot.wav", {}, sine(0.5, 22050)); // half a second
        w.addService(audio);
        SceneObject& cam = w.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.addComponent<Camera>();
        camera = &cam;
    }
    // The cast is unchecked and holds only because the fixture builds its engine with
    // AudioBackendKind::Null.
    NullAudioBackend& null() { return static_cast<NullAudioBackend&>(audio.backend()); }
    AudioSource& source(const std::string& name, Vec3 at = Vec3(0)) {
        SceneObject& o = w.createObject(name);
        o.transform().setPosition(at);
        return o.addComponent<AudioSource>();
    }
    // At the default step of 0.1 s the half-second clip lasts five frames: a voice started between
    // frames is still counted after the fifth and gone after the sixth.
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) w.step(dt);
    }
    const AudioClipRef shot{"shot.wav"};

    std::filesystem::path dir = tempDir("engine");
    Registry reg;
    World w{reg};
    AudioEngine audio{w, AudioBackendKind::Null, dir};
    SceneObject* camera = nullptr;
};

TEST_F(AudioWorld, OneShotsAreRecordedWithTheirVolumeAndEndAfterTheirClipInRealTime) {
    AudioSource& gun = source("Rifleman", {1, 2, 3});
    gun.volume = 0.5f;
    // Two steps before the shot give the record a frame and a time other than zero to check.
    frames(2);
    gun.playOneShot(shot, 2);
    ASSERT_EQ(audio.records().size(), 1u);
    const AudioRecord& r = audio.records()[0];
    EXPECT_EQ(r.clip, "shot.wav");
    EXPECT_EQ(r.kind, AudioRecord::Kind::OneShot);
    EXPECT_FLOAT_EQ(r.volume, 1.0f); // 0.5 x scale 2
    EXPECT_EQ(r.object, "Rifleman");
    EXPECT_EQ(r.frame, 2);
    // Two steps of 0.1f simply added up would give about 0.200000003, which this comparison
    // rejects, so the recorded time has to be free of the float's rounding.
    EXPECT_DOUBLE_EQ(r.time, 0.2);
    EXPECT_EQ(r.position, Vec3(1, 2, 3));
    EXPECT_FALSE(r.loop);
    EXPECT_FALSE(gun.isPlaying()); // one-shots are not the source's own clip

    // A paused game (time scale 0) does not pause sound: it ends after half a second anyway.
    w.setTimeScale(0);
    frames(5);
    EXPECT_EQ(audio.voiceCount(), 1u);
    frames(1);
    EXPECT_EQ(audio.voiceCount(), 0u);

    // The whole object is compared, so a sound that was found must not carry the "missing" key
    // that a lost one has.
    EXPECT_EQ(audio.recordsJson()[0], Json::parse(R"({"clip": "shot.wav", "frame": 2, "time": 0.2,
        "position": [1, 2, 3], "volume": 1.0, "object": "Rifleman", "kind": "oneShot", "loop": false})"));
}

TEST_F(AudioWorld, SourcesPlayLoopStopAndPause) {
    AudioSource& music = source("Music");
    music.clip = shot;
    music.loop = true;
    music.play();
    EXPECT_TRUE(music.isPlaying());
    frames(20); // well past the clip's length
    EXPECT_TRUE(music.isPlaying());
    music.pause();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_TRUE(music.isPaused());
    music.play(); // resumes rather than restarting
    EXPECT_TRUE(music.isPlaying());
    // Resuming adds no record: the one here is from the first play().
    EXPECT_EQ(audio.records().size(), 1u);

    music.playOneShot(shot);
    music.stop(); // the clip and its one-shots
    EXPECT_FALSE(music.isPlaying());
    // No frame runs between stop() and this check, so the voices must go within the call itself.
    EXPECT_EQ(audio.voiceCount(), 0u);

    AudioSource& once = source("Hit");
    once.clip = shot;
    once.play();
    frames(5);
    EXPECT_TRUE(once.isPlaying());
    frames(1);
    EXPECT_FALSE(once.isPlaying());
    // The field read by name through the type's reflection must agree with the method.
    EXPECT_EQ(once.type()->findField("isPlaying")->write(once), false);
}

TEST_F(AudioWorld, AMutedSourcePlaysSilentlyAndIsHeardWhenUnmuted) {
    AudioSource& music = source("Music");
    music.clip = shot;
    music.loop = true;
    music.mute = true;
    music.play();
    // The scale of 2 must not bring a muted one-shot back: its record still says 0.
    music.playOneShot(shot, 2);
    frames(1);
    ASSERT_EQ(audio.records().size(), 2u);
    EXPECT_FLOAT_EQ(audio.records()[0].volume, 0);
    EXPECT_FLOAT_EQ(audio.records()[1].volume, 0);
    EXPECT_TRUE(music.isPlaying());
    // Voice ids count up from 1 in the order of play, so 1 is the looping clip and 2 would be the
    // one-shot.
    const VoiceParams* v = null().voice(1);
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->gain, 0);

    music.mute = false; // the volume is kept apart from the mute
    music.volume = 0.7f;
    frames(1);
    EXPECT_FLOAT_EQ(null().voice(1)->gain, 0.7f);
}

TEST_F(AudioWorld, DistanceFromTheMainCameraSetsTheGainOf3DSounds) {
    AudioSource& far = source("Far", {0, 0, 10});
    // A blend of 1 makes this source fully 3D. The other one keeps the default and stays at full
    // gain from the same place.
    far.spatialBlend = 1;
    far.clip = shot;
    far.loop = true;
    AudioSource& flat = source("Flat", {0, 0, 10});
    flat.clip = shot;
    flat.loop = true;
    far.play();
    flat.play();
    frames(1);
    EXPECT_NEAR(null().voice(1)->gain, 0.1f, 1e-5f); // minDistance 1 / 10
    EXPECT_TRUE(null().voice(1)->spatial);
    EXPECT_FLOAT_EQ(null().voice(2)->gain, 1.0f);

    camera->transform().setPosition({0, 0, 8}); // the listener follows the camera
    frames(1);
    EXPECT_EQ(audio.listenerPosition(), Vec3(0, 0, 8));
    // The listener at 8 is now 2 away from the source at 10, so the gain is 1 / 2.
    EXPECT_NEAR(null().voice(1)->gain, 0.5f, 1e-5f);
    // The source follows its object.
    far.object().transform().setPosition({0, 0, 8.5f});
    frames(1);
    // Half a unit is nearer than minDistance; 1 / 0.5 would be 2, but the gain is held at 1.
    EXPECT_NEAR(null().voice(1)->gain, 1.0f, 1e-5f);
    EXPECT_EQ(null().voice(1)->position, Vec3(0, 0, 8.5f));
}

TEST_F(AudioWorld, SoundsAtAPointPlayOnceAndBelongToTheScene) {
    frames(1);
    playClipAtPoint(w, shot, {4, 0, 0}, 0.8f);
    ASSERT_EQ(audio.records().size(), 1u);
    EXPECT_EQ(audio.records()[0].kind, AudioRecord::Kind::Point);
    EXPECT_EQ(audio.records()[0].object, "");
    EXPECT_EQ(audio.recordsJson()[0]["object"], nullptr);
    // The record keeps the volume that was asked for; distance shows only in the voice's gain.
    EXPECT_FLOAT_EQ(audio.records()[0].volume, 0.8f);
    frames(1);
    EXPECT_NEAR(null().voice(1)->gain, 0.8f * 0.25f, 1e-5f); // heard in 3D from 4 away
    frames(6);
    EXPECT_EQ(audio.voiceCount(), 0u);

    playClipAtPoint(w, shot, {4, 0, 0});
    // The new sound has not lived through a single frame, so only the clearing can have ended it.
    w.clearScene();
    EXPECT_EQ(audio.voiceCount(), 0u);
}

TEST_F(AudioWorld, PlayOnAwakeFollowsActivation) {
    w.beginLoading();
    SceneObject& heli = w.createObject("heliSound");
    // The object is made inactive before it gets its source, so that nothing starts when loading
    // ends.
    heli.setActive(false);
    AudioSource& s = heli.addComponent<AudioSource>();
    s.clip = shot;
    s.loop = true;
    w.endLoading();
    frames(1);
    EXPECT_TRUE(audio.records().empty());
    heli.setActive(true);
    // Activation starts the clip at once, without waiting for a frame.
    EXPECT_TRUE(s.isPlaying());
    ASSERT_EQ(audio.records().size(), 1u);
    EXPECT_EQ(audio.records()[0].object, "heliSound");
    EXPECT_TRUE(audio.records()[0].loop);
    heli.setActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio.voiceCount(), 0u);
    s.playOneShot(shot); // an inactive source plays nothing
    EXPECT_EQ(audio.records().size(), 1u);
    EXPECT_EQ(w.log().count("inactive source"), 1u);

    heli.setActive(true);
    // The clip loops and would not run out by itself, so a count of zero after the frame shows
    // that destroying the object ended its sound.
    w.destroy(heli);
    frames(1);
    EXPECT_EQ(audio.voiceCount(), 0u);
}

TEST_F(AudioWorld, AMissingSoundIsLoggedOncePlaysSilenceAndTheGameGoesOn) {
    AudioSource& s = source("Enemy");
    const AudioClipRef gone{"sounds/gone.wav"};
    s.playOneShot(gone);
    s.playOneShot(gone);
    s.clip = gone;
    s.loop = true;
    s.play();
    frames(3);
    // Two one-shots and a play() ask for the same lost file: three records, but one line in the
    // log.
    EXPECT_EQ(w.log().count("sounds/gone.wav"), 1u);
    ASSERT_EQ(audio.records().size(), 3u);
    EXPECT_TRUE(audio.records()[0].missing);
    EXPECT_EQ(audio.recordsJson()[0]["missing"], true);
    EXPECT_TRUE(s.isPlaying()); // a looping silence
    s.stop();
    // The cache decodes a clip once, whoever plays it.
    EXPECT_EQ(audio.sound(shot), audio.sound(AudioClipRef{"shot.wav"}));
}

TEST_F(AudioWorld, PausingTheEngineHoldsEverySound) {
    AudioSource& s = source("Gun");
    s.playOneShot(shot);
    audio.setPaused(true);
    // Two seconds pass, four times the clip's length. The shot was paused before its first frame,
    // so it still has all of its half second to play afterwards.
    frames(20);
    EXPECT_EQ(audio.voiceCount(), 1u);
    audio.setPaused(false);
    frames(6);
    EXPECT_EQ(audio.voiceCount(), 0u);
}

TEST_F(AudioWorld, TheHeadlessRecordKeepsTheNewestSoundsWithinItsBound) {
    // A long headless run plays sounds for hours; the record of them must not grow with it.
    AudioSource& gun = source("Rifleman");
    null().setRecordCapacity(100);
    for (int i = 0; i < 1000; ++i) {
        gun.playOneShot(shot, 1);
        // The step comes after the shot, so shots 1 to 50 fall in frame 1 and the last 49, from
        // 951 on, in frame 20.
        if (i % 50 == 0) frames(1);
    }
    EXPECT_LE(audio.records().size(), 100u);
    // The range from 75 to 100 leaves the backend free to drop old records several at a time.
    EXPECT_GE(audio.records().size(), 75u);
    EXPECT_EQ(audio.records().back().frame, w.frameCount()) << "the newest sound is the one kept";
    // Even the newest 75 records reach back to shot 925, which was fired in frame 19, before the
    // last frame's shots.
    EXPECT_LT(audio.records().front().frame, audio.records().back().frame);
}

TEST_F(AudioWorld, ARecordStillNamesItsSourceAfterTheSourceIsGoneOrRenamed) {
    // The record keeps the names it was told, not the object's own text.
    AudioSource& gun = source("Rifleman on the far ridge, second from the left");
    gun.playOneShot(shot, 1);
    gun.object().setName("Renamed after the shot, and long enough to need the heap");
    w.destroy(gun.object());
    frames(1);
    ASSERT_EQ(audio.records().size(), 1u);
    EXPECT_EQ(audio.records()[0].object, "Rifleman on the far ridge, second from the left");
    EXPECT_EQ(audio.records()[0].clip, "shot.wav");
    EXPECT_EQ(audio.recordsJson()[0]["object"], "Rifleman on the far ridge, second from the left");
}

TEST_F(AudioWorld, ACrowdOfShotsEachEndsOnTimeWhileOthersStartAndStop) {
    // Hundreds of voices at once, started, ending and stopped in every order: each must still
    // be found when it is asked about and end when its clip does (half a second: after the
    // fifth frame of 0.1 s, as above).
    AudioSource& music = source("Music");
    music.clip = shot;
    music.loop = true;
    music.play();
    constexpr int kGuns = 400;
    std::vector<AudioSource*> guns;
    // The pointers are kept while hundreds more objects are created, so a component must not move
    // once it has been added.
    for (int i = 0; i < kGuns; ++i) guns.push_back(&source("Gun" + std::to_string(i), Vec3(static_cast<float>(i), 0, 0)));
    struct Shot { int gun, start; };
    std::vector<Shot> shots;
    std::vector<bool> stopped(kGuns, false);
    for (int step = 0; step < 30; ++step) {
        for (int i = 0; i < kGuns; ++i) {
            // Each gun fires twice, three frames apart, so its own shots overlap too.
            const int first = i % 10;
            // Gun 13 fires at steps 3 and 6; its first shot sounds until after step 7, so the two
            // overlap for two frames.
            if (!stopped[i] && (step == first || step == first + 3)) {
                guns[i]->playOneShot(shot);
                shots.push_back({i, step});
            }
        }
        // The stop comes after this step's firing, so it also cuts shots that have not yet had a
        // frame. Gun 56 fires its first shot in step 6 and loses it here.
        if (step == 6)
            for (int i = 0; i < kGuns; i += 7) {
                guns[i]->stop(); // its one-shots with it
                stopped[i] = true;
            }
        frames(1);
        size_t expected = 1; // the music
        // A shot fired at step 3 is counted after steps 3 to 7, which are its five frames, and no
        // longer after step 8. Shots of a stopped gun drop out from step 6 on.
        for (const Shot& s : shots)
            if (step - s.start < 5 && !(stopped[s.gun] && step >= 6)) ++expected;
        ASSERT_EQ(audio.voiceCount(), expected) << "after frame " << step;
        ASSERT_TRUE(music.isPlaying()) << "after frame " << step;
    }
    // The last shots start at step 12 and are gone after step 17, so the music alone is left.
    EXPECT_EQ(audio.voiceCount(), 1u);
}
