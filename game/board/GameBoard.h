#pragma once
// GameBoard: the grid of one board of a level. It owns every piece standing
// on the board (as children, indexed per layer and cell), turns a level
// record into pieces and background, takes the player's swaps, removes
// matches, lets pieces fall and refill, and runs the turn loop every frame.
//
// Coordinates: board pixels, origin at the lower-left corner of cell (0, 0),
// CELL_SIZE 128 per cell. Times are seconds of game time (the director's dt).
// Only the active board (m_active) ticks and takes touches.
//
// The operations are split by concern into one source each:
//   GameBoard.cpp     data model, level set-up, background, waits
//   SwapInput.cpp     touches (drag and tap-tap), swap validation, what matches what
//   KeyboardInput.cpp the keyboard cursor: arrows, space or Return, the mouse putting it away
//   MatchRemoval.cpp  match removal, deleteCandy, flying list
//   Gravity.cpp       falls, refill, spawn types, walls and tunnels
//   TurnLoop.cpp      the per-frame state machine and the after-move step
//   LineBlasts.cpp    line blasts and bombs
//   ColourWipe.cpp    the colour wipe, its conversions and follow-ups
//   SwapCombinations.cpp swaps of two specials, snow taking in a special
//   Hints.cpp         hints and the no-move reshuffle
//   SnowBlocks.cpp    snow block runs, swallows, pushes
//   PieceLooks.cpp    what each piece type shows (CandyBlock's pictures and layouts)
//   StaticBlockers.cpp, ActiveBlockers.cpp, MovingBoard.cpp:
//   the blocker rules that build on them.

#include <array>
#include <bitset>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/input/Event.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameSound.h"
#include "game/board/BlockerPieces.h"
#include "game/board/CandyBlock.h"
#include "game/board/CellPos.h"
#include "game/board/PieceLayer.h"
#include "game/level/LevelsData.h"

namespace engine {
class ActionTimeline;
class Touch;
class Event;
class EventListenerTouchOneByOne;
class EventListenerKeyboard;
class EventListenerMouse;
}  // namespace engine
class AnimationManager;
class TutorialLayer;
class SubBoard;
struct FillBookkeeping;

// Number of layers (CANDY_KIND values 0..13).
constexpr int BOARD_LAYER_COUNT = 14;

// What the turn loop still owes once the board is quiet (m_turnState).
enum TurnState : int {
    TURN_IDLE = 0,        // nothing pending
    TURN_TOOL_USED = 1,   // a tool was used
    TURN_AFTER_MOVE = 2,  // a move awaits its after-move step
    TURN_LEVEL_END = 3,   // the play screen has a level end to run
};

class GameBoard : public engine::Layer {
public:
    static GameBoard* create();
    GameBoard();
    ~GameBoard() override;
    bool init() override;
    void onEnter() override;

    // ================================================================ set-up
    // Builds the board from the record of (level, boardNumber 1..). Returns
    // the result of the set-up fill. The board is busy for >= 0.8 s after.
    int loadLevel(int level, int boardNumber);
    // Replaces the kind's piece at pos with a new piece of type; returns it.
    CandyBlock* createObject(int kind, int type, int pos);
    // Inline: the match and fall scans ask this for every neighbour of every cell.
    CandyBlock* getObject(int kind, int pos) const {
        return kind >= 0 && kind < BOARD_LAYER_COUNT ? m_objects[std::size_t(kind)].get(pos) : nullptr;
    }
    // Null when column or row lies outside 0..8.
    CandyBlock* getObject(int kind, int column, int row) const {
        return board::isOnGrid(column, row) ? getObject(kind, board::makePos(column, row)) : nullptr;
    }
    // Neighbour of pos in direction 1..4, -1 past the grid; other directions: pos.
    static int getPos(int pos, int direction);
    // Places the board so that the centre of its cells' bounding box lands on p.
    void setCenterPos(engine::Vec2 p);
    void createBackground();
    // Clips a piece to the board's cells (or lifts the clip, for a piece that leaves the board).
    void clipToCells(engine::Node* piece, bool clipped = true) const;
    // Remakes the clip from the level's cell set (a sub-board moved cells);
    // every piece clipped to the old one takes the new one.
    void rebuildCellClip();

