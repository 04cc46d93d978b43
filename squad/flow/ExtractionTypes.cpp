/*
 * Registers the mission-end script classes with the given registry, each under its own class name,
 * in one call.
 */
#include "squad/flow/ExtractionTypes.h"

#include "squad/flow/ExtractionTrigger.h"
#include "squad/flow/GameGUI.h"
#include "squad/flow/missionCompleteCheck.h"

namespace game {

void registerExtractionScripts(platform::Registry& r) {
    r.add<missionCompleteCheck>("missionCompleteCheck");
    r.add<ExtractionTrigger>("ExtractionTrigger");
    r.add<GameGUI>("GameGUI");
}

} // namespace game
