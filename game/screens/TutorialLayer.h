#pragma once
// The tutorial overlay of a level: a guided move over the board. Everything
// is darkened but a few half-lit cells and the two clear cells of the move to
// make, and a hand glides from the first cell to the second. The dark tiles
// are buttons, so they swallow every touch that is not on a clear cell.
//
// The board creates the overlay on its first quiet tick, hides it when a swap
// starts and asks for the next step after every move. The overlay stands on
// the play screen and takes the board's world position and scale
// (GameBoard::placeTutorialOverlay), so its coordinates are board pixels: cell
// (c, r) starts at (c * 128, r * 128).

#include <array>
#include <map>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace engine::ui {
class Button;
}

class GameBoard;

// One step of a level's tutorial.
struct TUTORIAL_DATA {
    int level;              // level number
    int step;               // step number within the level, from 1
    const char* highlight;  // half-lit cells as digit pairs "cr..."; may be ""
    const char* swap;       // the move, "c1r1c2r2": from (c1, r1) to (c2, r2)
};

// Every tutorial step of the game, in table order.
extern const TUTORIAL_DATA g_tutData[21];

class TutorialLayer : public engine::Layer {
public:
    // Opacity of a dark tile, and of a half-lit (highlighted) one.
    static constexpr int kDarkOpacity = 200;
    static constexpr int kHalfOpacity = 100;
    // The dark area reaches this many tiles beyond the board's origin each
    // way (40 by 40 tiles of 128 pixels cover every window around the board).
    static constexpr int kTileReach = 20;

    // A hidden overlay at step 0; null when the layer cannot be made.
    static TutorialLayer* create();
    bool init() override;
    // Loads the steps of `level` (a later row of the same step replaces an
    // earlier one) and builds the tiles and the hand. `board` must outlive
    // the overlay (the board holds it).
    void initWithLevelIndex(GameBoard* board, int level);
    // Advances to the next step and shows it. Hides the overlay when the
    // level has no further step, when the level has ended, or when the
    // step's move cannot be made (which ends the level's tutorial).
    void showNextTutorial();
    // showNextTutorial after `seconds`, on the overlay's own clock (it raises
    // no wait of the board); stepPending() holds until then.
    void showNextTutorialAfter(float seconds);
    bool stepPending() const { return m_pendingSteps > 0; }
    // Hides the overlay for good: no further step shows (the level has ended).
    void endTutorial();
    // The back key hides a shown step while the pause panel is open; the
    // resume shows it again, unless the level has ended meanwhile.
    void hideForPause();
    void showAfterPause();
    // A dialog on the play screen (the quit question, a shop) stands under
    // the overlay's z: the overlay steps aside while one is open and comes
    // back when the last one goes. Checked every frame.
    void stepAsideForDialogs();

    // Direction 1 up, 2 down, 3 left, 4 right of the move from (c1, r1) to
    // (c2, r2): rows decide before columns; 0 for the same cell.
    static int moveDirection(int c1, int r1, int c2, int r2);

    // ---- read by the board, the lab and tests
    int currentStep() const { return m_step; }
    // The step being shown; null when none is.
    const TUTORIAL_DATA* shownStep() const;
    const std::map<int, TUTORIAL_DATA>& steps() const { return m_steps; }
    // The cell tile of column c, row r (0..8).
    engine::ui::Button* cellTile(int column, int row) const { return m_cells[column][row]; }
    engine::Sprite* hand() const { return m_hand.get(); }

    void update(float dt) override;

private:
    void addCellTiles();
    void resetCellTiles();
    void runHand(int c1, int r1, int c2, int r2);
    bool isMovePlayable(int c1, int r1, int c2, int r2) const;
    bool isDialogOpen() const;

    GameBoard* m_board = nullptr;  // owns this overlay through m_tutorial
    int m_level = 0;
    int m_step = 0;
    bool m_hiddenForPause = false;
    bool m_hiddenForDialog = false;
    int m_pendingSteps = 0;
    std::map<int, TUTORIAL_DATA> m_steps;
    std::array<std::array<engine::ui::Button*, 9>, 9> m_cells{};  // children of the layer
    engine::Ptr<engine::Sprite> m_hand;
};
