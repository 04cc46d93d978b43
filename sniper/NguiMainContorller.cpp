/*
 * Runs the sniper menu around two stored keys, "Music" and "MusicStatus". On start it fills in or
 * repairs both, then brings the on/off buttons, the slider and the camera's audio source into line
 * with them. Later audio clicks and slider moves write to the source and the store together, so
 * MainHudSound finds the current choice when its scene starts. Panel buttons touch no settings and
 * only exchange which of two objects is active.
 */
#include "sniper/NguiMainContorller.h"

#include "platform/audio/AudioSource.h"
#include "platform/gui/UiSlider.h"
#include "platform/settings/Settings.h"
#include "services/myAdController.h"

#include <cmath>
#include <cstdio>

namespace game {

void NguiMainContorller::describe(ScriptType<NguiMainContorller>& t) {
    t.field("MenuPannel", &NguiMainContorller::MenuPannel)
        .field("MapPannel", &NguiMainContorller::MapPannel)
        .field("NewsPannel", &NguiMainContorller::NewsPannel)
        .field("HelpPannel", &NguiMainContorller::HelpPannel)
        .field("SettingPannel", &NguiMainContorller::SettingPannel)
        .field("Setting_inner_Audio", &NguiMainContorller::Setting_inner_Audio)
        .field("AudioOnButton", &NguiMainContorller::AudioOnButton)
        .field("AudioOnLbl", &NguiMainContorller::AudioOnLbl)
        .field("AudioOffButton", &NguiMainContorller::AudioOffButton)
        .field("AudioOffLbl", &NguiMainContorller::AudioOffLbl)
        .field("Music", &NguiMainContorller::Music)
        .field("fankuiPanel", &NguiMainContorller::fankuiPanel)
        .classValue("MusicVal", &NguiMainContorller::MusicVal)
        .method("PlayButton", &NguiMainContorller::PlayButton)
        .method("PlayButtonRev", &NguiMainContorller::PlayButtonRev)
        .method("NewsButton", &NguiMainContorller::NewsButton)
        .method("NewsButtonRev", &NguiMainContorller::NewsButtonRev)
        .method("HelpButton", &NguiMainContorller::HelpButton)
        .method("HelpButtonRev", &NguiMainContorller::HelpButtonRev)
        .method("SettingButton", &NguiMainContorller::SettingButton)
        .method("SettingButtonRev", &NguiMainContorller::SettingButtonRev)
        .method("ShowAudioPannel", &NguiMainContorller::ShowAudioPannel)
        .method("HideAudioPannel", &NguiMainContorller::HideAudioPannel)
        .method("AudioON", &NguiMainContorller::AudioON)
        .method("AudioOff", &NguiMainContorller::AudioOff)
        .method("MusicSlideVal", &NguiMainContorller::MusicSlideVal)
        .method("LoadGame", &NguiMainContorller::LoadGame)
        .method("LoadGameTrue", &NguiMainContorller::LoadGameTrue)
        .method("privacy", &NguiMainContorller::privacy)
        .method("feedback", &NguiMainContorller::feedback)
        .method("Test", &NguiMainContorller::Test)
        .method("SquadMenu", &NguiMainContorller::SquadMenu);
}

// For example, a stored 3 gives 1, -0.5 gives 0, and the text "0.5" gives 1 because its type is
// tested before its value.
float NguiMainContorller::storedVolume(World& w) {
    // An integer 0 or 1 is a volume too; text, NaN or anything else is not, and plays at full
    // volume as a first start would. Numbers outside 0..1 are held to it.
    const Json v = w.service<Settings>().value("Music");
    if (!v.is_number()) return 1.0f;
    // Read as double so that a huge number such as 1e300 is clamped to 1 before it is narrowed to
    // float.
    const double d = v.get<double>();
    // NaN fails both comparisons below and would pass through the clamp unchanged, so it has to be
    // caught here.
    if (!std::isfinite(d)) return 1.0f;
    return static_cast<float>(d < 0 ? 0 : d > 1 ? 1 : d);
}

void NguiMainContorller::start() {
    auto& s = service<Settings>();
    // MainHudSound plays at zero volume when "Music" is missing, so this default also matters to
    // the mission scene.
    if (!s.hasKey("Music")) s.setFloat("Music", 1.0f);
    if (!s.hasKey("MusicStatus")) s.setInt("MusicStatus", 1);
    // A value the slider cannot show is put right in the store as well, so the mission scene
    // reads the same volume as the menu.
    const float volume = storedVolume(world());
    // The type test also rewrites an integer 1 as 1.0, although the values are equal; a float
    // already within 0..1 is left unwritten.
    if (const Json v = s.value("Music"); !v.is_number_float() || v.get<float>() != volume) s.setFloat("Music", volume);

    // Any nonzero status counts as on, and AudioON then stores exactly 1, the one value
    // MainHudSound accepts: a stored 2 becomes 1.
    if (s.getInt("MusicStatus") != 0) {
        AudioON();
        AudioOffButton->setActive(false);
        AudioOffLbl->setActive(false);
        AudioOnButton->setActive(true);
        AudioOnLbl->setActive(true);
    } else {
        AudioOff();
        AudioOffButton->setActive(true);
        AudioOffLbl->setActive(true);
        AudioOnButton->setActive(false);
        AudioOnLbl->setActive(false);
    }
    // Not through setValue: the slider's change event would store the value back once more.
    Music->setValueWithoutNotify(volume);
    // MusicSlideVal does not run for the silent slider update above, so the source needs its
    // volume set here; MusicVal stays as it was until the slider moves.
    menuMusic().volume = volume;
}

// Looks the source up afresh on each call and throws if the camera or its AudioSource is absent,
// so callers can use the reference without a null check.
AudioSource& NguiMainContorller::menuMusic() const {
    SceneObject* cam = findWithTag("MainCamera");
    if (!cam) throw MissingReference("object tagged \"MainCamera\"");
    auto* src = cam->getComponent<AudioSource>();
    if (!src) throw MissingReference("AudioSource on the main camera");
    return *src;
}

void NguiMainContorller::swap(const Ref<SceneObject>& show, const Ref<SceneObject>& hide) {
    show->setActive(true);
    hide->setActive(false);
}

void NguiMainContorller::PlayButton() { swap(MapPannel, MenuPannel); }
void NguiMainContorller::PlayButtonRev() { swap(MenuPannel, MapPannel); }
void NguiMainContorller::NewsButton() { swap(NewsPannel, MenuPannel); }
void NguiMainContorller::NewsButtonRev() { swap(MenuPannel, NewsPannel); }
void NguiMainContorller::HelpButton() { swap(HelpPannel, MenuPannel); }
void NguiMainContorller::HelpButtonRev() { swap(MenuPannel, HelpPannel); }
void NguiMainContorller::SettingButton() { swap(SettingPannel, MenuPannel); }
void NguiMainContorller::SettingButtonRev() { swap(MenuPannel, SettingPannel); }
// The audio panel changes places with SettingPannel, not MenuPannel, so returning to the menu
// takes HideAudioPannel and then SettingButtonRev.
void NguiMainContorller::ShowAudioPannel() { swap(Setting_inner_Audio, SettingPannel); }
void NguiMainContorller::HideAudioPannel() { swap(SettingPannel, Setting_inner_Audio); }

// The source is looked up before the store is written, so a throw from menuMusic leaves the old
// status stored. The on/off buttons are not touched here; start() sets them itself.
void NguiMainContorller::AudioON() {
    menuMusic().mute = false;
    service<Settings>().setInt("MusicStatus", 1);
}

void NguiMainContorller::AudioOff() {
    menuMusic().mute = true;
    service<Settings>().setInt("MusicStatus", 0);
}

void NguiMainContorller::MusicSlideVal() {
    MusicVal = Music->getValue();
    // Stored even while the music is muted, since neither mute nor "MusicStatus" changes here.
    service<Settings>().setFloat("Music", MusicVal);
    char line[32];
    std::snprintf(line, sizeof line, "%g", static_cast<double>(MusicVal));
    log(line);
    menuMusic().volume = MusicVal;
}

void NguiMainContorller::LoadGame() {
    // The call is made by name one second later, so the string has to match the method entry in
    // describe().
    invoke("LoadGameTrue", 1);
}

void NguiMainContorller::LoadGameTrue() {
    world().requestLoad("Hud");
}

void NguiMainContorller::privacy() {
    log("1111111111111111111111");
    myAdController::_AdController->privacy();
}

void NguiMainContorller::feedback() {
    fankuiPanel->setActive(true);
}

void NguiMainContorller::Test() {
    log("1111111111111111111111");
}

void NguiMainContorller::SquadMenu() {
    world().requestLoad(0);
}

} // namespace game
