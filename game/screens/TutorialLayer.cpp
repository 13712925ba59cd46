/*
 * Guides the player through a level's scripted moves by darkening the board, opening two cells and
 * gliding a hand between them. initWithLevelIndex copies the level's rows from the table into
 * m_steps and must run before a step can show; each showNextTutorial then advances m_step and
 * draws that step. Emptying m_steps is what ends a tutorial, since the paths that show the overlay
 * again first look the current step up there. Pause and dialogs hide it through separate flags, so
 * closing one does not undo the other.
 */
#include "game/screens/TutorialLayer.h"

#include "engine/actions/Actions.h"
#include "engine/ui/Button.h"
#include "game/board/CellPos.h"
#include "game/board/GameBoard.h"
#include "game/board/RefUtil.h"
#include "game/catalogue/GameGlobals.h"
#include "game/play/PlayDialog.h"

using namespace engine;

const TUTORIAL_DATA g_tutData[21] = {
    {1, 1, "4547", "3646"},
    {1, 2, "3133", "4232"},
    {2, 1, "021232", "2322"},
    {2, 2, "2425", "2223"},
    {3, 1, "45566647", "3646"},
    {3, 2, "5464", "4544"},
    {4, 1, "2535452646", "3736"},
    {5, 1, "27375767", "4647"},
    {5, 2, "", "4746"},
    {6, 1, "445455", "3545"},
    {6, 2, "", "4443"},
    {8, 1, "1416", "2515"},
    {9, 1, "", "2726"},
    {903, 1, "162646", "3736"},
    {924, 1, "445445554656", "6766"},
    {924, 2, "445445554656", "6766"},
    {924, 3, "445445553436", "2535"},
    {924, 4, "445445553334", "2535"},
    {924, 5, "44544555646574", "7675"},
    {931, 1, "041516", "1314"},
    {931, 2, "243335", "4434"},
};

namespace {

constexpr const char* kTilePicture = "img_res/ui/btnBlack.png";
constexpr const char* kHandPicture = "img_res/ui/hand.png";
constexpr float kCell = float(board::CELL_SIZE);

// Accepts 0 to 8 because the digits index the 9 by 9 m_cells directly; a 9 would run past its end.
bool isDigit(char c) { return c >= '0' && c <= '8'; }

}  // namespace

int TutorialLayer::moveDirection(int c1, int r1, int c2, int r2) {
    if (r2 < r1) return 2;
    if (r2 > r1) return 1;
    if (c2 < c1) return 3;
    if (c2 > c1) return 4;
    return 0;
}

TutorialLayer* TutorialLayer::create() { return createAutoreleased<TutorialLayer>(); }

bool TutorialLayer::init() {
    if (!Layer::init()) return false;
    // Starts hidden, and the frame update has to keep running while hidden, since it is what
    // brings the overlay back after a dialog.
    setVisible(false);
    // The level's end is seen at the first frame it holds, whoever ends it.
    scheduleUpdate();
    return true;
}

void TutorialLayer::initWithLevelIndex(GameBoard* board, int level) {
    m_board = board;
    m_level = level;
    m_steps.clear();
    for (const TUTORIAL_DATA& row : g_tutData)
        if (row.level == level) m_steps[row.step] = row;

    // The dark tiles (1,600 buttons) only ever show a step: a level without
    // steps never shows the overlay and goes without them.
    if (!m_steps.empty()) addCellTiles();
    // A missing picture (logged by the loader) leaves an empty hand that still glides.
    m_hand = Sprite::create(kHandPicture);
    if (!m_hand) m_hand = Sprite::create();
    m_hand->setAnchorPoint(Vec2(0.f, 0.5f));
    m_hand->setScale(2.f);
    addChild(m_hand.get(), 1);
}

void TutorialLayer::addCellTiles() {
    for (int i = -kTileReach; i < kTileReach; ++i) {
        for (int j = -kTileReach; j < kTileReach; ++j) {
            ui::Button* tile = ui::Button::create(kTilePicture, kTilePicture);
            tile->setOpacity(kDarkOpacity);
            tile->setAnchorPoint(Vec2::ZERO);
            tile->setPosition(Vec2(i * kCell, j * kCell));
            addChild(tile);
            // Only tiles over the 9 by 9 board are kept for later changes; the rest stay dark for
            // as long as the layer lives.
            if (i >= 0 && i < 9 && j >= 0 && j < 9) m_cells[i][j] = tile;
        }
    }
}

// The pointer leads into m_steps, so it is no longer valid once endTutorial clears the map.
const TUTORIAL_DATA* TutorialLayer::shownStep() const {
    if (!isVisible()) return nullptr;
    auto it = m_steps.find(m_step);
    return it == m_steps.end() ? nullptr : &it->second;
}

