#pragma once
// GameLayer: the play screen of one level. It creates every board of the
// level at once (stacked in one container, only the current one visible and
// ticking), counts the moves, targets, score and stars, shows them on the
// heads-up display (HUD), keeps the play state the board's turn loop reads,
// and runs the level end: the board change of multi-board levels, the win
// with its bonus phase, and the failure.
//
// One play screen exists at a time (getInstance); the destructor clears the
// instance pointer. Times are seconds of game time (the director's dt).
//
// The end dialogs (level complete, out of moves, failed, quit) live in
// game/screens and leave the level through leaveTo.
//
// Sections: states and messages; creation; HUD; counters; messages; level
// end; state.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/screens/EffectLayer.h"

namespace engine {
class EventListenerTouchOneByOne;
class Scene;
class ProgressTimer;
namespace ui {
class ScrollView;
}
}  // namespace engine
class GameBoard;
class CandyBlock;
class Character;

// ------------------------------------------------------- states and messages

// The play state the board's turn loop reads.
enum GAME_STATE : int {
    STATE_NONE = 0,           // a level end was handed to its sequence, or a board change runs
    STATE_PLAYING = 1,
    STATE_BOARD_CLEARED = 2,  // targets of this board done, another board follows
    STATE_LEVEL_CLEARED = 3,  // targets of the last board done
    STATE_BONUS = 4,          // the bonus phase after a won level
    STATE_FAILED = 5,         // no moves left with targets open
    STATE_FAILED_LAST = 8,    // 6..8 are failure states too, handled as STATE_FAILED
};
constexpr bool isFailedState(int state) { return state >= STATE_FAILED && state <= STATE_FAILED_LAST; }

// Why a level failed (GameLayer::failCause): the end dialogs offer more moves
// only for FAIL_OUT_OF_MOVES; more moves cannot help a board with no move on it.
enum FailCause : int {
    FAIL_OUT_OF_MOVES = 0,      // the move budget ran out with targets open
    FAIL_NO_MOVE_ON_BOARD = 1,  // no swap exists and no shuffle could make one
};

// Pop-up messages of the play screen.
enum MSGTYPE : int {
    MSG_NO_MATCH = 20110,
    MSG_SCORE_1 = 20111,
    MSG_SCORE_2 = 20112,
    MSG_SCORE_3 = 20113,
    MSG_SCORE_4 = 20114,
    MSG_STEP = 20115,         // board complete, "next/count"
    MSG_FIVE_MOVES = 20116,
    MSG_SWEET_PARTY = 20117,  // level complete, before the bonus
};

constexpr int MAX_TARGETS = 10;
// The HUD has this many target slots; further targets count without a slot.
constexpr int TARGET_SLOT_COUNT = 5;
// Vertical distance between stacked boards, design units of the container.
constexpr float BOARD_STACK_STEP = 1408.f;
// Side of the square board container while a board is in play, design units.
constexpr float BOARD_CONTAINER_SIZE = 10000.f;
constexpr int GAME_LAYER_TAG = 10002;

class GameLayer : public EffectLayer {
public:
    // =============================================================== creation

    // The play screen in existence, or null.
    static GameLayer* getInstance();
    // A scene holding a new play screen for g_nLevelIndex (scene tag 10002,
    // the screen its child with the same tag). Null, with one log line, when
    // the catalogue gives the level no board: the caller stays where it is.
    static engine::Scene* scene();
    // The play screen of `level` with all its boards, HUD and messages; null
    // (logged) when the level has no board. Sets g_nLevelIndex.
    static GameLayer* create(int level);
    ~GameLayer() override;

    // Called with the LAYER_ID a dialog leaves the level for; the default
    // leaves through the loading screen (and the screen's cover). Tests
    // replace it; nullptr restores the default.
    using LeaveHandler = std::function<void(int layer)>;
    static void setLeaveHandler(LeaveHandler handler);
    // Leaves the level for `next` as the end dialogs' buttons do.
    static void leaveTo(int next);

