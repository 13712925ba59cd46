// The level end: the win and failure tests the turn loop asks after every
// quiet board, the board change of multi-board levels, the win with its
// bonus phase (moves left become stripes, then every special fires), and
// the failure.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/app/ZuBridge.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/PieceTypes.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/play/GameLayer.h"
#include "game/screens/CompleteLayer.h"
#include "game/screens/ContinueLayer.h"
#include "game/screens/LoseLife.h"
#include "game/screens/QuitLayer.h"
#include "game/catalogue/ZLayers.h"

using namespace engine;

namespace {

constexpr float kBoardSlideSeconds = 1.5f;
constexpr float kStepMessageAt = 1.2f;
constexpr float kNextBoardAfterMessage = 0.5f;
constexpr float kBonusBannerSeconds = 3.f;
constexpr float kBoardWaitAfterFiring = 0.8f;
constexpr int kPointsPerBonusStripe = 2000;

// Chained pieces cannot be removed (deleteCandy leaves them), so the bonus
// never picks them.
bool isChained(const GameBoard& board, const CandyBlock& piece) { return board.hasKind(KIND_CHAIN, piece.m_pos); }

Vec2 screenCentre(Node* screen) {
    return getPostionWithAdmobWidth(screen, Vec2(SCREEN_WIDTH / 2.f, SCREEN_HEIGHT / 2.f));
}

// What the level end shows first: the banner and its two light rays, the
// striped candies the bonus makes of every colour, and the colours' score digits.
std::vector<std::string> levelEndPictures() {
    std::vector<std::string> pictures = {"img_res/effect/shine1.png", "img_res/effect/shine2.png",
                                         "img_res/ui/texts/sweet_party.png"};
    for (CANDY_TYPE t = pt::N1; t <= pt::N6; ++t)
        pictures.push_back(std::string("pic/jewels_common/") + g_CandyInfos[3 * t + (t % 2) + 4].name + ".png");
    for (const char* digits : {"img_res/ui/gameui/greenNum.png", "img_res/ui/gameui/redNum.png",
                               "img_res/ui/gameui/yellowNum.png", "img_res/ui/gameui/blueNum.png",
                               "img_res/ui/gameui/orangeNum.png", "img_res/ui/gameui/magentaNum.png"})
        pictures.push_back(digits);
    return pictures;
}

}  // namespace

// The level end's first pictures wait as their files' bytes; they are decoded
// one a frame in the half second between the win and the banner, so that the
// banner's frame and the bonus's first stripes do not decode a dozen at once.
void GameLayer::decodeLevelEndPictures() {
    float at = 0.f;
    for (const std::string& picture : levelEndPictures()) {
        at += float(Director::getInstance()->getAnimationInterval());
        runAction(Sequence::create(DelayTime::create(at), CallFunc::create([path = getResPath(picture)] {
                                       Director::getInstance()->getTextureCache()->addImage(path);
                                   })));
    }
}

// ================================================================ the tests

bool GameLayer::detect_Win() {
    bool complete = true;
    for (int t = 0; t < targetCount; ++t) {
        const int remaining = targetRequired[t] - targetCollected[t];
        if (remaining <= 0) {
            showTargetDone(t);
        } else {
            setNumber(targetCountLabels[t], remaining);
            complete = false;
        }
    }
    if (!complete) return false;
    GameBoard* board = currentBoard;
    if (currentBoardIndex + 1 >= static_cast<int>(boards.size())) {
        playState = STATE_LEVEL_CLEARED;
        m_winPending = true;
        board->m_turnState = TURN_LEVEL_END;
        decodeLevelEndPictures();
        return true;
    }
    // A board with a road is done once its milk stands on the road's end.
    // Until then the failure test still runs: with no move left it fails.
    const GameData& rec = *board->m_level;
    const bool hasRoadEnd = rec.roadEndColumn >= 0 && rec.roadEndRow >= 0;
    if (hasRoadEnd && board->getObject(KIND_MILK, rec.roadEndColumn, rec.roadEndRow) == nullptr) return false;
    playState = STATE_BOARD_CLEARED;
    m_winPending = true;
    board->m_turnState = TURN_LEVEL_END;
    return true;
}

