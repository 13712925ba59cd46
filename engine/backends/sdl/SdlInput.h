#pragma once
// Hands desktop input to the Director's event dispatcher: the mouse (or a
// test) as touches in frame pixels (y down), SDL key codes as engine keys.
// Shared by the window host and the headless host.

#include <cstdint>

#include "engine/base/Types.h"
#include "engine/input/Event.h"

namespace engine::input {

void touchBegan(int id, Vec2 framePixels);
void touchMoved(int id, Vec2 framePixels);
void touchEnded(int id, Vec2 framePixels);
void touchCancelled(int id, Vec2 framePixels);
// The pointer moved with no button held.
void mouseMoved(Vec2 framePixels);
// Where the last touch event was (for cancelling a touch when focus is lost).
Vec2 lastTouchPixels();

// The engine key for an SDL key code (SDL_Keycode); KEY_NONE when unmapped.
// Escape and Backspace (and the Android back key) are KEY_BACK.
EventKeyboard::KeyCode keyCodeFromSdl(int32_t sdlKeycode);
// Dispatches a key press or release; unmapped keys are ignored.
void key(int32_t sdlKeycode, bool pressed);

}  // namespace engine::input
