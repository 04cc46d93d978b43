#include "squad/flow/missionCompleteCheck.h"

#include "squad/flow/GameControllerNew.h"

namespace game {

void missionCompleteCheck::describe(ScriptType<missionCompleteCheck>& t) {
    t.field("startExtraction", &missionCompleteCheck::startExtraction)
        .field("gameOverPopup", &missionCompleteCheck::gameOverPopup)
        .field("gamePauseBtn", &missionCompleteCheck::gamePauseBtn)
        .method("MissionCompleted", &missionCompleteCheck::MissionCompleted);
}

void missionCompleteCheck::update() {
    // Only riflemen that are still in play count; the first one the tag index finds ends the
    // look, rather than a count of the whole crowd's objects every frame.
    if (world().findWithTag("RifleEnemy")) return;
    // Repeats every frame once won: one more pending popup per frame, the first is due 15 s
    // after the last rifleman went.
    startExtraction->setActive(true);
    GameControllerNew::missionCompleted = true;
    gamePauseBtn->setActive(false);
    invoke("MissionCompleted", 15.0f);
}

void missionCompleteCheck::MissionCompleted() { gameOverPopup->setActive(true); }

} // namespace game
