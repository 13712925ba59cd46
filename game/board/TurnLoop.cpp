// The turn loop: one wait timer; each tick either waits or advances the board
// by exactly one phase (refill, match removal, quiet-board work, the
// after-move step, the level-end decisions taken with the play screen).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "game/board/GameBoard.h"
#include "game/catalogue/PieceTypes.h"
#include "game/board/SubBoard.h"
#include "game/board/PlayScreenLink.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/UIUtils.h"
#include "game/play/GameLayer.h"
#include "game/screens/TutorialLayer.h"
#include "game/catalogue/ZLayers.h"

using namespace engine;
using board::CELL_COUNT;

int GameBoard::praiseMessageFor(int removedCount) {
    if (removedCount <= 8) return 0;
    if (removedCount <= 11) return 20111;
    if (removedCount <= 14) return 20112;
    if (removedCount <= 17) return 20113;
    return 20114;
}

bool GameBoard::isQuiet() {
    return m_active && !m_busy && m_waitTime <= 0.0 && m_touchDelay <= 0.f && !isAnyCandyMoving() && !isAnyMilkFlowing() &&
           m_turnState == TURN_IDLE && m_flyingToTarget.empty() && getNumberOfRunningActions() == 0 && !isReshuffleDue() &&
           std::none_of(m_subBoards.begin(), m_subBoards.end(), [](const Ptr<SubBoard>& s) { return s->isRunning(); });
}

std::string GameBoard::pendingWork() {
    std::string out;
    auto add = [&out](const std::string& what) { out += (out.empty() ? "" : ", ") + what; };
    char wait[64];
    if (!m_active) add("board inactive");
    if (m_waitTime > 0.0 || m_busy) {
        std::snprintf(wait, sizeof wait, "wait %.2f s", std::max(0.0, m_waitTime));
        add(wait);
    }
    if (m_touchDelay > 0.f) add("touch delay");
    if (isAnyCandyMoving()) add("moving piece");
    if (isAnyMilkFlowing()) add("milk flowing");
    if (m_turnState != TURN_IDLE) add("turn state " + std::to_string(int(m_turnState)));
    if (!m_flyingToTarget.empty()) add(std::to_string(m_flyingToTarget.size()) + " flight(s) to a target");
    if (const std::size_t steps = getNumberOfRunningActions()) add(std::to_string(steps) + " scheduled board step(s)");
    for (const Ptr<SubBoard>& sub : m_subBoards)
        if (sub->isRunning()) add("sub-board run");
    if (isReshuffleDue()) add("reshuffle due");
    return out;
}

void GameBoard::onTick(float dt) {
    if (!m_active) return;
    m_clock += dt;
    m_waitTime -= dt;
    m_touchDelay = std::max(0.f, m_touchDelay - dt);
    m_busy = m_waitTime > 0.0;
    if (m_waitTime > 0.0 || m_touchDelay > 0.f) {
        m_idleTime = dt;
        if (m_waitTime > 0.0) return;
    } else {
        m_idleTime += dt;
    }
    // Milk floods cell by cell through its own m_moving; the board is not
    // quiet (nor may the level end) while it still grows.
    if (isAnyCandyMoving() || isAnyMilkFlowing()) return;
    setVisible(true);

    if (fillBoard(false) >= 1) {
        delay(DELAY_TIME_AFTER_FILLBOARD);
        return;
    }
    if (deleteEquals()) {
        delay(DELAY_TIME_AFTER_DELETEEQUALS);
        return;
    }
    processWhenNoFallingCandies();
    if (m_busy || isAnyCandyMoving()) return;

    GameLayer* screen = playScreen::get();
    if (m_busy) return;
    if (!m_tutorial && screen) createTutorialOverlay();

    if (m_turnState != TURN_IDLE) {
        if (m_turnState == TURN_AFTER_MOVE) processAfterOneMove();
        if (m_waitTime > 0.0 || m_touchDelay > 0.f) {
            m_turnState = TURN_IDLE;
            return;
        }
        if (!screen) {
            m_turnState = TURN_IDLE;
        } else {
            runLevelEndStep();
            if (m_turnState != TURN_IDLE) return;  // a bonus step left the board busy; it repeats on a later quiet tick
        }
    } else if (!m_noShuffleHelps && isNoMatch()) {
        processNoMatch();
    }
    if (m_tutorial && !m_tutorial->isVisible()) HintManage();

    if (!screen || g_GameOver) return;
    if (screen->detect_Win()) return;
    if (m_noShuffleHelps && m_flyingToTarget.empty()) {
        playScreen::failNoMoveOnBoard();
        return;
    }
    if (screen->detect_Failed()) return;
    detect_Msg();
}

