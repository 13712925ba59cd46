#pragma once
// TransitionFade lives in engine/director/Transition.h; this header names the class.

#include "engine/director/Transition.h"
