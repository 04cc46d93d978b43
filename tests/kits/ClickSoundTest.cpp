/*
 * Taps a menu button in a small world and checks the recorded click. Each case builds its own
 * world with GUI, null audio and settings, stores or deletes "SoundOn", then presses and releases
 * a finger over three frames. The audio engine's records show the clip and its volume.
 */
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiTypes.h"
#include "platform/gui/UiButton.h"
#include "platform/gui/UiRect.h"
#include "platform/kits/ClickSound.h"
#include "platform/kits/KitTypes.h"
#include "platform/settings/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;

// A menu button with a click sound (on the button itself, or one for every button of the
// screen); the stored "SoundOn" decides how loud the click is.
TEST(ClickSound, FollowsTheSoundSetting) {
    struct Case {
        const char* stored; // null: key missing
        float volume;
        bool onButton;
    };
    // Only the exact text "True" gives full volume; lower-case "true" and a missing key both give
    // 0.
    const Case cases[] = {{"True", 1, true},  {"False", 0, true},  {"true", 0, true}, {nullptr, 0, true},
                          {"True", 1, false}, {"False", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "(missing)") + (c.onButton ? " on the button" : " for every button"));
        Registry reg;
        registerGuiTypes(reg);
        registerAudioTypes(reg);
        registerKitTypes(reg);
        World w(reg);
        w.screen() = {1280, 720};
        Gui gui(w);
        w.addService(gui);
        AudioEngine audio(w, AudioBackendKind::Null);
        w.addService(audio);
        // The folder is the same for each case, so the key is explicitly written or deleted below
        // to keep an earlier case's value out.
        const auto dir = std::filesystem::path(::testing::TempDir()) / "click-sound";
        Settings settings(w, dir.string());
        w.addService(settings);
        if (c.stored) settings.setString("SoundOn", c.stored);
        else settings.deleteKey("SoundOn");

        SceneObject& b = w.createObject("Play");
        auto& r = b.addComponent<UiRect>();
        r.anchor = TextAlignment::UpperLeft;
        r.offset = {0, 0};
        r.size = {200, 100};
        b.addComponent<UiButton>();
        // A ClickSound on the button and one on a separate object must behave alike.
        SceneObject& holder = c.onButton ? b : w.createObject("Click Sound");
        holder.addComponent<ClickSound>().clip = AudioClipRef{"sounds/ui_click.wav"};
        w.step(1 / 60.f);
        // Tap at (50, 50) from the top left: (50, 670) from the bottom left.
        w.input().setFinger(0, true, {50, 670});
        // The press needs a frame of its own, so that the release in the next one completes a tap.
        w.step(1 / 60.f);
        w.input().setFinger(0, false, {50, 670});
        w.step(1 / 60.f);
        // Exactly one record is expected even with the sound off: the click is then played at
        // volume 0 rather than skipped.
        ASSERT_EQ(audio.records().size(), 1u);
        EXPECT_EQ(audio.records()[0].clip, "sounds/ui_click.wav");
        EXPECT_FLOAT_EQ(audio.records()[0].volume, c.volume);
    }
}