void GameBoard::runLevelEndStep() {
    GameLayer* screen = playScreen::get();
    Ptr<GameLayer> keep(screen);
    GAME_STATE state = screen->playState;
    if (state == STATE_LEVEL_CLEARED || state == STATE_BOARD_CLEARED) {
        g_GameOver = true;
        const bool last = state == STATE_LEVEL_CLEARED;
        screen->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([keep, last] {
                                               if (last) keep->ShowLevelComplete();
                                               else keep->ShowStepComplete();
                                           })));
        screen->playState = STATE_NONE;
        m_turnState = TURN_IDLE;
        return;
    }
    if (isFailedState(state)) {
        screen->failed(state, 1.0f);
        state = screen->playState;
        if (state != STATE_BONUS) {
            m_turnState = TURN_IDLE;
            return;
        }
    }
    if (state == STATE_BONUS) {
        processFiveCandyWhenGettingBonus();
        if (m_busy || isAnyCandyMoving()) return;
        processSnowBlockCandiesAuto();
        if (m_busy || isAnyCandyMoving()) return;
        screen->explodeRowColsWhenGettingBonus();
        if (m_busy || isAnyCandyMoving()) return;
        screen->runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([keep] { keep->ShowWin(); })));
    }
    m_turnState = TURN_IDLE;
}

void GameBoard::createTutorialOverlay() {
    GameLayer* screen = playScreen::get();
    TutorialLayer* tutorial = TutorialLayer::create();
    if (!tutorial) return;
    m_tutorial = tutorial;
    tutorial->initWithLevelIndex(this, m_level ? m_level->level : g_nLevelIndex);
    tutorial->showNextTutorial();
    tutorial->setAnchorPoint(Vec2::ZERO);
    placeTutorialOverlay();
    screen->addChild(tutorial, zorder::PLAY_TOP);
}

void GameBoard::placeTutorialOverlay() {
    if (!m_tutorial) return;
    const Vec2 origin = convertToWorldSpace(Vec2::ZERO);
    m_tutorial->setPosition(origin);
    m_tutorial->setScale(origin.distance(convertToWorldSpace(Vec2(0, 100))) / 100.f);
}

void GameBoard::processWhenNoFallingCandies() {
    const PieceLayer& blockers = m_objects[KIND_BLOCKER];
    if (blockers.empty()) return;
    for (int i = 0; i < CELL_COUNT; ++i) {
        const CandyBlock* p = blockers.atIndex(i);
        if (p && p->m_armed) {
            runAfterDelay(EFFECT_TIME_PINATA_SHOOT / 3, [this] { processWhenDestroyPinatas(); });
            delay(EFFECT_TIME_PINATA_SHOOT);
            break;
        }
    }
    // Complete umbrellas fire once each, in cell order, one after the other.
    for (int i = 0; i < CELL_COUNT; ++i) {
        CandyBlock* p = blockers.atIndex(i);
        if (!p || p->m_type != pt::UM) continue;
        auto* umbrella = static_cast<CandyUmbrella*>(p);
        if (!umbrella->m_complete || umbrella->m_fired) continue;
        umbrella->m_fired = true;
        umbrella->stopAllActions();
        // A long fall leaves the wait below zero: the wipe starts now, not in the past.
        const double w = std::max(0.0, m_waitTime);
        Ptr<CandyUmbrella> keep(umbrella);
        runAfterDelay(float(w), [this, keep] { processSwapColorWipeAndColorWipe(keep, keep); });
        runAfterDelay(float(w + 2.8), [keep] { keep->deleteAllShownItems(); });
        m_waitTime = w + 3.0;
        m_busy = true;
        noteStateChange();
    }
}

