#include "NavTestScene.h"
#include <gtest/gtest.h>
TEST(Dummy, Build) {}