    // ================================================================= waits
    void stop() { m_busy = true; }
    // Clears m_busy, then resumes the node's scheduler and actions.
    void resume() override;
    // Raises (never lowers) the turn loop's wait; sets m_busy.
    void delay(float seconds);
    // Raises (never lowers) the time touches stay blocked.
    void delayTouching(float seconds);
    // Last step of effect sequences: stops the node and removes it.
    void selfRemove(engine::Node* node);

    // ============================================================ swap input
    // Touch entry points in board pixels (the engine listener converts and
    // forwards). touchMovedAt returns the canSwapCandy code, or -2 when the
    // gesture did not reach canSwapCandy.
    bool touchBeganAt(engine::Vec2 boardPoint);
    int touchMovedAt(engine::Vec2 boardPoint);
    void touchEndedAt();
    // Whether the board takes a move now (active, not busy or over, playing).
    bool acceptsInput() const;
    // The cell under a board point, -1 off the grid.
    static int cellAt(engine::Vec2 boardPoint);
    // Direction 1..4 that leads from `from` to the neighbouring `to`; 0 when they are no neighbours.
    static int directionBetween(int from, int to);
    // The candy a tap or the keyboard selected, still in its cell and lit: the
    // next tap on a neighbour (or arrow key) swaps it.
    bool isWaitingCandyInPlace() const;
    CandyBlock* waitingCandy() const { return m_waitingCandy.get(); }
    // Swaps the waiting candy towards direction through canSwapCandy, exactly
    // as a drag would; returns the canSwapCandy code (-2 when nothing moved).
    int swapWaitingCandy(int direction);
    void clearSelection();
    // Keyboard play. An arrow moves the cursor to the next board cell that
    // way (the first key only shows it); space or Return takes the candy under
    // it as a tap does (and puts a taken one down); an arrow then swaps.
    void onBoardKey(engine::EventKeyboard::KeyCode key);
    bool isKeyCursorShown() const;
    int keyCursorPos() const { return m_keyCursorPos; }
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // -1 refused, 0 no match, 1 the selected candy matches, 2 only the other
    // does, 3 special combination or snow move. Fills m_matchGroup.
    int canSwapCandy(int pos, int direction);
    bool canBeBroken(CandyBlock* a, CandyBlock* b);
    // A candy's own half of canBeBroken: no wipe, chain, item or special made this step, and breakable.
    bool canJoinAMatch(const CandyBlock* c) const;
    // Packed shape: other candies of the horizontal run << 16 | vertical run;
    // fills m_matchGroup (c first) when there is a match.
    int getCanBeBrokenCandys(CandyBlock* c);
    bool isBreakable(CandyBlock* neighbour, CandyBlock* matched);
    bool isRunning() const;
    bool isAnyCandyMoving() const;
    // Milk still growing into a cell: the board is not quiet while it flows.
    bool isAnyMilkFlowing() const;

    // ========================================================= match removal
    bool deleteEquals();
    void deleteCandy(CandyBlock* piece, float delay, bool fireSpecial);
    void deleteCandyOfPos(int pos, float delay, bool fireSpecial);
    bool checkN0DSuccess(CandyBlock* item);
    bool isExistsObject(CandyBlock* piece) const;
    bool isExistsObject(int kind, CandyBlock* piece) const;
    bool isExistsObjectOfType(int type) const;  // isExistsObject(CANDY_TYPE)
    void addInFlyingCandyToTarget(CandyBlock* piece);
    void removeInFlyingCandyToTarget(CandyBlock* piece);
    bool isFlyingCandyToTarget(CandyBlock* piece) const;
    bool isExitsFlyingCandyToTarget() const { return !m_flyingToTarget.empty(); }
    // The special a packed result's shape makes: five in a line a wipe, a
    // cross a bomb, four across a column stripe, four up a row stripe, a
    // square a snow block; ACTION_NONE for a plain run of three.
    static CandyAction shapeCodeOf(int packed);
    // Special type made by shape `code` at a centre of type `centreType`; 0 for none.
    static int specialTypeFor(CandyAction code, int centreType);

    // ================================================= gravity and refill
    int fillBoard(bool initial);
    int getFallablePos(int pos, bool& diagonal, bool useRoutes);
    CandyBlock* getCanFillCandy(int target, bool useRoutes, std::vector<int>& path, bool& newPiece);
    int getCandyTypeFromDropData(int pos);
    bool isCanGoCrossTunnel(int from, int to) const;
    bool isCanGoCrossWall(int from, int to) const;
    int getPosCrossRoute(int pos) const;
    // Recolour of the set-up clean-up: always a different plain colour.
    static int recolourType(int type, int randomValue);

