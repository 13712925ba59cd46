// The play screen's heads-up display in landscape (1024 x 576 units) and
// portrait (324 x 576 units; the play screen stretches x to the screen).
// Node names are the ones the play screen looks up.
#include "Families.h"
#include "HudArt.h"
#include "Layout.h"

namespace artgen {

namespace {

void writeLayoutFile(Output& out, const std::string& gamePath, Json root) {
    out.text(layoutFile(gamePath), layoutDocument(std::move(root), {}));
}

Json text(const std::string& name, const std::string& value, double x, double y, double size,
          uint32_t colour = 0x5a1a4a) {
    Json t = lnode("text", name);
    Rgb c = hex(colour);
    t.set("text", value)
        .set("position", Json::vec(x, y))
        .set("fontSize", size)
        .set("align", "center")
        .set("textColor",
             Json::array({Json(static_cast<int>(c.r * 255 + 0.5)), Json(static_cast<int>(c.g * 255 + 0.5)),
                          Json(static_cast<int>(c.b * 255 + 0.5))}));
    return t;
}

Json image(const std::string& name, const std::string& picture, double x, double y, double scale = 1.0) {
    Json n = lnode("image", name);
    n.set("picture", picture).set("position", Json::vec(x, y));
    if (scale != 1.0) n.set("scale", scale);
    return n;
}

// One target slot: the icon pieces fly to, the count still needed, a tick
// when done. Hidden until the play screen fills it.
Json targetSlot(int index, double x, double y, double countSize, double backScale) {
    Json slot = lnode("node", "target" + std::to_string(index));
    slot.set("position", Json::vec(x, y)).set("visible", false);
    addChild(slot, image("slotBack", kGameUi + "target_slot.png", 0, 0, backScale));
    addChild(slot, lsprite("target_icon", "pic/jewels_common/N1.png", -4, 4, 0.3));
    // The count stands in the frame's lower right corner, right-aligned, so
    // that any number of digits keeps clear of the frame's line (drawn 1 to 3
    // of the picture's 64 x 56 pixels in from its edge).
    Json count = text("txtCount", "0", 27 * backScale, -23 * backScale, countSize, 0x6a1a5a);
    count.set("anchor", Json::vec(1, 0));
    addChild(slot, std::move(count));
    Json check = image("check", kGameUi + "target_check.png", 24 * backScale, -18 * backScale, 0.8);
    check.set("visible", false);
    addChild(slot, std::move(check));
    return slot;
}

// A tool button with its price tag, owned count and armed tick.
Json toolButton(int index, double x, double y, double scale) {
    Json b = lnode("button", "btnBooster" + std::to_string(index));
    b.set("normal", kGameUi + "tool_" + std::to_string(index) + ".png")
        .set("pressed", kGameUi + "tool_" + std::to_string(index) + "_down.png")
        .set("position", Json::vec(x, y))
        .set("scale", scale);
    Json coin = image("CoinBack", kGameUi + "coin_back.png", 42, 8);
    addChild(coin, text("CoinNum", "0", 34, 13, 16, 0xffffff));
    addChild(b, std::move(coin));
    Json count = image("CountBack", kGameUi + "count_back.png", 72, 72);
    count.set("visible", false);
    addChild(count, text("CountNum", "0", 15, 15, 16, 0xffffff));
    addChild(b, std::move(count));
    Json check = image("check", kGameUi + "target_check.png", 72, 72);
    check.set("visible", false);
    addChild(b, std::move(check));
    return b;
}

Json pauseButton(double x, double y, double scale) {
    Json b = lnode("button", "btnPause");
    b.set("normal", kGameUi + "btn_pause.png")
        .set("pressed", kGameUi + "btn_pause_down.png")
        .set("position", Json::vec(x, y))
        .set("scale", scale);
    return b;
}

// The score arc's track, with the three star holders turning about the
// arc's centre (69, 4.33 in the track's picture) and a star mark each.
void addScoreArc(Json& info, double x, double y, double scale) {
    addChild(info, image("progress_back", kGameUi + "progress_back.png", x, y, scale));
    const double cx = x + scale * (69 - 69), cy = y + scale * (4.33 - 36);
    for (int i = 1; i <= 3; ++i) {
        Json bar = lnode("node", "imgStarBar" + std::to_string(i));
        bar.set("position", Json::vec(cx, cy)).set("rotation", -70 + 70 * (i - 1)).set("scale", scale);
        addChild(bar, image("star", kGameUi + "game_star0.png", 0, 46));
        addChild(info, std::move(bar));
    }
}

Json hudRoot(double width, double height) {
    Json r = lnode("node", "GameScene");
    r.set("size", Json::vec(width, height));
    return r;
}

void writeLandscape(Output& out) {
    Json r = hudRoot(1024, 576);
    // The play screen gives the background the part of BG_1.jpg the window shows.
    addChild(r, lsprite("spriteBack", "", 512, 288, 0.8));
    addChild(r, lsprite("character_shadow", kGameUi + "character_shadow.png", 948, 150, 0.7));
    Json character = lnode("node", "character");
    character.set("position", Json::vec(948, 158)).set("scale", 0.5).set("visible", false);
    addChild(r, std::move(character));

    // Info panel left of the board (280 x 400).
    Json info = image("imgGameInfo", kGameUi + "info_panel_horz.png", 160, 330);
    addChild(info, text("txtLevelNum", "Lv.1", 140, 372, 24));
    addChild(info, text("txtStep", "STEP 1/1", 140, 348, 15, 0x8a3a7a));
    addScoreArc(info, 140, 296, 1.0);
    addChild(info, text("txtScore", "0", 140, 246, 24));
    addChild(info, text("txtMovesCaption", "Moves", 72, 170, 16, 0x8a3a7a));
    addChild(info, text("txtMoveNum", "0", 72, 130, 40));
    Json targets = lnode("node", "imgTargetBack");
    for (int i = 1; i <= 5; ++i) addChild(targets, targetSlot(i, 205, 136, 16, 0.9));
    addChild(info, std::move(targets));
    addChild(r, std::move(info));

    for (int i = 1; i <= 4; ++i) addChild(r, toolButton(i, 50 + (i - 1) * 78, 50, 0.8));
    addChild(r, pauseButton(960, 50, 0.8));
    writeLayoutFile(out, "csbUIs/GameScene_Horz.csb", std::move(r));
}

void writePortrait(Output& out) {
    Json r = hudRoot(324, 576);
    addChild(r, lsprite("spriteBack", "", 162, 288, 0.45));
    // The character stands in the corner right of the buttons, below the board.
    addChild(r, lsprite("character_shadow", kGameUi + "character_shadow.png", 300, 12, 0.3));
    Json character = lnode("node", "character");
    character.set("position", Json::vec(300, 8)).set("scale", 0.2).set("visible", false);
    addChild(r, std::move(character));

    // Info strip above the board (316 x 170).
    Json info = image("imgGameInfo", kGameUi + "info_panel_vert.png", 162, 488);
    addChild(info, text("txtLevelNum", "Lv.1", 48, 146, 16));
    addChild(info, text("txtMovesCaption", "Moves", 48, 116, 13, 0x8a3a7a));
    addChild(info, text("txtMoveNum", "0", 48, 80, 34));
    addChild(info, text("txtStep", "STEP 1/1", 48, 28, 12, 0x8a3a7a));
    Json targets = lnode("node", "imgTargetBack");
    for (int i = 1; i <= 5; ++i) addChild(targets, targetSlot(i, 165, 85, 15, 1.25));
    addChild(info, std::move(targets));
    addScoreArc(info, 276, 118, 0.55);
    addChild(info, text("txtScore", "0", 276, 78, 15));
    addChild(r, std::move(info));

    for (int i = 1; i <= 4; ++i) addChild(r, toolButton(i, 30 + (i - 1) * 55, 40, 0.55));
    addChild(r, pauseButton(250, 40, 0.55));
    writeLayoutFile(out, "csbUIs/GameScene_Vert.csb", std::move(r));
}

}  // namespace

void writeHudLayouts(Output& out) {
    writeLandscape(out);
    writePortrait(out);
}

}  // namespace artgen