bool GameLayer::detect_Failed() {
    if (currentBoard->isExitsFlyingCandyToTarget() || movesLeft > 0) return false;
    playState = STATE_FAILED;
    currentBoard->m_turnState = TURN_LEVEL_END;
    return true;
}

// ================================================================== failure

void GameLayer::failNoMoveOnBoard() {
    if (g_GameOver || playState != STATE_PLAYING || !currentBoard) return;
    failCause = FAIL_NO_MOVE_ON_BOARD;
    playState = STATE_FAILED;
    currentBoard->m_turnState = TURN_LEVEL_END;
}

void GameLayer::failed(int, float delaySeconds) {
    g_GameOver = true;
    runAction(Sequence::create(DelayTime::create(delaySeconds), CallFunc::create([this] { ShowFailed(0); })));
}

void GameLayer::ShowFailed(int flag) {
    if (flag != 0) return;
    openEndDialog(false);
}

// ====================================================================== win

void GameLayer::ShowLevelComplete() {
    showMsg(MSG_SWEET_PARTY, screenCentre(this));
    runAction(Sequence::create(DelayTime::create(kBonusBannerSeconds), CallFunc::create([this] { processGetBonus(); })));
}

void GameLayer::processGetBonus() {
    bonusRunning = true;
    while (Node* circle = currentBoard->getChildByName("spCircleInSnow")) circle->removeFromParent();
    const int n = m_movesShown;
    for (int i = 0; i < n; ++i)
        runAction(Sequence::create(DelayTime::create(0.5f + 0.1f * float(i)), CallFunc::create([this] { shootStar(); })));
    const float firing = n < 1 ? 1.1f : 0.1f * float(n) + 1.1f;
    runAction(Sequence::create(DelayTime::create(firing), CallFunc::create([this] { explodeRowColsWhenGettingBonus(); })));
}

void GameLayer::shootStar() {
    setMovesText(m_movesShown - 1);
    GameBoard* board = currentBoard;
    std::vector<CandyBlock*> plain;
    const PieceLayer& candies = board->m_objects[KIND_CANDY];
    for (int i = 0; i < board->cellCount(); ++i) {
        CandyBlock* p = candies.atIndex(i);
        if (p && pt::isPlain(p->m_type) && !isChained(*board, *p)) plain.push_back(p);
    }
    if (plain.empty()) return;
    CandyBlock* chosen = plain[static_cast<std::size_t>(std::rand()) % plain.size()];
    const int t = chosen->m_type;
    chosen->initWithIndex(board, 3 * t + (t % 2) + 4, chosen->m_pos, 0.f);  // odd colours stand, even ones lie
    g_nScore += kPointsPerBonusStripe;
    startUpdate();
}

void GameLayer::explodeRowColsWhenGettingBonus() {
    GameBoard* board = currentBoard;
    wipeList.clear();
    const PieceLayer& candies = board->m_objects[KIND_CANDY];
    for (int i = board->cellCount() - 1; i >= 0; --i) {
        CandyBlock* p = candies.atIndex(i);
        if (p && p->m_type >= pt::N1H && p->m_type <= pt::N6B && !isChained(*board, *p)) wipeList.push_back(p);
    }
    const bool fired = !wipeList.empty();
    board->explodeRowColCandies();
    if (fired) board->delay(kBoardWaitAfterFiring);
    playState = STATE_BONUS;
    board->m_turnState = TURN_LEVEL_END;
}

