#include "menus/NewBehaviourScript.h"