void GameBoard::processAfterOneMove() {
    double w = std::max(0.0, m_waitTime);
    auto schedule = [this](double at, auto step) { runAfterDelay(float(at), step); };
    auto raise = [this, &w](double by) {
        w = std::max(w, w + by);
        m_waitTime = w;
        m_busy = true;
    };
    m_waitTime = w;

    auto firstBlockerOf = [this](std::initializer_list<int> types) {
        const PieceLayer& blockers = m_objects[KIND_BLOCKER];
        for (int i = 0; i < CELL_COUNT && !blockers.empty(); ++i)
            if (const CandyBlock* p = blockers.atIndex(i); p && std::find(types.begin(), types.end(), p->m_type) != types.end())
                return true;
        return false;
    };

    if (firstBlockerOf({pt::O6}) && !m_coverBrokenThisMove) {
        schedule(w, [this] { processChocoMaker(); });
        // The chocolate sets off 0.4 s into the step: it must land before the
        // conveyor, a sub-board or a crow moves the candy it was aimed at.
        raise(0.4 + EFFECT_TIME_CHOCO_MAKE + DELAY_TIME_AFTER_CHOCO_MAKE);
    }
    if (isExistsConveyor()) {
        schedule(w + DELAY_TIME_BEFORE_CONVEYOR, [this] { processConveyor(); });
        raise(DELAY_TIME_BEFORE_CONVEYOR + EFFECT_TIME_CONVEYOR + DELAY_TIME_AFTER_CONVEYOR);
    }
    bool subBoardWork = false;
    for (const Ptr<SubBoard>& sub : m_subBoards) {
        for (const auto& [column, row] : m_itemLineHits)
            if (sub->contains(column, row)) sub->armed = true;
        subBoardWork = subBoardWork || sub->armed;
    }
    // Hits are this move's only: kept, they would grow for ever on a board
    // without sub-boards and arm a slide that has since moved over the cell.
    m_itemLineHits.clear();
    if (subBoardWork) {
        schedule(w + DELAY_TIME_BEFORE_SUBBOARDWORK, [this] { processSubBoards(); });
        raise(DELAY_TIME_BEFORE_SUBBOARDWORK + EFFECT_TIME_SUBBOARD_MOVING + DELAY_TIME_AFTER_SUBBOARDWORK);
    }
    if (firstBlockerOf({pt::O4, pt::O7})) {
        schedule(w, [this] { processCrows(); });
        raise(EFFECT_TIME_CROW + DELAY_TIME_AFTER_CROW);
    }
    if (m_level && m_level->gameMode == 3 && !m_witchAttacked) {
        schedule(w + 0.1, [this] { processWitchAttack(); });
        // Her chocolate lands 1.4 s after the attack starts: the end tests
        // and the next touch wait for it.
        raise(1.5);
    }

    if (isExistsObjectOfType(pt::SAFE0) || isExistsObjectOfType(pt::SAFE1)) {
        processSafes();
        w = std::max(w, m_waitTime);
    }
    if (!m_foamBrokenThisMove && isExistsObjectOfType(pt::FOAM)) {
        schedule(w + 0.1, [this] { createCandyBySpreadableFoam(); });
        raise(0.3);
    } else {
        m_foamBrokenThisMove = false;
    }
    if (m_tutorial) {
        m_tutorial->showNextTutorialAfter(float(w + 0.1));
    }
    m_witchAttacked = false;
}

void GameBoard::detect_Msg() {
    const int removed = static_cast<int>(m_removedThisMove.size());
    if (removed > 5) {
        if (const int message = praiseMessageFor(removed); message != 0) {
            playScreen::showMessageAtCentre(message);
        }
    }
    m_removedThisMove.clear();
}