void GameLayer::ShowWin() {
    g_GamePause = true;
    currentBoard->stop();
    currentBoard->pause();
    Director::getInstance()->getEventDispatcher()->pauseEventListenersForTarget(currentBoard, true);
    g_nStar = starsEarned;
    const bool hadStars = g_nLevelIndex >= 0 && g_nLevelIndex < LEVEL_ARRAY_SIZE && g_nLevelStars[g_nLevelIndex] >= 1;
    // Only stored: the level's record (passLevel) writes it to the file soon after.
    SettingsStore::getInstance().setBoolForKey("FIRST_PLAY", !hadStars);
    const int level = g_nLevelIndex;
    runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([level] {
                                   if (level >= 1 && level <= 4) AdsControl::delayFullAds(0.f, 0);
                               }),
                               DelayTime::create(0.3f), CallFunc::create([this] { openEndDialog(true); })));
    ZuBridge::sendUMEvent(g_nLevelIndex, 1);
}

void GameLayer::openEndDialog(bool won) {
    endDialogOpen = true;
    levelWon = won;
    if (won) {
        if (CompleteLayer* dialog = CompleteLayer::create()) addChild(dialog, zorder::PLAY_TOP, CompleteLayer::TAG);
        return;
    }
    // More moves cannot help a board with no move on it: straight to the failed dialog.
    if (failCause == FAIL_NO_MOVE_ON_BOARD) {
        openLoseLife();
        ZuBridge::sendUMEvent(g_nLevelIndex, 2);
        return;
    }
    if (getChildByTag(ContinueLayer::TAG)) return;
    if (ContinueLayer* dialog = ContinueLayer::create()) addChild(dialog, zorder::dialogZ(ContinueLayer::TAG), ContinueLayer::TAG);
}

void GameLayer::continueWithMoves(int moves) {
    endDialogOpen = false;
    addMoves(moves);
}

// The level is over for good: an open settings panel goes without resuming
// the board, which would otherwise play on behind the failed dialog.
void GameLayer::openLoseLife() {
    g_GameOver = true;
    endDialogOpen = true;
    levelWon = false;
    if (pauseDialog) {
        pauseDialog->removeFromParent();
        pauseDialog.reset();
    }
    if (getChildByTag(LoseLife::TAG)) return;
    if (LoseLife* dialog = LoseLife::create()) addChild(dialog, LoseLife::Z, LoseLife::TAG);
}

void GameLayer::openQuitLayer() {
    if (getChildByTag(QuitLayer::TAG) || endDialogOpen) return;
    if (QuitLayer* dialog = QuitLayer::create()) addChild(dialog, zorder::dialogZ(QuitLayer::TAG), QuitLayer::TAG);
}

// ============================================================= board change

void GameLayer::ShowStepComplete() {
    if (currentBoardIndex + 1 >= static_cast<int>(boards.size())) return;
    currentBoard->m_active = false;
    currentBoard->m_turnState = TURN_IDLE;
    playState = STATE_NONE;
    boards[currentBoardIndex + 1]->setVisible(true);

    setContainerSize(BOARD_STACK_STEP);
    stackBoards(BOARD_STACK_STEP / 2);
    for (const Ptr<GameBoard>& board : boards)
        board->runAction(EaseInOut::create(MoveBy::create(kBoardSlideSeconds, Vec2(0.f, BOARD_STACK_STEP)), 2.f));
    runAction(Sequence::create(DelayTime::create(kStepMessageAt), CallFunc::create([this] { showMsg(MSG_STEP, screenCentre(this)); }),
                               DelayTime::create(kNextBoardAfterMessage), CallFunc::create([this] { GoNextGameBoard(); })));
}

void GameLayer::GoNextGameBoard() {
    if (currentBoardIndex + 1 >= static_cast<int>(boards.size())) return;
    g_GameOver = false;
    currentBoard->setVisible(false);
    ++currentBoardIndex;
    currentBoard = boards[currentBoardIndex];
    getTarget_Info(currentBoardIndex);
    currentBoard->m_active = true;
    playState = STATE_PLAYING;
    m_winPending = false;

    setContainerSize(BOARD_CONTAINER_SIZE);
    stackBoards(BOARD_CONTAINER_SIZE / 2);
    currentBoard->initSoundPlayTimes();
    clearArrivalTimes();
}