    // ==================================================================== HUD

    // Builds the HUD from the layout of the current orientation, unless the
    // one built last already is and the screen size is unchanged; then fills
    // it and places the boards.
    void OnChangeScreenSize(float elapsed);
    // Moves text and the score arc with its star marks.
    void getLevel_Info();
    // Targets of board `boardIndex` (0-based) into the arrays and the slots.
    void getTarget_Info(int boardIndex);
    // Score text, arc, newly reached stars, remaining counts of the targets.
    void updateGameInfos();
    // Score text = g_nScore with thousands separators.
    void startUpdate();
    // Level number, hint highlights (hidden), arrival times cleared, and a
    // new character in place of the old one: the witch on game mode 3, else
    // the girl, where the HUD's hidden "character" node stands.
    void initInterface();
    // Loads every picture and layout the level may show (at creation).
    void loadUsingTextures();
    // ((VIRT_HEIGHT - y) / VIRT_HEIGHT) * 100 + y.
    static float getChangePositionY(float y);

    // =============================================================== counters

    // An accepted swap: one move less; the text pulses; at 5 left the message.
    void decreaseMoves();
    // n more moves; the level plays again, unless it is already won (then
    // the moves are only added).
    void addMoves(int n);
    // A flying piece reached its target icon at `position` (board pixels):
    // +4000 points, at most once per 0.3 s of board time per piece type.
    void targetCandyReached(CandyBlock* piece, engine::Node* icon, engine::Vec2 position);

    // ===================================================== tools and boosters

    // Applies the boosters chosen for the level (g_curBoosterType), once, at
    // creation; every slot ends BOOSTER_NONE. A slot paid neither from stock
    // nor with coins is cleared without its effect (logged).
    void processBooster();
    // Handler of "btnBooster1".."4" (button k is tool k - 1): arms the tool,
    // disarms it when it was armed, or opens the tool shop when none is owned.
    void OnToolClick(engine::Node* button);
    // Redraws the four tool buttons: the armed one ticked with two glows,
    // the others their owned count or, with none owned, their price.
    void updateToolInfo();
    // The board gives every touch that begins inside its 9 x 9 square while
    // the player may act, with the touched piece (or null). 0: no tool armed,
    // the touch goes on as a selection; 2: the tool took the touch and the
    // board runs its after-move step. A piece the tool cannot take counts as
    // no piece: the tool stays armed and nothing is paid.
    int processTool(int tool, CandyBlock* piece);
    // A tool or pause button of the HUD is under `worldPoint` (design
    // units): the board leaves such a touch to the button.
    bool isHudButtonAt(engine::Vec2 worldPoint) const;
    // The last answer of processTool (the lab and tests reset it to -2).
    int lastToolResult = -2;

    // ========================================================= pause and keys

    // The pause button and the back key: the board's ticks, actions and
    // touches stop and the pause panel opens (tag and z 10005). Nothing while
    // the level is ending or over, or a pause panel is open.
    void OnPause();
    // The pause panel resumes: exactly what OnPause stopped runs again. A
    // second call does nothing.
    void OnResumeClicked();
    bool isPaused() const { return pauseDialog != nullptr; }
    // Keys act on release: the back key closes the top dialog or pauses; N
    // (only with g_DebugAll) opens the next level.
    void onKeyReleased(int keyCode);

    // =============================================================== messages

    // The message nodes (z 100, hidden, at the screen centre).
    void initMsgSprites();
    // Shows message `type` at `position` (play screen space).
    void showMsg(int type, engine::Vec2 position, int unused = 0);
    // The message node of `type`, or null.
    engine::Node* messageNode(int type) const;

    // ============================================================== level end

