/*
 * Draws the score mode's display and its level-clear, pause and game-over screens in one onGui
 * pass, and acts on their buttons there. The pass chooses by three conditions: whether
 * FireButton::MAX_HEALTH, used here as the current health, is above zero, whether the level still
 * holds an active capsule collider, and whether isPause is set. The screen size must be read in
 * awake before start derives the gauge layout from it. Restart and menu buttons put the time scale
 * back to 1 before requesting a scene.
 */
#include "squad/flow/GameController.h"

#include "platform/gui/Gui.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/Resources.h"
#include "platform/settings/Settings.h"
#include "squad/controls/FireButton.h"

#include <string>

namespace game {

namespace {
constexpr const char* kBestScore = "bestScore";
constexpr int kScoreLevel = 1; // the score-mode level's place in the build list
constexpr int kMenu = 0;

// Searches depth first and stops at the first capsule found. An inactive object closes off its
// whole branch, so a capsule beneath it does not count.
bool carriesCapsule(const SceneObject& o) {
    if (!o.activeInHierarchy()) return false;
    if (o.getComponent<CapsuleCollider>()) return true;
    for (const SceneObject* ch : o.children())
        if (carriesCapsule(*ch)) return true;
    return false;
}
} // namespace

void GameController::describe(ScriptType<GameController>& t) {
    t.field("guiSkin", &GameController::guiSkin)
        .field("levelClearTex", &GameController::levelClearTex)
        .field("comingsoon", &GameController::comingsoon)
        .field("joystick", &GameController::joystick)
        .field("touchpad", &GameController::touchpad)
        .field("fireButton", &GameController::fireButton)
        .field("level", &GameController::level)
        .field("btnHealthX", &GameController::btnHealthX)
        .field("btnHealthY", &GameController::btnHealthY)
        .field("btnHealthWidth", &GameController::btnHealthWidth)
        .field("btnHealthHeight", &GameController::btnHealthHeight)
        .classValue("isPause", &GameController::isPause)
        .classValue("score", &GameController::score);
}

void GameController::awake() {
    SW = static_cast<float>(screenWidth());
    SH = static_cast<float>(screenHeight());
}

void GameController::start() {
    setControlsActive(true);
    isPause = false;
    score = 0;
    // Fractions of the screen height, cut to whole pixels: a height of 720 gives 122, 46, 239 and
    // 30. They replace whatever the described fields held before.
    btnHealthX = static_cast<int32_t>(SH * 0.17f);
    btnHealthY = static_cast<int32_t>(SH * 0.065f);
    btnHealthWidth = static_cast<int32_t>(SH * 0.332f);
    btnHealthHeight = static_cast<int32_t>(SH * 0.043f);

    // Read before the pictures: a missing one ends the start-up, and a game over must then
    // still compare with the stored best instead of overwriting it.
    bestScore = service<Settings>().getInt(kBestScore, 0);

    // A picture that is missing (the resources log it) ends the start-up there.
    Resources& res = service<Resources>();
    // Resource names do not follow the field names: texPause loads "pause", while pausetex loads
    // "texPause". Order matters too, since entries after a missing picture are not loaded.
    const std::pair<TextureRef*, const char*> pictures[] = {
        {&targetPointer, "targetPointer"}, {&texPause, "pause"},     {&texBG, "texBG"},
        {&pausetex, "texPause"},           {&gameOver, "game-over"}, {&clockBG, "clockBG"},
        {&clockFG, "clockFG"},             {&texResume, "texResume"}, {&texRestart, "texRestart"},
        {&texMenu, "texMenu"}};
    for (auto& [texture, name] : pictures) {
        *texture = res.texture(name);
        if (texture->empty()) return;
    }
}

bool GameController::levelHasEnemies() const { return carriesCapsule(level.get()); }

// The end screens call this on each pass. Once a score of 70 has replaced a best of 50 the two are
// equal, so later passes return before touching the disk.
void GameController::keepBestScore() {
    // A better score is stored and written to disk at once.
    if (score <= bestScore) return;
    bestScore = score;
    Settings& settings = service<Settings>();
    settings.setInt(kBestScore, bestScore);
    settings.save();
}

void GameController::setControlsActive(bool on) {
    joystick->setActive(on);
    touchpad->setActive(on);
    fireButton->setActive(on);
}

void GameController::restartLevel() {
    // Undoes the 0 set by the pause button; start does not reset the time scale itself.
    setTimeScale(1);
    world().requestLoad(kScoreLevel);
}

void GameController::backToMenu() {
    setTimeScale(1);
    world().requestLoad(kMenu);
}

// Shared by the level-clear and game-over screens. Sizes use the height alone, so the buttons are
// square: at 1280 by 720 they are 144 pixels wide, at x 384 and 704.
void GameController::drawEndButtons(Gui& gui, const GuiStyle& restart, const GuiStyle& menu) {
    gui.setPadFocus(true); // a menu: the game controller's focus works it
    if (gui.button({0.3f * SW, 0.4f * SH, 0.2f * SH, 0.2f * SH}, "", restart)) restartLevel();
    if (gui.button({0.55f * SW, 0.4f * SH, 0.2f * SH, 0.2f * SH}, "", menu)) backToMenu();
    gui.setPadFocus(false);
}

void GameController::onGui(Gui& gui) {
    // 1. skin and texts
    if (guiSkin.customStyles.size() < 5) throw MissingReference("guiSkin custom style 4");
    gui.setSkin(guiSkin);
    // The size check above covers indices 0 to 4, the ones this pass uses. Being a reference, it
    // writes the font size below into guiSkin itself.
    auto& styles = guiSkin.customStyles;
    styles[4].fontSize = gui.screenWidth() / 40;
    gui.label({0.035f * SH, 0.16f * SH, 0.2f * SH, 0.2f * SH}, "Score : " + std::to_string(score), styles[4]);
    // Read before keepBestScore runs in this pass, so a new best shows from the next pass on.
    const int32_t stored = service<Settings>().getInt(kBestScore, 0);
    gui.label({0.035f * SH, 0.21f * SH, 0.2f * SH, 0.2f * SH}, "Best   : " + std::to_string(stored), styles[4]);

    // 2. level cleared: the end screen over the running game
    const bool enemiesLeft = levelHasEnemies();
    // The search result is held for the pass, so this screen and the pause button further down
    // cannot disagree.
    if (!enemiesLeft) {
        // A cleared level ends the round as a game over does: its score counts for the best.
        keepBestScore();
        gui.drawTexture({0.3f * SW, 0.25f * SH, 0.55f * SH, 0.1f * SH}, levelClearTex);
        gui.drawTexture({0.25f * SW, 0.7f * SH, 0.9f * SH, 0.25f * SH}, comingsoon);
        setControlsActive(false);
        drawEndButtons(gui, styles[1], styles[2]);
    }

    // 3. health gauge: the fill under its frame; the negative height grows it upward
    const float health = FireButton::MAX_HEALTH;
    const float y = static_cast<float>(btnHealthY), w = static_cast<float>(btnHealthWidth);
    const float h = static_cast<float>(btnHealthHeight);
    // The fill height is h - 1.6h = -0.6h. At a screen height of 720 it starts at y 71.3 and rises
    // 18 pixels, inside the frame's 46 to 76. Width is proportional to health: 1000 gives about
    // 194 pixels, 500 about 97.
    gui.drawTexture({0.21f * SH, y + y * 0.55f, health / 1000.0f * w / 1.23f, h + h * -1.6f}, clockFG);
    gui.drawTexture({static_cast<float>(btnHealthX), y, w, h}, clockBG);

    // 4. target pointer and pause button while playing
    if (!isPause && health > 0 && enemiesLeft) {
        int tw = 0, th = 0;
        service<Resources>().textureSize(targetPointer, tw, th);
        // The size uses integer division, so a 100-pixel picture is drawn 33 wide, while the
        // position offsets are computed in floats.
        gui.drawTexture({SW / 1.95f - tw / 3.5f, SH / 1.89f - th / 3.0f, static_cast<float>(tw / 3),
                         static_cast<float>(th / 3)},
                        targetPointer);
        if (gui.button({0.02f * SW, 0.04f * SH, 0.108f * SH, 0.108f * SH}, texPause, styles[0])) {
            // The pause menu is tested after this, so it already appears in the same pass.
            isPause = true;
            setTimeScale(0);
        }
    }

    // 5. pause menu
    if (health > 0 && isPause) {
        setControlsActive(false);
        gui.drawTexture({0, 0, SW, SH}, texBG);
        gui.drawTexture({0.3f * SW, 0.2f * SH, 0.55f * SH, 0.1f * SH}, pausetex);
        gui.setPadFocus(true);
        // Resume has to undo all three effects of pausing: the flag, the hidden controls and the
        // stopped time.
        if (gui.button({0.27f * SW, 0.4f * SH, 0.2f * SH, 0.2f * SH}, "", styles[3])) {
            isPause = false;
            setControlsActive(true);
            setTimeScale(1);
        }
        // These two exits leave isPause set; start clears it when a controller next starts.
        if (gui.button({0.45f * SW, 0.4f * SH, 0.2f * SH, 0.2f * SH}, "", styles[1])) restartLevel();
        if (gui.button({0.63f * SW, 0.4f * SH, 0.2f * SH, 0.2f * SH}, "", styles[2])) backToMenu();
        gui.setPadFocus(false);
    }
    // Past this point health is zero or less, so neither the pause button nor the pause menu was
    // drawn in this pass.
    if (health > 0) return;

    // 6. game over
    keepBestScore();
    setControlsActive(false);
    gui.drawTexture({0, 0, SW, SH}, texBG);
    gui.drawTexture({0.3f * SW, 0.2f * SH, 0.55f * SH, 0.1f * SH}, gameOver);
    drawEndButtons(gui, styles[1], styles[2]);
}

} // namespace game
