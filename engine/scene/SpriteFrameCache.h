#pragma once
// SpriteFrameCache lives in engine/scene/SpriteFrame.h; this header names the class.

#include "engine/scene/SpriteFrame.h"
