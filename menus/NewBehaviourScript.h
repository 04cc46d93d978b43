// NewBehaviourScript: a placeholder the level designer left on some objects; it does nothing.
#pragma once
#include "platform/core/Script.h"

namespace game {

class NewBehaviourScript : public platform::Script {};

} // namespace game
