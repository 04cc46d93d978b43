// GameController: the score-mode level. One soldier, a score and the best score kept in the
// stored settings, a health gauge fed by FireButton::MAX_HEALTH, a target pointer, a pause button
// with its menu, and the level-cleared and game-over screens. Everything is drawn here in the
// GUI pass with pictures looked up by name from the game's resources.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Script.h"
#include "platform/gui/GuiStyle.h"

#include <cstdint>

namespace game {

using namespace platform;

class GameController : public Script {
public:
    static inline bool isPause = false;
    static inline int32_t score = 0;

    GuiSkin guiSkin;
    TextureRef levelClearTex;
    TextureRef comingsoon;
    Ref<SceneObject> joystick;
    Ref<SceneObject> touchpad;
    Ref<SceneObject> fireButton;
    Ref<SceneObject> level;

    static void describe(ScriptType<GameController>& t);

    void awake() override;
    void start() override;
    void onGui(Gui& gui) override;

    // Gauge frame, fixed at start from the screen height.
    int32_t btnHealthX = 0;
    int32_t btnHealthY = 0;
    int32_t btnHealthWidth = 0;
    int32_t btnHealthHeight = 0;

    // True while `level` or an active object under it carries a capsule collider (an enemy).
    bool levelHasEnemies() const;

private:
    void setControlsActive(bool on);
    void keepBestScore();
    void drawEndButtons(Gui& gui, const GuiStyle& restart, const GuiStyle& menu);
    void restartLevel();
    void backToMenu();

    TextureRef targetPointer;
    float SW = 0, SH = 0;
    TextureRef texPause, texBG, pausetex, gameOver, clockBG, clockFG;
    TextureRef texResume, texRestart, texMenu;
    int32_t bestScore = 0;
};

} // namespace game