void TutorialLayer::showNextTutorial() {
    // The step advances even if nothing can be shown, so each call uses up one step number.
    ++m_step;
    auto it = m_steps.find(m_step);
    // An empty m_cells[0][0] means no tiles were built, and resetCellTiles would then call through
    // null pointers.
    if (it == m_steps.end() || g_GameOver || !m_cells[0][0]) {
        setVisible(false);
        return;
    }
    setVisible(true);
    resetCellTiles();
    const TUTORIAL_DATA& step = it->second;
    // Reads column and row pairs until a character fails the test: "4547" half-lights (4, 5) and
    // (4, 7). The closing zero fails it too, so an empty string lights nothing.
    for (const char* p = step.highlight; isDigit(p[0]) && isDigit(p[1]); p += 2) m_cells[p[0] - '0'][p[1] - '0']->setOpacity(kHalfOpacity);

    const char* s = step.swap;
    if (!(isDigit(s[0]) && isDigit(s[1]) && isDigit(s[2]) && isDigit(s[3]))) {
        endTutorial();
        return;
    }
    const int c1 = s[0] - '0', r1 = s[1] - '0', c2 = s[2] - '0', r2 = s[3] - '0';
    // Hiding the two tiles, rather than making them clear, lets touches reach the board there.
    m_cells[c1][r1]->setVisible(false);
    m_cells[c2][r2]->setVisible(false);
    runHand(c1, r1, c2, r2);
    // The board is asked at the moment of showing, since earlier moves may have left it without
    // this swap. Ending clears m_steps, so `step` must not be used after this line.
    if (!isMovePlayable(c1, r1, c2, r2)) endTutorial();
    stepAsideForDialogs();
}

void TutorialLayer::showNextTutorialAfter(float seconds) {
    // Without a further step there is nothing to wait for: the overlay is
    // hidden at once, and the board's quiet is not held up.
    if (!m_steps.count(m_step + 1)) {
        showNextTutorial();
        return;
    }
    // A count rather than a flag, so stepPending() holds until the last of several overlapping
    // waits has run.
    ++m_pendingSteps;
    runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create([this] {
                                   --m_pendingSteps;
                                   showNextTutorial();
                               })));
}

void TutorialLayer::endTutorial() {
    setVisible(false);
    m_hiddenForPause = false;
    m_steps.clear();
}

void TutorialLayer::hideForPause() {
    m_hiddenForPause = isVisible();
    setVisible(false);
}

void TutorialLayer::showAfterPause() {
    if (m_hiddenForPause && !g_GameOver && m_steps.count(m_step)) setVisible(true);
    m_hiddenForPause = false;
    stepAsideForDialogs();
}

void TutorialLayer::update(float) {
    // Once the level has ended the tiles would swallow the end dialogs' touches.
    if (g_GameOver && (isVisible() || !m_steps.empty())) endTutorial();
    stepAsideForDialogs();
}

void TutorialLayer::stepAsideForDialogs() {
    if (isDialogOpen()) {
        // Set only while visible, so later frames with the dialog still open keep the flag, and an
        // overlay that was already hidden is not brought back.
        if (isVisible()) m_hiddenForDialog = true;
        setVisible(false);
        return;
    }
    if (m_hiddenForDialog && !m_hiddenForPause && !g_GameOver && m_steps.count(m_step)) setVisible(true);
    m_hiddenForDialog = false;
}

bool TutorialLayer::isDialogOpen() const {
    const Node* screen = getParent();
    if (!screen) return false;
    for (const Node* child : screen->getChildren())
        if (child->isVisible() && dynamic_cast<const PlayDialog*>(child)) return true;
    return false;
}

void TutorialLayer::resetCellTiles() {
    for (auto& column : m_cells) {
        for (ui::Button* tile : column) {
            tile->setVisible(true);
            tile->setOpacity(kDarkOpacity);
        }
    }
}

void TutorialLayer::runHand(int c1, int r1, int c2, int r2) {
    // Stops the previous step's endless glide, which would otherwise pull the hand along its old
    // path.
    m_hand->stopAllActions();
    // For "3646" with 128 pixel cells the hand goes from (384, 768) to (512, 768). One round takes
    // 2.5 seconds.
    const Vec2 from(c1 * kCell, r1 * kCell), to(c2 * kCell, r2 * kCell);
    m_hand->setPosition(from);
    m_hand->setOpacity(0);
    m_hand->runAction(RepeatForever::create(Sequence::create(Place::create(from), FadeIn::create(0.3f), DelayTime::create(0.1f),
                                                             DelayTime::create(1.f), MoveTo::create(0.6f, to), FadeOut::create(0.5f))));
}

bool TutorialLayer::isMovePlayable(int c1, int r1, int c2, int r2) const {
    if (!m_board) return false;
    if (!m_board->getObject(KIND_CANDY, c1, r1)) return false;
    const int code = m_board->canSwapCandy(board::makePos(c1, r1), moveDirection(c1, r1, c2, r2));
    // The check only asks; the group it filled belongs to no swap.
    m_board->m_matchGroup.clear();
    return code >= 1;
}
