// MainMenu: the squad menu's settings, quit dialog on the back key, help image, store page and
// quitting. Its operations are bound to the menu's buttons in the scene.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class MainMenu : public Script {
private:
    bool isQuit = false; // the quit dialog is the panel to show

public:
    bool isHelp = false;
    TextureRef helpScreen;
    Ref<SceneObject> QuitDialoguePanel;
    Ref<SceneObject> mainMenuPanel;
    Ref<SceneObject> optionsPanel;
    // The player's options panel (opened from the options panel); it takes the back key itself.
    Ref<SceneObject> playerOptionsPanel;

    static void describe(ScriptType<MainMenu>& t);

    void start() override;
    void update() override;
    void onGui(Gui& gui) override;

    void CallAds();
    void SoundOn();
    void SoundOff();
    void MusicOn();
    void MusicOff();
    void HelpClicked();
    void Quit();
    void ExitApp();
    void NotQuit();
    void MoreApps();
    void loadingStart();
    void Share();
    Routine Load();

private:
    bool anyKeyOrButtonWentDown() const;
};

} // namespace game
