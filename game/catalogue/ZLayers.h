#pragma once
// Draw order (local z) of the things the game adds to its nodes, by parent,
// lowest first. Each value says what it must stay above and below, so that a
// new effect, dialog or piece picks the layer it belongs to instead of a
// number that happens to work. Equal z draws in the order of adding.
//
// Sections: on a board; inside a piece; on the play screen and the HUD.

namespace zorder {

// ============================================================== on a board
// Children of GameBoard (and the same values inside a sub-board). Board
// pixels; the pieces' own band is 12..140, see pieceZ.

// The cell backs, conveyor belts and milk-road marks: under everything else.
constexpr int BOARD_BACK = -1;
// The entry and exit arrows of a falling path: over the backs, under the border.
constexpr int BOARD_MARKS = 0;
// A sub-board at rest (its own cell backs and arrows): over the board's
// backs, under its border edges and every piece.
constexpr int SUB_BOARD = BOARD_MARKS;
// The board's border edges and corners: over the backs, under every piece.
constexpr int BOARD_BORDER = 4;
// A piece settled in its cell: higher layers (kinds) draw over lower ones,
// and within a layer a lower row over a higher one, so that a tall picture
// leans over the cell above it. Kinds 1..13 and rows 0..8 give 12..140.
constexpr int pieceZ(int kind, int row) { return kind * 10 + 10 - row; }
// A buried figure: over the cell backs, under the floor tiles that bury it
// (kind 3, z >= 31) and every piece above them.
constexpr int BURIED_FIGURE = 1;
// A chocolate flight from a maker or the witch: over candies (kind 5, z <= 60)
// under blockers, covers and everything above them, so it lands under the cover.
constexpr int CHOCOLATE_FLIGHT = 14;
// The colour stain a pinata's shot leaves on its cell: over the cell backs,
// under the border and every piece, so the new candy stands on it.
constexpr int PINATA_STAIN = 3;
// A chain's link pictures on the edges between chained cells: over candies,
// blockers, covers and tunnels (z <= 90), under the chains they join.
constexpr int CHAIN_LINK = 90;
// A pinata's shots: over every settled piece up to the covers and chain links
// (z <= 90), under the pieces leaving the board.
constexpr int PINATA_SHOT = 100;
// A piece on its way out (removal, flight to its target): over every settled
// piece, under the board's lights and effects.
constexpr int PIECE_LEAVING = 141;
// A sub-board on the move with the pieces it carries: over every settled
// piece (the pieces' band ends at 140), under its outline.
constexpr int SUB_BOARD_RUNNING = 140;
// A sub-board's outline: over every piece, so that its edge shows where the
// part of the board ends, and over the running sub-board.
constexpr int SUB_BOARD_OUTLINE = 141;
// The colour wipe's trails: over candies, blockers, covers, chains and locks
// (the pieces' band up to kind 10, z <= 110), under walls and routes.
constexpr int WIPE_TRAIL = 114;
// The selection light, an item's halo, a rolling snow block: over every
// piece, the leaving ones included.
constexpr int BOARD_LIGHT = 1000;
// The keyboard cursor: over the selection light, which it may stand on.
constexpr int KEY_CURSOR = BOARD_LIGHT + 1;
// Score numbers, a key flying to its room, the two wipes of a wipe-and-wipe
// swap and their rings: over the lights, since the player follows them while
// the board still moves.
constexpr int BOARD_FLOAT = 10000;
// A firing colour wipe: over the other floating effects, its trails start there.
constexpr int WIPE_FIRING = BOARD_FLOAT + 1;
// The board's effect manager (pooled bursts, beams): over everything on the board.
constexpr int BOARD_EFFECTS = 100000;

// ========================================================= inside a piece
// Children of one CandyBlock, 128 by 128 board pixels.

// A firing wipe's spinning glow: under its shine.
constexpr int PIECE_BEHIND = -1;
// The piece's "image" and the pictures that replace it (candle, figure, maker).
constexpr int PIECE_IMAGE = 0;
// A layout that animates the piece (shine, safe, box, book, crow, route,
// jelly) and the hidden roll of a snow block: over the image.
constexpr int PIECE_ANIMATION = 1;
// The snow block's forming layout (over its roll), and the 2 by 2 layout of a
// room or an umbrella (over its hidden one-cell picture).
constexpr int PIECE_ANIMATION_TOP = 2;
// An item's bobbing picture and the hint's sparkle holder: over any animation.
constexpr int PIECE_RAISED = 10;
// An item's twinkle: over its bobbing picture.
constexpr int PIECE_TWINKLE = 11;
// A padlock's burst on an opening room: over the room's layout and its locks.
constexpr int PIECE_BURST = 100;

// ======================================================= on the play screen
// Children of GameLayer (its HUD is added first, at 0).

// The board container: over the HUD's backdrop, under the HUD's lights.
constexpr int PLAY_BOARDS = 3;
// The pop-up messages and the hint highlights: over the boards.
constexpr int PLAY_MESSAGES = 100;
// A dialog stands at its own tag (10004 and up, see the screen tags), over
// messages and effects, so that two dialogs stack by their tags.
constexpr int dialogZ(int tag) { return tag; }
// Booster and tool animations: over dialogs that may still be closing.
constexpr int PLAY_TOOL_EFFECTS = 20000;
// The tutorial overlay and the level complete dialog: over everything.
constexpr int PLAY_TOP = 100000;

// Children of the HUD (and of the parent of a star mark).
// Star bursts of a reached star or of moves added: over the HUD's panels.
constexpr int HUD_BURST = 1000;
// The animated character: over the panels and the bursts beside it.
constexpr int HUD_CHARACTER = 2000;

// ============================================================ full screens
// Children of any full screen (EffectLayer), and of the level map.

// The cover a screen fades in from and out to: over everything the screen
// holds, the tutorial and dialogs included (equal to PLAY_TOP, added later).
constexpr int SCREEN_COVER = 100000;
// The map's scroll view: the bottom of the map screen.
constexpr int MAP_VIEW = 1;
// The coin, settings and bonus buttons: over the map.
constexpr int MAP_OVERLAY = 2;
// The level start and rating dialogs on the map: over the overlay, under the
// settings, coin shop and daily bonus, which open at their tags.
constexpr int MAP_DIALOG = 100;
// Inside the map's scroll view: the next-level marker over the segments and the cloud.
constexpr int MAP_MARKER = 10;

}  // namespace zorder
