#pragma once
// LayerColor lives in engine/scene/Layer.h; this header names the class.

#include "engine/scene/Layer.h"