    // After a quiet board: true when the turn loop checks nothing further.
    bool detect_Win();
    bool detect_Failed();
    // The board has no move and no shuffle gives one: the level fails with
    // FAIL_NO_MOVE_ON_BOARD at the board's next quiet tick. Nothing once over.
    void failNoMoveOnBoard();
    void failed(int state, float delaySeconds);
    void ShowFailed(int flag);
    // The out of moves dialog bought more moves: the level plays on.
    void continueWithMoves(int moves);
    // The level is lost for good: the failed dialog (an open settings panel
    // is removed without resuming the board).
    void openLoseLife();
    // The quit question, from the settings panel.
    void openQuitLayer();
    // The tool shop for `tool` (TOOL_BOMB..TOOL_SHUFFLE), unless one is open.
    void openToolShop(int tool);
    void ShowLevelComplete();
    // Decodes the pictures the level end shows first, one a frame, before it shows them.
    void decodeLevelEndPictures();
    void processGetBonus();
    void shootStar();
    void explodeRowColsWhenGettingBonus();
    void ShowWin();
    void ShowStepComplete();
    void GoNextGameBoard();

    // ================================================================== state

    std::vector<engine::Ptr<GameBoard>> boards;
    int currentBoardIndex = 0;
    GameBoard* currentBoard = nullptr;  // boards[currentBoardIndex]
    int movesLeft = 0;
    int targetCount = 0;
    std::array<int, MAX_TARGETS> targetTypes{};
    std::array<int, MAX_TARGETS> targetCollected{};
    std::array<int, MAX_TARGETS> targetRequired{};
    std::array<float, 3> starPoints{};
    std::array<bool, 3> starReached{};
    int starsEarned = 0;
    GAME_STATE playState = STATE_NONE;
    FailCause failCause = FAIL_OUT_OF_MOVES;  // read when playState is a failure
    bool bonusRunning = false;
    engine::Ptr<engine::Node> movesLabel;   // "txtMoveNum" of the HUD, or null
    engine::Ptr<engine::Node> scoreLabel;   // "txtScore" of the HUD, or null
    engine::Ptr<engine::ProgressTimer> progressBar;
    std::array<engine::Node*, 3> starMarks{};                 // in the HUD, or null
    std::vector<engine::Node*> targetSlots;                   // visible slots in target order; tag = target type
    std::array<engine::Node*, MAX_TARGETS> targetCountLabels{};  // null past the slots
    engine::ui::ScrollView* boardContainer = nullptr;         // child of the screen
    std::vector<engine::Ptr<CandyBlock>> wipeList;
    engine::Ptr<engine::Node> pauseDialog;  // the open pause panel, or null
    // The figure beside the board; replaced whenever the HUD is built again.
    engine::Ptr<Character> character;
    // Runs `step` on the character shown when it runs (a delayed callback
    // must not reach the figure a HUD rebuild replaced); nothing without one.
    void runOnCharacter(void (Character::*step)());

    // The level end: set when the end stand-in opens.
    bool endDialogOpen = false;
    bool levelWon = false;
    int lastMessage = 0;  // last message shown (0 = none)

    // The HUD in use, and the number the moves text shows.
    engine::Node* hud() const { return m_hud.get(); }
    int movesShown() const { return m_movesShown; }
    // A level end (board or level cleared) is pending or running.
    bool isWinPending() const { return m_winPending; }

    // ============================================================ read access
    // What the lab, tests and tools print or check, read without touching the
    // fields above (which the screen's own rules write).
    struct TargetState {
        int type;  // CANDY_TYPE
        int required;
        int collected;
    };
    int moves() const { return movesLeft; }
    GAME_STATE state() const { return playState; }
    int stars() const { return starsEarned; }
    bool bonusPlayed() const { return bonusRunning; }
    // The level has ended (its end dialog is open), and ended won.
    bool ended() const { return endDialogOpen; }
    bool endedWon() const { return endDialogOpen && levelWon; }
    // The targets of the board in play, in their order.
    std::vector<TargetState> targets() const {
        std::vector<TargetState> out;
        for (int t = 0; t < targetCount; ++t) out.push_back({targetTypes[t], targetRequired[t], targetCollected[t]});
        return out;
    }
    int boardCount() const { return static_cast<int>(boards.size()); }
    // Board `number` (1 = first), or null past the last.
    GameBoard* boardNumber(int number) const {
        return number >= 1 && number <= boardCount() ? boards[number - 1].get() : nullptr;
    }
    // Number (1 = first) of the board in play; 1 before a board is.
    int currentBoardNumber() const {
        for (int i = 0; i < boardCount(); ++i)
            if (boards[i].get() == currentBoard) return i + 1;
        return 1;
    }