    // ============================================================ turn loop
    void onTick(float dt);
    void processWhenNoFallingCandies();
    void processAfterOneMove();
    void detect_Msg();
    // Praise message for n pieces removed in one move (0 = none).
    static int praiseMessageFor(int removedCount);
    // The board's own state is at rest (the lab's and verifier's "quiet"):
    // nothing waits, moves, flies, flows, is scheduled on the board, or is due
    // (an after-move step, a reshuffle).
    bool isQuiet();
    // What keeps the board from rest, for a stuck board's error line ("" at rest).
    std::string pendingWork();

    // ====================================== special candies (later rules)
    // What a colour wipe's trail does to the candy it reaches: converts it
    // (a stripe, a bomb or a snow block) or, for ACTION_NONE, removes it with
    // its neighbours' blockers. Nothing when the target has left the candy layer.
    void processCandiesByFiveCandy(CandyBlock* target, CandyBlock* wipe, CandyAction action);
    // Where the two beams of a line blast through pos end: the last board cell
    // on the lower side and on the upper side of pos (pos itself when that
    // side has none). alongRow: the blast clears pos's row.
    std::pair<int, int> lineBlastEnds(int pos, bool alongRow) const;
    void processColCandy(int pos, int colour, float delay);
    void processRowCandy(int pos, int colour, float delay);
    void processPlusCandy(int pos, int colour, float delay, bool spreadJelly, int radius);
    void processFiveCandy(CandyBlock* wipe, int colour, CandyAction action, int otherPos);
    void processSpecialCandy(CandyBlock* a, CandyBlock* b);
    void processSwapColorWipeAndColorWipe(CandyBlock* a, CandyBlock* b);
    void processFiveCandyWhenGettingBonus();
    // Fire the stripes (one blast per claimed row and column) or every piece
    // of the play screen's wipe list, then empty it. No-ops without a play screen.
    void explodeRowColCandies();
    void explodeBombCandies();
    // ============================================= hints and reshuffle
    void HintManage();
    // Pulse and sparkle on the candy at pos (nothing when there is none).
    void showMsgHint(int pos);
    // The first candy in cell order that matches now, or null.
    CandyBlock* getEqualCenterCandy();
    void stopHint();
    bool isNoMatch();
    // No swap exists on an idle board and a shuffle (or the failure it leads
    // to) has yet to run: the board is not at rest.
    bool isReshuffleDue();
    void processNoMatch();
    // Plays the first of up to 50 arrangements of the free candies that gives
    // a move (preferring one that matches nothing yet). False, with nothing
    // moved, when none does or fewer than three candies are free.
    bool replaceCandiesInNoMatch();
    // ============================================================ snow
    // Rolls the snow block in direction 1..4, one cell per
    // EFFECT_TIME_SNOWBLOCK_GO_ONEBLOCK seconds, destroying what lies in its
    // path; the block is removed where it stops. Nothing for a piece that is
    // not an N0L on the board, is chained or locked, or is rolling already;
    // a covered block only loses its cover; other directions do nothing more.
    void processSnowBlock(CandyBlock* block, int direction);
    // Sets off every snow block on the board in a random open direction.
    void processSnowBlockCandiesAuto();
    // Pushes a snow block one step in direction 1..4: a combination with an
    // uncovered candy there, else a run.
    void moveSnowBlock(CandyBlock* block, int direction);
    // The grow of a swallowing block's "snow_anim" (the parent of `anim`)
    // over `duration` seconds; `timeline` (may be null) rolls again after it.
    void processAnimWhenOtherSnowBlockAction(engine::Node* anim, float duration, engine::ActionTimeline* timeline);
    // ======================================================== blockers
    // Static blockers (StaticBlockers.cpp, pieces in BlockerPieces.h).
    // A chain CH at pos, linked to its right / upper neighbour.
    CandyChain* createChain(int pos, bool linkRight, bool linkUp);
    // A buried figure over rect (cells, see CandyFish::initWithIndex).
    CandyFish* createGingerMan(int typeOffset, bool rotated, engine::Rect rect);
    // Ties yarn balls to their strands; a ball with no yarn neighbour is
    // unravelled whole (its stages 0.075 s apart, once).
    void createYARNConnect();
    // Groups linked chains (after all pieces exist) into m_lockGroups.
    void createLockGroup();
    void removeLockGroup(CandyLockGroup* group);
    // Every lock group checks whether its last padlock went.
    void checkLockGroups();
    // Settled milk next to the emptied cell pos flows into it.
    void processMilkCandyToMe(int pos);
    // Once no unlit candle is left, every lit one goes.
    void processCandles();
    // Open safes shut and shut ones open (once per move).
    void processSafes();
    // Every figure with no floor piece left over it surfaces (two passes).
    void processGingerMans();
    // The cake item the refill brings at an entry cell now, or 0.
    int getCreateAvailCakeIndex();
    void processAttackToWitch(engine::Vec2 position);
    // A hit advances a pinata a stage; the third arms it (it then ignores hits).
    void animPinata(CandyBlock* piece);
    // Each armed pinata (layer order) shoots up to three plain candies of other
    // colours (and empty cells when there are fewer) into its own colour and
    // starts again at its first stage; with nothing to shoot it is disarmed
    // and the later ones wait for the next quiet step.
    void processWhenDestroyPinatas();
    // The end of a pinata's shot: a plain candy at pos takes the colour, an
    // empty cell gets a candy of it; a blocker there is left alone.
    void createReplaceCandyWithPinata(engine::Node* shot, int pos, int colour);
    // Every maker (in cell order) sends chocolate to a different free plain
    // candy; it lands 0.9 s later, inside the step's 1.15 s wait.
    void processChocoMaker();
    // The end of a chocolate, witch or foam flight: `carrier` (may be null)
    // leaves the board; a cover type covers pos (unless covered already),
    // another type rebuilds the candy there or fills the empty cell.
    void replaceCandy(engine::Node* carrier, int pos, int type);
    // Every crow (cell order) not under a cover or chain swaps with a free
    // neighbouring candy, a special one first; a capped crow eats a special
    // instead. The board waits 0.35 s (0.6 s after an eating).
    void processCrows();
    void processWitchAttack();
    // The first foam (layer order) with a free plain neighbour beyond no wall
    // turns it into foam in 0.6 s; one spread per call, the board waits 1.2 s.
    void createCandyBySpreadableFoam();
    // =================================================== moving board
    void createSubBoards();
    void processSubBoards();
    void processConveyor();
    bool isExistsConveyor() const;

