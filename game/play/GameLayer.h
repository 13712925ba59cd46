#pragma once
// GameLayer: the play screen of one level. It creates the level's boards,
// keeps the moves, targets, score and play state that the boards read, and
// takes the calls the boards make (decreaseMoves, updateGameInfos,
// targetCandyReached, the level-end tests).
//
// This is the screen's core without its heads-up display, messages, tools,
// boosters, music or dialogs: those come with the play-screen issue. The
// level end opens a stand-in instead of a dialog (endDialogOpen), and the win
// goes straight to it without the bonus phase. One play screen exists at a
// time (getInstance); the destructor clears the instance pointer.

#include <array>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

class GameBoard;
class CandyBlock;

// The play state the board's turn loop reads.
enum GAME_STATE : int {
    STATE_NONE = 0,
    STATE_PLAYING = 1,
    STATE_BOARD_CLEARED = 2,
    STATE_LEVEL_CLEARED = 3,
    STATE_BONUS = 4,
    STATE_FAILED = 5,  // 6..8 are handled alike
};

// Pop-up messages (ids shared with the messages of the play screen).
enum MSGTYPE : int {
    MSG_NO_MATCH = 20110,
    MSG_SCORE_1 = 20111,
    MSG_SCORE_2 = 20112,
    MSG_SCORE_3 = 20113,
    MSG_SCORE_4 = 20114,
};

constexpr int MAX_TARGETS = 10;

class GameLayer : public engine::Layer {
public:
    // The play screen in existence, or null.
    static GameLayer* getInstance();
    // Creates the screen for `level` with all its boards; null when the level
    // has no board (unknown level).
    static GameLayer* create(int level);
    GameLayer();
    ~GameLayer() override;
    bool initWithLevel(int level);

    // ------------------------------------------------- board collaborators
    void getTarget_Info(int boardIndex);
    void updateGameInfos();
    void startUpdate();
    void decreaseMoves();
    void addMoves(int n);
    // A piece reached its target icon: +4000, at most once per 0.3 s per type.
    void targetCandyReached(CandyBlock* piece, engine::Node* icon, engine::Vec2 position);
    // Gives an armed tool the touched piece; 0 = no tool took the touch.
    int processTool(int tool, CandyBlock* piece);
    void showMsg(int message, engine::Vec2 position);

    // ------------------------------------------------------------ level end
    bool detect_Win();
    bool detect_Failed();
    void failed(int state, float delaySeconds);
    void ShowFailed(int flag);
    void ShowLevelComplete();
    void ShowStepComplete();
    void GoNextGameBoard();
    void ShowWin();
    void explodeRowColsWhenGettingBonus();

    // ------------------------------------------------------------ state
    std::vector<engine::Ptr<GameBoard>> boards;
    int currentBoardIndex = 0;
    GameBoard* currentBoard = nullptr;
    int movesLeft = 0;
    int targetCount = 0;
    std::array<int, MAX_TARGETS> targetTypes{};
    std::array<int, MAX_TARGETS> targetCollected{};
    std::array<int, MAX_TARGETS> targetRequired{};
    std::array<float, 3> starPoints{};
    std::array<bool, 3> starReached{};
    int starsEarned = 0;
    int playState = STATE_NONE;
    bool bonusRunning = false;
    std::vector<engine::Node*> targetSlots;      // HUD slots (tag = target type); none without the HUD
    engine::Ptr<engine::Node> movesLabel;        // HUD moves text; none without the HUD
    std::vector<engine::Ptr<CandyBlock>> wipeList;

    // Stand-in for the end dialogs: set when the level has ended.
    bool endDialogOpen = false;
    bool levelWon = false;
    int lastMessage = 0;  // last message shown (0 = none)

private:
    std::array<float, 126> m_lastArrival{};
};
