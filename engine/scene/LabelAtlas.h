#pragma once
// LabelAtlas lives in engine/scene/Label.h; this header names the class.

#include "engine/scene/Label.h"
