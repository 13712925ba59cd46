/*
 * Forwards touches, pointer moves and keys to the Director's event dispatcher, fetched anew for
 * each event. Touch functions also record their position in one shared variable, which
 * lastTouchPixels() returns, while key codes are translated first and dropped when they have no
 * engine key.
 */
#include "engine/backends/sdl/SdlInput.h"

#include <SDL.h>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"

namespace engine::input {
namespace {

Vec2 g_lastTouch;

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

}  // namespace

void touchBegan(int id, Vec2 p) {
    // Stored before dispatching, so a handler that asks for the last touch gets this one.
    g_lastTouch = p;
    dispatcher()->dispatchTouchBegan(id, p);
}

void touchMoved(int id, Vec2 p) {
    g_lastTouch = p;
    dispatcher()->dispatchTouchMoved(id, p);
}

void touchEnded(int id, Vec2 p) {
    g_lastTouch = p;
    dispatcher()->dispatchTouchEnded(id, p);
}

void touchCancelled(int id, Vec2 p) {
    g_lastTouch = p;
    dispatcher()->dispatchTouchCancelled(id, p);
}

// Leaves g_lastTouch alone, since hovering is not a touch.
void mouseMoved(Vec2 p) { dispatcher()->dispatchMouseMoved(p); }

Vec2 lastTouchPixels() { return g_lastTouch; }

EventKeyboard::KeyCode keyCodeFromSdl(int32_t sdlKeycode) {
    using K = EventKeyboard::KeyCode;
    // Maps by offset, so the letters, digits and F keys must stay consecutive in the engine's enum
    // too: SDLK_c is SDLK_a + 2 and gives KEY_A + 2.
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return K(int(K::KEY_A) + (sdlKeycode - SDLK_a));
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return K(int(K::KEY_0) + (sdlKeycode - SDLK_0));
    if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) return K(int(K::KEY_F1) + (sdlKeycode - SDLK_F1));
    switch (sdlKeycode) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return K::KEY_BACK;
        case SDLK_SPACE: return K::KEY_SPACE;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return K::KEY_ENTER;
        case SDLK_TAB: return K::KEY_TAB;
        case SDLK_MENU: return K::KEY_MENU;
        case SDLK_LEFT: return K::KEY_LEFT_ARROW;
        case SDLK_RIGHT: return K::KEY_RIGHT_ARROW;
        case SDLK_UP: return K::KEY_UP_ARROW;
        case SDLK_DOWN: return K::KEY_DOWN_ARROW;
        default: return K::KEY_NONE;
    }
}

void key(int32_t sdlKeycode, bool pressed) {
    const EventKeyboard::KeyCode code = keyCodeFromSdl(sdlKeycode);
    if (code != EventKeyboard::KeyCode::KEY_NONE) dispatcher()->dispatchKey(code, pressed);
}

}  // namespace engine::input
