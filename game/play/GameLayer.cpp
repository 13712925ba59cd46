#include "game/play/GameLayer.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "game/board/GameBoard.h"
#include "game/board/RefUtil.h"
#include "game/catalogue/GameGlobals.h"
#include "game/level/LevelsData.h"

using namespace engine;

namespace {
GameLayer* s_instance = nullptr;
// The HUD shows at most five target slots.
constexpr int kVisibleSlots = 5;
}

GameLayer* GameLayer::getInstance() { return s_instance; }

GameLayer::GameLayer() { s_instance = this; }

GameLayer::~GameLayer() {
    if (s_instance == this) s_instance = nullptr;
}

GameLayer* GameLayer::create(int level) {
    auto screen = makeRef<GameLayer>();
    if (!screen->init() || !screen->initWithLevel(level)) return nullptr;
    screen->retain();
    screen->autorelease();
    return screen.get();
}

bool GameLayer::initWithLevel(int level) {
    setTag(10002);
    setAnchorPoint(Vec2::ZERO);
    g_nScore = 0;
    g_curToolType = TOOL_NONE;
    const int count = LevelsData::getInstance()->getMapCount(level);
    if (count < 1) return false;
    for (int number = 1; number <= count; ++number) {
        GameBoard* board = GameBoard::create();
        if (!board) return false;
        board->loadLevel(level, number);
        board->setAnchorPoint(Vec2::ZERO);
        board->setCenterPos(Vec2(5000.f, 5000.f - (number - 1) * 1408.f));
        board->setVisible(false);
        addChild(board, 3);
        boards.push_back(board);
    }
    currentBoardIndex = 0;
    currentBoard = boards.front();
    currentBoard->setVisible(true);
    currentBoard->m_active = true;
    movesLeft = currentBoard->m_level->moveCount;
    // Bare stand-in for the HUD's moves text: the moves bonus piece flies to it.
    movesLabel = Node::create();
    movesLabel->setPosition(60.f, 540.f);
    addChild(movesLabel, 10, "txtMoveNum");
    starReached.fill(false);
    starsEarned = 0;
    g_GameOver = false;
    playState = STATE_PLAYING;
    bonusRunning = false;
    for (int i = 0; i < 3; ++i) starPoints[i] = float(currentBoard->m_level->starPoints[i]);
    getTarget_Info(0);
    return true;
}

void GameLayer::getTarget_Info(int boardIndex) {
    const GameData& rec = *boards[boardIndex]->m_level;
    targetCount = std::min<int>(MAX_TARGETS, static_cast<int>(rec.targetTypes.size()));
    for (Node* slot : targetSlots) slot->removeFromParentAndCleanup(true);
    targetSlots.clear();
    for (int t = 0; t < targetCount; ++t) {
        targetTypes[t] = rec.targetTypes[t];
        targetCollected[t] = 0;
        targetRequired[t] = t < static_cast<int>(rec.targetCounts.size()) ? rec.targetCounts[t] : 0;
        // Until the HUD exists, each of the first five targets gets a bare slot
        // whose icon the collected pieces fly to, as they will to the HUD's.
        if (t < kVisibleSlots) {
            Node* slot = Node::create();
            slot->setTag(targetTypes[t]);
            slot->setPosition(60.f, 500.f - 57.f * t);
            slot->addChild(Sprite::create(), 0, "target_icon");
            addChild(slot, 10);
            targetSlots.push_back(slot);
        }
    }
}

void GameLayer::updateGameInfos() {
    for (int i = 0; i < 3; ++i) {
        if (!starReached[i] && starPoints[i] <= float(g_nScore)) {
            starReached[i] = true;
            ++starsEarned;
        }
    }
}

void GameLayer::startUpdate() {
    // The score text comes with the HUD.
}

void GameLayer::decreaseMoves() { --movesLeft; }

void GameLayer::addMoves(int n) {
    playState = STATE_PLAYING;
    g_GameOver = false;
    movesLeft += n + 1;
    decreaseMoves();
}

void GameLayer::targetCandyReached(CandyBlock* piece, Node*, Vec2) {
    if (!piece || !currentBoard) return;
    const int type = std::clamp(piece->m_type, 0, 125);
    const float now = currentBoard->m_clock;
    if (m_lastArrival[type] > 0.f && now - m_lastArrival[type] < 0.3f) return;
    m_lastArrival[type] = now;
    g_nScore += 4000;
}

int GameLayer::processTool(int tool, CandyBlock*) {
    // Tools come with the play screen's tools; no tool takes the touch yet.
    (void)tool;
    return 0;
}

void GameLayer::showMsg(int message, Vec2) { lastMessage = message; }

bool GameLayer::detect_Win() {
    for (int t = 0; t < targetCount; ++t)
        if (targetRequired[t] - targetCollected[t] > 0) return false;
    GameBoard* board = currentBoard;
    if (currentBoardIndex + 1 >= static_cast<int>(boards.size())) {
        playState = STATE_LEVEL_CLEARED;
        board->m_turnState = 3;
        return true;
    }
    const GameData& rec = *board->m_level;
    const bool milkHome = rec.roadEndColumn < 0 || rec.roadEndRow < 0 ||
                          board->getObject(KIND_MILK, rec.roadEndColumn, rec.roadEndRow) != nullptr;
    if (milkHome) {
        playState = STATE_BOARD_CLEARED;
        board->m_turnState = 3;
    }
    return true;
}

bool GameLayer::detect_Failed() {
    if (currentBoard->isExitsFlyingCandyToTarget() || movesLeft > 0) return false;
    playState = STATE_FAILED;
    currentBoard->m_turnState = 3;
    return true;
}

void GameLayer::failed(int, float delaySeconds) {
    g_GameOver = true;
    runAction(Sequence::create(DelayTime::create(delaySeconds), CallFunc::create([this] { ShowFailed(0); })));
}

void GameLayer::ShowFailed(int flag) {
    // Stand-in for the out-of-moves dialog.
    if (flag != 0) return;
    endDialogOpen = true;
    levelWon = false;
}

void GameLayer::ShowLevelComplete() {
    // The bonus phase comes with the play screen's level end; the stand-in wins at once.
    ShowWin();
}

void GameLayer::ShowStepComplete() {
    currentBoard->m_active = false;
    currentBoard->m_turnState = 0;
    playState = STATE_NONE;
    if (currentBoardIndex + 1 < static_cast<int>(boards.size())) boards[currentBoardIndex + 1]->setVisible(true);
    GoNextGameBoard();
}

void GameLayer::GoNextGameBoard() {
    g_GameOver = false;
    currentBoard->setVisible(false);
    ++currentBoardIndex;
    currentBoard = boards[currentBoardIndex];
    getTarget_Info(currentBoardIndex);
    currentBoard->m_active = true;
    playState = STATE_PLAYING;
    m_lastArrival.fill(0.f);
}

void GameLayer::ShowWin() {
    g_nStar = starsEarned;
    if (currentBoard) currentBoard->stop();
    endDialogOpen = true;
    levelWon = true;
}

void GameLayer::explodeRowColsWhenGettingBonus() {
    // Comes with the play screen's bonus phase.
}
