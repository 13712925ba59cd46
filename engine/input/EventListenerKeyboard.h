#pragma once
// EventListenerKeyboard lives in engine/input/EventListener.h; this header names the class.

#include "engine/input/EventListener.h"
