// FindArea: a marker component on level areas; it has no behaviour of its own.
#pragma once
#include "platform/core/Script.h"

namespace game {

class FindArea : public platform::Script {};

} // namespace game