    // =========================================== level record helpers
    // The cell's record, or null for a hole / off-grid position. Cached per
    // cell; code that edits m_level->cells calls refreshCellCache().
    const CellInfo* cellInfo(int pos) const {
        return board::isOnGrid(pos) ? m_cellInfo[board::cellIndex(pos)] : nullptr;
    }
    bool isBoardCell(int pos) const { return cellInfo(pos) != nullptr; }
    void refreshCellCache();
    // Scans of a quiet board (fill, match, move tests) are reused while the
    // board stands still. Every layer change counts; code that changes a
    // piece's type or action in place calls noteStateChange().
    uint64_t boardRevision() const;
    void noteStateChange() { ++m_stateRevision; }
    int cellCount() const;
    // The main-layer record entry of pos, or null.
    const BlockData* mainPieceAt(int pos) const;
    bool hasKind(int kind, int pos) const { return getObject(kind, pos) != nullptr; }
    bool hasJellyFloor(int pos) const;
    // The route mark record starting at pos, or null.
    const BlockData* routeAt(int pos) const;
    // Level number of the board's record (0 before loadLevel).
    int levelNumber() const { return m_level ? m_level->level : 0; }
    // The tutorial overlay (null before the first quiet tick) takes the
    // board's world position and scale again; the play screen calls it each
    // time it places the board container.
    void placeTutorialOverlay();
    TutorialLayer* tutorial() const { return m_tutorial.get(); }
    // The buried figure covering pos (figures are kept by serial, not by
    // cell), or null.
    const CandyBlock* figureCovering(int pos) const;

    // Sound effect through the application object (none without g_App).
    // `time` is m_clock for the effects one reaction repeats (thinned out to
    // one per 0.2 s), -1 for the ones that always play.
    void playEffect(_EFFECT_ID effectId, float time = -1.f);
    // Resets the application's sound throttling at level load.
    void initSoundPlayTimes();

