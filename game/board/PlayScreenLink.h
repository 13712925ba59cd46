#pragma once
// What the board asks of the play screen, in one place. The board runs with
// or without a play screen (tests and benchmarks build bare boards): each
// call says what it does without one. New board rules that need the screen
// add a function here instead of reaching for GameLayer::getInstance().
//
// Sections: the screen; play state; counters; targets; messages and effects.

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class Node;
}
class CandyBlock;
class Character;
class GameLayer;
enum GAME_STATE : int;

namespace playScreen {

// ------------------------------------------------------------- the screen
// The play screen in existence, or null: for the level-end hand-off and the
// overlays the board adds to the screen.
GameLayer* get();

// ------------------------------------------------------------- play state
// STATE_NONE without a screen.
GAME_STATE state();
// The board has no move that any shuffle could give: the level fails (not
// as a spent budget: more moves would not help). Nothing without a screen.
void failNoMoveOnBoard();
// The bonus phase has begun; false without a screen.
bool bonusRunning();
// Swaps are taken: playing with a move left, or no screen at all.
bool takesSwaps();
// A HUD button lies under the touch (world point); false without a screen.
bool isHudButtonAt(engine::Vec2 worldPoint);
// An armed tool's answer for the touched piece (GameLayer::processTool); 0 without a screen.
int useTool(int tool, CandyBlock* piece);

// --------------------------------------------------------------- counters
// An accepted swap used a move.
void moveMade();
void addMoves(int n);
// The score changed: the score text follows.
void scoreChanged();
// Score, stars and target counts shown again.
void targetsChanged();

// ---------------------------------------------------------------- targets
// Counts one piece for the first target of `type`; nothing when no target has it.
void countForTarget(int type);
// Some item target (N0D...) still wants more pieces than the `coming` ones
// already on the board or in flight; false without a screen.
bool itemTargetOpen(int coming);
// The HUD's target slots in target order (tag = target type); empty without a screen.
const std::vector<engine::Node*>& targetSlots();
// The moves text, where a moves bonus flies; null without a screen.
engine::Node* movesLabel();
// A flying piece reached its target icon at `position` (board pixels).
void targetReached(CandyBlock* piece, engine::Node* icon, engine::Vec2 position);

// ---------------------------------------------------- messages and effects
// Shows message `type` (a MSGTYPE) at the screen's centre, clear of the banner.
void showMessageAtCentre(int type);
// The candies a colour wipe converted, to fire together; the list is empty after.
std::vector<engine::Ptr<CandyBlock>> takeWipeList();
void clearWipeList();
// Adds a converted candy to the list (once, when `once`); nothing without a screen.
void addToWipeList(CandyBlock* piece, bool once = false);
// The character shown now (a HUD rebuild replaces it: look it up when a
// delayed step runs, never keep it), or null without a screen or figure.
Character* character();
// Plays a step of the level's character (the girl or the witch).
void runOnCharacter(void (Character::*step)());

}  // namespace playScreen
