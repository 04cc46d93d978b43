// Headless runs hear nothing, so loading a scene with music must not decode any of it: the
// clips' headers are read (the game sees their length and that they play), never samples.
#include "app/GameTypes.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Engine.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(HeadlessMusic, ScenesWithMusicPlayItWithoutDecodingAnything) {
    EngineOptions o;
    o.contentDir = SQUAD_CONTENT_DIR;
    o.dataDir = ::testing::TempDir() + "headless-music-data";
    Engine engine(o, squad::registerGameTypes);
    AudioEngine& audio = engine.world().service<AudioEngine>();

    struct Case {
        const char* scene;
        const char* object;
        const char* clip;
    } cases[] = {{"SquadMenu", "Menu Music", "sounds/menu_music.ogg"}, {"Main", "Main Camera", "sounds/menu_music.ogg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        ASSERT_NO_THROW(engine.loadScene(c.scene));
        for (int i = 0; i < 3; ++i) engine.step(1.0f / 60);
        SceneObject* music = engine.world().find(c.object);
        ASSERT_NE(music, nullptr);
        AudioSource* source = music->getComponent<AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->clip.path, c.clip);
        EXPECT_TRUE(source->isPlaying());
        const Sound* sound = audio.sound(source->clip);
        ASSERT_NE(sound, nullptr);
        EXPECT_NEAR(sound->info.length(), 30.0f, 0.05f) << "the length comes from the header";
        EXPECT_EQ(sound->whole, nullptr);
    }
    const SoundReadCounts n = audio.readCounts();
    EXPECT_GE(n.headers, 1u);
    EXPECT_EQ(n.wholeDecodes, 0u);
    EXPECT_EQ(n.streamsOpened, 0u);
}
