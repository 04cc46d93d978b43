/*
 * Registers both game controller classes with the given registry under their own class names.
 */
#include "squad/flow/FlowScripts.h"

#include "squad/flow/GameController.h"
#include "squad/flow/GameControllerNew.h"

namespace game {

void registerFlowScripts(platform::Registry& r) {
    r.add<GameControllerNew>("GameControllerNew");
    r.add<GameController>("GameController");
}

} // namespace game