    // ================================================================ fields
    std::array<PieceLayer, BOARD_LAYER_COUNT> m_objects;
    std::vector<CandyBlock*> m_matchGroup;          // members are in their layers while used
    std::vector<engine::Ptr<CandyBlock>> m_newSpecials;
    engine::Ptr<AnimationManager> m_animManager;
    engine::Ptr<TutorialLayer> m_tutorial;
    std::unique_ptr<GameData> m_level;
    std::bitset<board::CELL_COUNT> m_wipedCells;    // by cell index
    bool m_coverBrokenThisMove = false;
    bool m_foamBrokenThisMove = false;
    float m_idleTime = 0.f;
    double m_waitTime = 0.0;
    bool m_busy = false;
    float m_touchDelay = 0.f;
    float m_clock = 0.f;
    bool m_active = false;
    uint32_t m_comboCount = 0;
    engine::Ptr<CandyBlock> m_firstCandy;
    engine::Ptr<CandyBlock> m_secondCandy;
    engine::Vec2 m_touchStart;
    engine::Ptr<engine::Sprite> m_selectLight;
    engine::Ptr<engine::Sprite> m_keyCursor;  // hidden until a board key is pressed
    int m_keyCursorPos = -1;
    engine::Ptr<CandyBlock> m_waitingCandy;   // see isWaitingCandyInPlace
    // The board's cells as one clip: pieces (falling in, sliding past holes,
    // the selection light) are drawn only there; what flies to the HUD is not.
    engine::Ptr<engine::ClipRegion> m_cellClip;
    int m_cakeCount = 4;
    int m_minCol = 100, m_minRow = 100, m_maxCol = 0, m_maxRow = 0;
    std::vector<int> m_removedThisMove;
    std::vector<engine::Ptr<CandyLockGroup>> m_lockGroups;  // in creation order
    std::vector<engine::Ptr<CandyBlock>> m_hintSprites;
    TurnState m_turnState = TURN_IDLE;
    std::vector<engine::Ptr<CandyBlock>> m_flyingToTarget;
    std::vector<engine::Ptr<SubBoard>> m_subBoards;
    bool m_witchAttacked = false;
    std::vector<std::pair<int, int>> m_itemLineHits;  // (column, row)

