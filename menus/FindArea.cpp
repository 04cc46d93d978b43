#include "menus/FindArea.h"
