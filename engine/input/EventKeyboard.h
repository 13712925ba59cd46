#pragma once
// EventKeyboard lives in engine/input/Event.h; this header names the class.

#include "engine/input/Event.h"