    // Code of the last gesture's canSwapCandy, -2 when it never got there.
    int m_lastSwapResult = -2;
    // Line blasts and bombs fired by removals (statistics for tests and tools).
    int m_specialsFired = 0;

private:
    void placeInitialPieces();
    // The plain candies a pinata of `colour` may recolour (cell order).
    std::vector<int> pinataTargets(int colour) const;
    void shootFromPinata(const CandyBlock& pinata, int target, int colourIndex, int shot, float flight);
    // A cover, tunnel mark or chain on pos keeps a crow's candy in its cell.
    bool isCrowHeld(int pos) const;
    struct CrowPair {
        engine::Ptr<CandyBlock> crow, candy;
    };
    // The crows that act this move with the candy each takes (cell order).
    std::vector<CrowPair> pairCrowsWithCandies();
    // A lock, cover or chain on pos holds a foam there and keeps one out.
    bool isFoamHeld(int pos) const;
    // The cell the foam spreads into next, or NO_CELL.
    int foamTargetOf(const CandyBlock& foam) const;
    void spreadFoam(const CandyBlock& foam, int target);
    // A chocolate trail from `start` to `target` (board pixels), setting off
    // after `wait` s; the cover lands on pos when it arrives.
    void flyChocolate(engine::Vec2 start, engine::Vec2 target, engine::Vec2 firstControl, float wait, int pos);
    // Some swap on the board is accepted (fills m_matchGroup as a side effect).
    bool scanForMove();
    // For candidates[k] standing on cells[k]: the cell each one goes to in the
    // first tried arrangement that gives a move, or empty.
    std::vector<int> findShuffleArrangement(const std::vector<engine::Ptr<CandyBlock>>& candidates,
                                            const std::vector<int>& cells);
    void markSubBoardsChanged(int pos);
    template <class Parse>
    void createSubBoardsFrom(const char* key, const std::string& text, Parse parse);
    // Why the armed part cannot run with `runners` (itself among them): a
    // piece it would cut in two, or a cell it would take that stays on the
    // board or that a runner made before it takes too. "" when it can run.
    std::string subBoardHeldBy(const SubBoard& sub, const std::vector<const SubBoard*>& runners) const;
    int fillPass(float step, bool useRoutes, FillBookkeeping& book);
    CandyBlock* fillFrom(int target, bool useRoutes, std::vector<int>& path, bool& newPiece,
                         std::bitset<board::CELL_COUNT>& visited);
    CandyBlock* spawnAt(int target, std::vector<int>& path, bool& newPiece);
    // Redraws a yarn piece as a ball (its own picture) or as a strand turned along its link.
    void redrawYarn(CandyBlock* yarn, bool asStrand, float strandRotation);
    void cleanUpInitialMatches();
    void applySwapResult(int result, int direction);
    int swapTowards(int direction);
    void installKeyboardInput();
    void createKeyCursor();
    void placeKeyCursor(int pos);
    void runSpecialSwap(int direction);
    CandyBlock* pieceTouchedAt(engine::Vec2 p) const;
    void collectBreakableNeighbours(std::vector<engine::Ptr<CandyBlock>>& out);
    bool findMatchCentre(CandyBlock*& centre, bool& playerMade);
    void createTutorialOverlay();
    void runLevelEndStep();
    void runAfterDelay(float seconds, std::function<void()> step);
    // Shared body of the two line blasts: alongRow clears pos's row.
    void runLineBlast(int pos, int colour, float delaySeconds, bool alongRow);
    // A wipe or snow block a blast reaches is held (listed once) to fire after
    // the blast's other targets; anything else is hit now.
    void hitOrHoldForBlast(CandyBlock* target, int pos, float delaySeconds,
                           std::vector<engine::Ptr<CandyBlock>>& wipes, std::vector<engine::Ptr<CandyBlock>>& snows);
    // Wipes and snow blocks a blast met fire after the blast's other targets.
    void fireWipesAndSnowMetByBlast(const std::vector<engine::Ptr<CandyBlock>>& wipes,
                                    const std::vector<engine::Ptr<CandyBlock>>& snows, int colour,
                                    std::initializer_list<int> directions);
    void absorbSpecialIntoSnow(CandyBlock* a, CandyBlock* b);
    // The guards of a run, in their order: true when the block does not run
    // (not a snow block on the board, swallowed, chained or padlocked, only
    // losing its cover, no direction, rolling already).
    bool snowBlockStaysPut(CandyBlock* block, int direction);
    // One path cell of a run before its swallow: the hit, `at` seconds after
    // the start, runs on the block. After a swallow the swath of three cells
    // across the path is hit by the board.
    void snowHitNarrow(CandyBlock* block, int cell, float at, bool jelly);
    void snowHitWide(int pathCell, int direction, float at, bool jelly, CandyBlock* swallowed);

    // Yarn balls (by cell) whose unravelling is already scheduled.
    std::bitset<board::CELL_COUNT> m_yarnUnravelling;
    bool m_gestureDone = false;  // an accepted swap ended the current touch
    bool m_swapTried = false;       // the current touch reached canSwapCandy
    bool m_touchOnWaiting = false;  // the current touch began on the waiting candy
    uint64_t m_stateRevision = 0;
    // Revision at which the last scan found nothing to fill / no match; ~0 = none.
    uint64_t m_nothingToFillAt = ~uint64_t(0);
    uint64_t m_noGroupAt = ~uint64_t(0);
    uint64_t m_moveScanAt = ~uint64_t(0);
    bool m_moveScanFoundMove = false;
    // No shuffle could give this board a move: the level fails at the next
    // quiet tick that does not win it; the board never announces again.
    bool m_noShuffleHelps = false;
    std::array<const CellInfo*, board::CELL_COUNT> m_cellInfo{};
    engine::Ptr<engine::EventListenerTouchOneByOne> m_touchListener;
    engine::Ptr<engine::EventListenerKeyboard> m_keyListener;
    engine::Ptr<engine::EventListenerMouse> m_mouseListener;
    // Scratch buffers reused by every tick so the quiet board allocates nothing.
    std::vector<int> m_pathScratch;
    std::vector<engine::Ptr<CandyBlock>> m_removedScratch;
};