    GameLayer();  // use create()

private:
    bool initWithLevel(int level);
    void createBoards(int level, int count);
    void loadHud(const std::string& layout);
    void coverScreenWithBackground();
    // The part of the window the HUD and the board are laid out in (design
    // units): at most as wide as the layout is drawn for, centred.
    struct PlayArea {
        float left = 0.f;         // where it starts
        float width = 0.f;        // its width
        float shrink = 1.f;       // width / drawnWidth: below 1 in windows narrower than the drawing
        float drawnWidth = 0.f;   // the window width the HUD is drawn for
        float layoutWidth = 0.f;  // the same in the layout's own units
    };
    static PlayArea playArea();
    void fitHudToWindow();
    void fitBoardBetweenPanelAndButtons(float& scale, engine::Vec2& at) const;
    static void keepInsideWindow(engine::Node* part);
    void wireHudNodes();
    void placeBoardContainer();
    void setContainerSize(float size);
    void stackBoards(float centre);
    void setMovesText(int value);
    static void setText(engine::Node* node, const char* text);
    static void setNumber(engine::Node* node, int value);
    void showTargetDone(int t);
    void placeTargetSlots(int n, engine::Vec2 reference);
    void animateMessage(int type, engine::Node* node);
    void showSweetParty(engine::Node* node);
    void showStep(engine::Node* node);
    void clearArrivalTimes();
    void createCharacter();
    void openEndDialog(bool won);
    // Tools and boosters (Tools.cpp).
    bool payForBooster(int booster);
    void flyAdd3();
    void rebuildTwoCandies(std::vector<engine::Ptr<CandyBlock>>& plain, int type);
    void addToolGlows(engine::Node* button, engine::Node* check);
    bool isToolTarget(const CandyBlock* piece) const;
    int actOnTool(int tool, CandyBlock* piece);
    void useHammer(CandyBlock* piece);
    void useCrane(CandyBlock* piece);
    void useBomb();
    void useShuffle();
    static void clearBoardByBomb(GameBoard& board);
    // Pause, keys and the HUD buttons (Pause.cpp).
    void listenToKeys();
    void wireToolAndPauseButtons();
    void relayoutDialogs();
    void onBackKey();
    void openNextLevelForDebug();

    engine::Ptr<engine::Node> m_hud;
    engine::Ptr<engine::EventListenerTouchOneByOne> m_screenTouches;
    // What OnPause stopped, for OnResumeClicked to start again.
    std::vector<engine::Ptr<engine::Node>> m_pausedNodes;
    bool m_boardActiveBeforePause = false;
    std::string m_hudLayout;
    engine::Size m_hudScreen;  // SCREEN_WIDTH and SCREEN_HEIGHT the HUD was fitted to
    engine::Size m_hudFrame;   // the window's pixels the background was decoded for
    engine::Ptr<engine::Texture> m_backgroundPart;  // the part of the background the window shows
    std::map<int, engine::Ptr<engine::Sprite>> m_msgSprites;
    std::vector<engine::Ptr<engine::Sprite>> m_hintLights;
    // Board time of the last arrival per piece type; "never" after clearing.
    std::array<float, 126> m_lastArrival{};
    int m_movesShown = 0;
    bool m_winPending = false;
    // Where "target1" stands in the layout: the slots are placed around it.
    engine::Vec2 m_slotReference;
    // Layout scale of each slot icon (its user data): the arrival pulse returns to it.
    std::array<float, TARGET_SLOT_COUNT> m_iconBaseScale{};
};
