// The dialogs' layouts and pictures: level start, complete, out of moves,
// failed, quit, the coin and tool shops, the daily bonus with its day node,
// and the rating question. Every dialog root is a 1024 x 576 design canvas
// anchored at its centre (the game fits and centres it); the main picture
// stands in the middle and holds the controls in its own space (pixels of
// the panel picture, y up). Node names are the ones the dialogs look up.
#include <string>
#include <vector>

#include "Families.h"
#include "HudArt.h"
#include "Layout.h"
#include "Shapes.h"

namespace artgen {

namespace {

const std::string kDlg = "img_res/ui/dialog/";
const std::string kIcons = "img_res/ui/icons/";
const std::string kBoosters = "img_res/ui/boosters/";
// Size of the panel picture, and so also the space in which the dialogs place their controls. The
// middle line is at x = 220.
constexpr double kPanelW = 440, kPanelH = 460;

// ---- pictures ----------------------------------------------------------------

void drawPanel(Output& out) {
    Canvas cv(static_cast<int>(kPanelW), static_cast<int>(kPanelH));
    cairo_t* cr = cv.cr();
    roundedRect(cr, 6, 6, kPanelW - 12, kPanelH - 12, 34);
    setLinearGradient(cr, 0, 0, 0, kPanelH, {{0, hex(0xffe6f2)}, {1, hex(0xf7b8d8)}});
    fillAndOutline(cr, 8, hex(0x8a1a5a));
    // The pale field covers 70 to 380 from the top when drawn, which is 80 to 390 in the layout's
    // upward coordinates. The titles at 410 stand above it.
    roundedRect(cr, 30, 70, kPanelW - 60, kPanelH - 150, 20);
    setColor(cr, hex(0xffffff), 0.55);
    cairo_fill(cr);
    out.png(kDlg + "panel.png", cv);
}

// A button face "NAME.png" comes with its pressed face "NAME_down.png" (darker)
// and its disabled face "NAME_off.png" (grey), so a press shows and a button
// that cannot be pressed ("No Ads", a gift already collected) looks it.
std::string faceVariant(const std::string& face, const std::string& suffix) {
    return face.substr(0, face.size() - 4) + suffix + ".png";
}

enum class Face { Normal, Down, Off };
// The disabled face ignores the button's colour, so all disabled buttons share the same grey.
Rgb faceColour(uint32_t colour, Face face) {
    if (face == Face::Down) return darker(hex(colour), 0.18);
    if (face == Face::Off) return hex(0xb4aab4);
    return hex(colour);
}

// The gradient and the edge are both derived from the face colour, so the three faces differ in
// colour alone and their outline stays put when one replaces another. A corner radius of half the
// height gives the button fully round ends.
void drawButton(Output& out, const std::string& name, uint32_t colour, double w, double h) {
    for (Face face : {Face::Normal, Face::Down, Face::Off}) {
        Canvas cv(static_cast<int>(w), static_cast<int>(h));
        cairo_t* cr = cv.cr();
        const Rgb c = faceColour(colour, face);
        roundedRect(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
        setLinearGradient(cr, 0, 0, 0, h, {{0, lighter(c, 0.35)}, {1, c}});
        fillAndOutline(cr, 4, darker(c, 0.45));
        out.png(kDlg + (face == Face::Normal ? name : faceVariant(name, face == Face::Down ? "_down" : "_off")), cv);
    }
}

// The file names are written out here but have to equal what faceVariant makes of "btn_close.png",
// because closeButton() refers to them that way.
void drawCloseButton(Output& out) {
    for (Face face : {Face::Normal, Face::Down, Face::Off}) {
        Canvas cv(60, 60);
        cairo_t* cr = cv.cr();
        glossy(cr, [](cairo_t* c) { circle(c, 30, 30, 26); }, faceColour(0xe8364f, face), 4, 4, 52, 3);
        cairo_set_line_width(cr, 7);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, hex(0xffffff));
        cairo_move_to(cr, 20, 20);
        cairo_line_to(cr, 40, 40);
        cairo_move_to(cr, 40, 20);
        cairo_line_to(cr, 20, 40);
        cairo_stroke(cr);
        out.png(kDlg + (face == Face::Normal ? "btn_close.png" : face == Face::Down ? "btn_close_down.png" : "btn_close_off.png"), cv);
    }
}

// Both versions use the same outline on the same 90 x 90 picture, so a full star placed at (45,
// 45) covers its empty slot exactly.
void drawStar(Output& out, const std::string& name, bool full) {
    Canvas cv(90, 90);
    cairo_t* cr = cv.cr();
    roundedPolygon(cr, starPoints(45, 47, 42, 19, 5, -90), 6);
    if (full) {
        setLinearGradient(cr, 0, 0, 0, 90, {{0, hex(0xfff27a)}, {1, hex(0xffb020)}});
        fillAndOutline(cr, 4, hex(0x9a5a10));
    } else {
        setColor(cr, hex(0xc8a0b8));
        fillAndOutline(cr, 4, hex(0x7a4a6a));
    }
    out.png(kDlg + name, cv);
}

// Takes a whole path, unlike the neighbouring functions, which add the dialog folder themselves.
// The 3 pixel inset leaves room for the edge: size 44 gives a radius of 19.
void drawCoin(Output& out, const std::string& path, double size) {
    Canvas cv(static_cast<int>(size), static_cast<int>(size));
    cairo_t* cr = cv.cr();
    const double r = size / 2 - 3;
    glossy(cr, [=](cairo_t* c) { circle(c, size / 2, size / 2, r); }, hex(0xffc83a), 3, 3, size - 6, 3);
    plainText(cr, "$", size * 0.55, size / 2, size / 2, hex(0x9a5a10));
    out.png(path, cv);
}

void drawCheck(Output& out) {
    Canvas cv(48, 48);
    cairo_t* cr = cv.cr();
    glossy(cr, [](cairo_t* c) { circle(c, 24, 24, 20); }, hex(0x4ac04a), 4, 4, 40, 3);
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, hex(0xffffff));
    cairo_move_to(cr, 14, 25);
    cairo_line_to(cr, 21, 32);
    cairo_line_to(cr, 34, 16);
    cairo_stroke(cr);
    out.png(kDlg + "check.png", cv);
}

void drawSmallBack(Output& out, const std::string& name, uint32_t colour, double w, double h) {
    Canvas cv(static_cast<int>(w), static_cast<int>(h));
    roundedRect(cv.cr(), 2, 2, w - 4, h - 4, (h - 4) / 2);
    setColor(cv.cr(), hex(colour));
    fillAndOutline(cv.cr(), 2.5, hex(0xffffff));
    out.png(kDlg + name, cv);
}

// The three day backs are all 76 x 76, so writeBonusNode can stack them at (38, 38) without any
// edge showing.
void drawDayBack(Output& out, const std::string& name, uint32_t colour) {
    Canvas cv(76, 76);
    roundedRect(cv.cr(), 3, 3, 70, 70, 12);
    setColor(cv.cr(), hex(colour));
    fillAndOutline(cv.cr(), 3, darker(hex(colour), 0.4));
    out.png(kDlg + name, cv);
}

// The sizes given here are relied on by the layouts: children of a button are placed in its
// picture's pixels, so the middle of a 170 x 64 button is (85, 32). Changing a size means moving
// those children.
void drawPictures(Output& out) {
    drawPanel(out);
    drawButton(out, "btn_green.png", 0x4ac04a, 170, 64);
    drawButton(out, "btn_pink.png", 0xf0609a, 170, 64);
    drawButton(out, "btn_blue.png", 0x4a9af0, 120, 56);
    drawCloseButton(out);
    drawStar(out, "star_full.png", true);
    drawStar(out, "star_empty.png", false);
    drawCoin(out, kIcons + "coin_shop1.png", 44);
    drawCheck(out);
    drawSmallBack(out, "price_back.png", 0x8a1a5a, 70, 28);
    drawSmallBack(out, "count_back.png", 0x3a7a3a, 36, 28);
    drawSmallBack(out, "bar.png", 0xffffff, 260, 40);
    drawDayBack(out, "day_back.png", 0xffd8ea);
    drawDayBack(out, "day_today.png", 0xffe24a);
    drawDayBack(out, "day_clicked.png", 0xb8a8c0);
    // Tools: shown whole in the shop, at 0.76 on a day of the daily bonus.
    // The same faces as the play screen's tool buttons, so a gift or a pack reads as its tool.
    static const char* tools[] = {"snowbomb.png", "replace.png", "hammer.png", "shuffle.png"};
    // The index picks both the badge and its file name, so the order of `tools` has to follow the
    // tool numbers paintToolBadge expects.
    for (int tool = 0; tool < 4; ++tool) {
        Canvas cv(64, 64);
        paintToolBadge(cv.cr(), tool, 64);
        out.png(kBoosters + tools[tool], cv);
    }
}

// ---- layout helpers --------------------------------------------------------------

Json label(const std::string& name, const std::string& text, double x, double y, double size,
           uint32_t colour = 0x6a1a5a) {
    const Rgb c = hex(colour);
    // Turns a channel of 0 to 1 back into a whole number of 0 to 255. Adding 0.5 rounds to the
    // nearest, so 0x6a comes back as 106 even if the division left it slightly below.
    const auto channel = [](double v) { return Json(static_cast<int>(v * 255 + 0.5)); };
    Json t = lnode("text", name);
    t.set("text", text)
        .set("position", Json::vec(x, y))
        .set("fontSize", size)
        .set("align", "center")
        .set("textColor", Json::array({channel(c.r), channel(c.g), channel(c.b)}));
    return t;
}

Json picture(const std::string& name, const std::string& path, double x, double y) {
    Json n = lnode("image", name);
    n.set("picture", path).set("position", Json::vec(x, y));
    return n;
}

// The pressed and disabled pictures are derived from `face`, so a face used here needs all three
// files. With an empty title no title keys are written; such buttons carry an icon or labels as
// children.
Json button(const std::string& name, const std::string& face, double x, double y, const std::string& title = "") {
    Json b = lnode("button", name);
    b.set("normal", kDlg + face)
        .set("pressed", kDlg + faceVariant(face, "_down"))
        .set("disabled", kDlg + faceVariant(face, "_off"))
        .set("position", Json::vec(x, y));
    if (!title.empty()) b.set("title", title).set("titleSize", 26).set("titleColor", Json::array({Json(255), Json(255), Json(255)}));
    return b;
}

// The dialog's root and its main picture, which opens by growing from 60 %.
struct Dialog {
    Json root;
    Json main;
};

// The panel stands at (512, 288), the middle of the 1024 x 576 canvas. The opening runs from frame
// 0 to 20, with the ease given on the key it starts from; 20 is also the default duration in
// writeDialog.
Dialog dialog(const std::string& rootName, const std::string& mainName) {
    Dialog d{lnode("node", rootName), picture(mainName, kDlg + "panel.png", 512, 288)};
    d.root.set("size", Json::vec(1024, 576)).set("anchor", Json::vec(0.5, 0.5));
    addKey(d.main, "scale", 0, Json(0.6), "backOut");
    addKey(d.main, "scale", 20, Json(1.0));
    return d;
}

// Takes the dialog by value and empties it. The panel is attached here, after any node a dialog
// has put on the root itself, and before the root is moved into the document. Nodes that must
// stand over the panel are therefore given a z of 1.
void writeDialog(Output& out, const std::string& path, Dialog d, const std::vector<Animation>& animations = {},
                 int duration = 20) {
    addChild(d.root, std::move(d.main));
    out.text(layoutFile(path), layoutDocument(std::move(d.root), animations, duration));
}

Json title(const std::string& name, const std::string& text) { return label(name, text, kPanelW / 2, 410, 34); }

// With a 60 x 60 picture centred 30 in from the right and the top, the button just touches both
// edges of the panel.
Json closeButton() { return button("btnClose", "btn_close.png", kPanelW - 30, kPanelH - 30); }

// Three stars along the top; each full star is hidden or grown by the dialog.
void addStars(Json& parent, double y, const std::string& fullName) {
    for (int k = 1; k <= 3; ++k) {
        Json slot = picture("star" + std::to_string(k), kDlg + "star_empty.png", kPanelW / 2 + (k - 2) * 100, y);
        Json full = picture(fullName, kDlg + "star_full.png", 45, 45);
        if (fullName == "target_star") full.set("visible", false);
        addChild(slot, std::move(full));
        addChild(parent, std::move(slot));
    }
}

// ---- the dialogs ---------------------------------------------------------------

Json coinCounter(double x, double y) {
    Json b = button("btnAddCoin", "btn_blue.png", x, y);
    addChild(b, picture("coinIcon", kIcons + "coin_shop1.png", 20, 28));
    addChild(b, label("txtCoinCount", "0", 75, 28, 24, 0xffffff));
    return b;
}


void writeTarget(Output& out) {
    Dialog d = dialog("TargetScene", "backImage");
    addChild(d.main, title("txtLevelNum", "Level 1"));
    addChild(d.main, closeButton());
    addStars(d.main, 340, "target_star");
    Json icon = picture("story_icon", kIcons + "story_icon11.png", kPanelW / 2, 235);
    addChild(icon, label("txtLevelDesc", "", 55, -10, 18));
    addChild(d.main, std::move(icon));
    // The three boosters stand at x = 100, 220 and 340. Nodes are numbered from 1 and the faces
    // from 0, hence the i - 1.
    for (int i = 1; i <= 3; ++i) {
        static const char* faces[] = {"add3.png", "double_snow.png", "double_bomb.png"};
        Json b = lnode("button", "btnBooster" + std::to_string(i));
        b.set("normal", kBoosters + faces[i - 1]).set("position", Json::vec(kPanelW / 2 + (i - 2) * 120, 140)).set("scale", 0.8);
        Json coin = picture("CoinBack", kDlg + "price_back.png", 50, -10);
        addChild(coin, label("CoinNum", "9", 35, 14, 18, 0xffffff));
        addChild(b, std::move(coin));
        // The count and the check mark share the spot (90, 90) and both start hidden. Showing the
        // two together would put one on top of the other.
        Json count = picture("CountBack", kDlg + "count_back.png", 90, 90);
        count.set("visible", false);
        addChild(count, label("CountNum", "0", 18, 14, 18, 0xffffff));
        addChild(b, std::move(count));
        Json check = picture("check", kDlg + "check.png", 90, 90);
        check.set("visible", false);
        addChild(b, std::move(check));
        addChild(d.main, std::move(b));
    }
    addChild(d.main, button("btnPlay", "btn_green.png", kPanelW / 2, 45, "Play"));
    writeDialog(out, "csbUIs/TargetScene.csb", std::move(d));
}

void writeComplete(Output& out) {
    Dialog d = dialog("CompleteScene", "backImage");
    addChild(d.main, title("txtLevelNum", "Level 1"));
    addChild(d.main, closeButton());
    // The stars grow one after the other, each in its own animation.
    for (int k = 1; k <= 3; ++k) {
        Json slot = picture("star" + std::to_string(k), kDlg + "star_empty.png", kPanelW / 2 + (k - 2) * 100, 330);
        Json full = picture("star_full", kDlg + "star_full.png", 45, 45);
        // Star k starts at frame 30k and ends 20 frames later: 30 to 50, 60 to 80 and 90 to 110.
        // The animation list at the end of this function repeats these numbers, and both have to
        // change together, as does the total of 110.
        const int start = 30 * k;
        // Keys at 0 and at `start` both hold the scale at zero, so the star stays invisible until
        // its turn and does not grow slowly from frame 0.
        addKey(full, "scale", 0, Json(0.0));
        addKey(full, "scale", start, Json(0.0), "backOut");
        addKey(full, "scale", start + 20, Json(1.0));
        addChild(slot, std::move(full));
        addChild(d.main, std::move(slot));
    }
    // An empty node groups the score and the reward, so their offsets count from its place at
    // (220, 210) and they move as one.
    Json icon = lnode("node", "story_icon");
    icon.set("position", Json::vec(kPanelW / 2, 210));
    addChild(icon, picture("bar_1_5", kDlg + "bar.png", 0, 0));
    addChild(icon, label("txtScore", "0", -40, 0, 28));
    addChild(icon, picture("coin_shop1_1", kIcons + "coin_shop1.png", 60, 0));
    addChild(icon, label("lb_reward", "+0", 100, 0, 24, 0x9a5a10));
    addChild(d.main, std::move(icon));
    addChild(d.main, button("btnReplay", "btn_pink.png", kPanelW / 2 - 95, 110, "Replay"));
    addChild(d.main, button("btnNext", "btn_green.png", kPanelW / 2 + 95, 110, "Next"));
    // The first range covers the panel's opening keys, which dialog() has already set on frames 0
    // to 20.
    writeDialog(out, "csbUIs/CompleteScene.csb", std::move(d),
                {{"create_anim", 0, 20}, {"star1_anim", 30, 50}, {"star2_anim", 60, 80}, {"star3_anim", 90, 110}}, 110);
}

void writeContinue(Output& out) {
    Dialog d = dialog("ContinueScene", "mainImg");
    addChild(d.main, label("txtTitle", "Out of moves!", kPanelW / 2, 410, 34));
    addChild(d.main, closeButton());
    addChild(d.main, label("txtOffer", "Five more moves?", kPanelW / 2, 345, 24));
    // All five slots are written at the same point; the layout itself does not space them out.
    for (int k = 1; k <= 5; ++k) {
        Json slot = lnode("node", "target" + std::to_string(k));
        slot.set("position", Json::vec(kPanelW / 2, 250));
        // The icon starts as the plain candy N1 from the board's pictures, so the node has a valid
        // picture from the beginning.
        Json icon = lsprite("target_icon", "pic/jewels_common/N1.png", 0, 10);
        addChild(slot, std::move(icon));
        // Current and total counts are separate labels, so one can change without the other. The
        // trailing space and the leading slash make them read as a single "0 / 0".
        addChild(slot, label("txtCurCount", "0 ", -8, -40, 20));
        addChild(slot, label("txtTotalCount", "/ 0", 18, -40, 20));
        addChild(d.main, std::move(slot));
    }
    // Has no title of its own: the coin and the price take its place, both at the button's middle
    // height of 32.
    Json coins = button("btnContinue", "btn_green.png", kPanelW / 2, 135);
    addChild(coins, picture("coinIcon", kIcons + "coin_shop1.png", 40, 32));
    addChild(coins, label("txtCoin", "19", 105, 32, 28, 0xffffff));
    addChild(d.main, std::move(coins));
    addChild(d.main, button("btnContinueVideo", "btn_blue.png", kPanelW / 2, 60, "Video"));
    // The coin counter stands on the root, above the panel.
    addChild(d.root, coinCounter(512, 545).set("z", 1));
    writeDialog(out, "csbUIs/ContinueScene.csb", std::move(d));
}

void writeFailed(Output& out) {
    Dialog d = dialog("FailedScene", "backImage");
    addChild(d.main, title("txtLevelNum", "Level 1"));
    addChild(d.main, closeButton());
    addChild(d.main, label("txtFailed", "Level failed", kPanelW / 2, 260, 32, 0x8a1a2a));
    addChild(d.main, button("btnRetry", "btn_green.png", kPanelW / 2, 110, "Retry"));
    writeDialog(out, "csbUIs/FailedScene.csb", std::move(d));
}

// Does not use closeButton(), since its close button belongs to the root and is placed in root
// units. There the panel spans 292 to 732 across and 58 to 518 up, so (723, 500) lies at its top
// right corner.
void writeQuit(Output& out) {
    Dialog d = dialog("QuitScene", "mainImg");
    addChild(d.main, label("txtTitle", "Leave the level?", kPanelW / 2, 410, 32));
    addChild(d.main, label("txtWarn", "You will lose this try.", kPanelW / 2, 280, 22));
    // At 95 from the middle, the two 170 wide buttons cover 40 to 210 and 230 to 400, which leaves
    // a gap of 20.
    addChild(d.main, button("btnRetry", "btn_green.png", kPanelW / 2 - 95, 130, "Retry"));
    addChild(d.main, button("btnQuit", "btn_pink.png", kPanelW / 2 + 95, 130, "Quit"));
    // The close button stands on the root; the dialog places it by orientation.
    addChild(d.root, button("btnClose", "btn_close.png", 723, 500).set("z", 1));
    writeDialog(out, "csbUIs/QuitScene.csb", std::move(d));
}

void writeCoinStore(Output& out) {
    Dialog d = dialog("CoinStore", "backImage");
    addChild(d.main, title("txtTitle", "Free coins"));
    addChild(d.main, closeButton());
    static const char* what[] = {"Watch an ad", "Watch a video"};
    for (int i = 0; i < 2; ++i) {
        const double y = 290 - i * 130;
        // The row node sits at x = 0 of the panel, so its children keep plain panel positions
        // across and only the row's height varies: 290, then 160.
        Json panel = lnode("node", "Image_" + std::to_string(i + 1));
        panel.set("position", Json::vec(0, y));
        Json coin = picture("coin_shop", kIcons + "coin_shop1.png", 80, 0);
        addChild(coin, label("Text_12", "0", 22, -16, 22));
        addChild(panel, std::move(coin));
        addChild(panel, label("txtWhat", what[i], 190, 0, 22));
        Json buy = button("btnBuy" + std::to_string(i + 1), "btn_green.png", 340, 0);
        // The scale also applies to the child label, so "Get" is placed at the middle of the
        // full-size face, (85, 32), and its size of 30 shows as 21.
        buy.set("scale", 0.7);
        addChild(buy, label("Text_2", "Get", 85, 32, 30, 0xffffff));
        addChild(panel, std::move(buy));
        addChild(d.main, std::move(panel));
    }
    writeDialog(out, "csbUIs/CoinStore.csb", std::move(d));
}

void writeBuyTool(Output& out) {
    Dialog d = dialog("BuyToolScene", "backImage");
    addChild(d.main, title("txtTitle", "Tools"));
    addChild(d.main, closeButton());
    addChild(d.main, label("description", "", kPanelW / 2, 360, 20));
    addChild(d.main, coinCounter(100, 360));
    // The button names do not follow the row number, so they come from a table, while the icons
    // and pack labels are simply numbered 1 to 3. The rows stand at heights 280, 190 and 100.
    static const char* names[] = {"btnBuy", "btnBuy_0", "btnBuy_1"};
    static const char* packs[] = {"x1", "x3", "x6"};
    for (int i = 0; i < 3; ++i) {
        const double y = 280 - i * 90;
        addChild(d.main, picture("icon_" + std::to_string(i + 1), kBoosters + "snowbomb.png", 90, y));
        addChild(d.main, label("txtPack" + std::to_string(i + 1), packs[i], 170, y, 26));
        Json buy = button(names[i], "btn_green.png", 320, y);
        buy.set("scale", 0.8);
        addChild(buy, picture("coinIcon", kIcons + "coin_shop1.png", 40, 32));
        addChild(buy, label("txtCoinNum", "0", 105, 32, 28, 0xffffff));
        addChild(d.main, std::move(buy));
    }
    writeDialog(out, "csbUIs/BuyToolScene.csb", std::move(d));
}

void writeDailyBonus(Output& out) {
    Dialog d = dialog("DailyBonus", "backImage");
    addChild(d.main, title("txtTitle", "Daily bonus"));
    addChild(d.main, closeButton());
    // The panels are empty rows at heights 307, 229, 151 and 73. A day node is 76 x 0.95, about 72
    // high, so a step of 78 leaves some 6 units between rows. Starting at 47, the node centres run
    // from 94 to 344, which is close to centred on the panel.
    for (int p = 1; p <= 4; ++p) {
        Json panel = lnode("node", "Panel_" + std::to_string(p));
        // rowPos puts the four day nodes 47 .. 297 units into a panel.
        panel.set("position", Json::vec(47, 385 - p * 78));
        addChild(d.main, std::move(panel));
    }
    addChild(d.main, label("lb_time", "", kPanelW / 2, 62, 18));
    // The different scales bring the two faces to one height: 64 x 0.7 and 56 x 0.8 are both 44.8.
    addChild(d.main, button("btncollect", "btn_green.png", 130, 26, "Collect").set("scale", 0.7));
    addChild(d.main, button("btncollect_video", "btn_blue.png", 310, 26, "x2").set("scale", 0.8));
    writeDialog(out, "csbUIs/DailyBonus.csb", std::move(d));
}

// Written without the Dialog helper, because this is a small part repeated inside the daily bonus:
// it has no panel, no canvas size and no opening animation.
void writeBonusNode(Output& out) {
    Json r = lnode("node", "BonusNode");
    // Everything hangs on this picture, so its scale of 0.95 shrinks the whole day node together,
    // and children use its 76 x 76 space with (38, 38) as the middle.
    Json bg = picture("bgBonus", kDlg + "day_back.png", 0, 0);
    bg.set("scale", 0.95);
    // The two state backs start hidden and are added before the gift and the labels, so those are
    // not covered when a state back is shown.
    Json clicked = picture("bg_clicked", kDlg + "day_clicked.png", 38, 38);
    clicked.set("visible", false);
    addChild(bg, std::move(clicked));
    Json today = picture("bg_today", kDlg + "day_today.png", 38, 38);
    today.set("visible", false);
    addChild(bg, std::move(today));
    // The day on top, the gift under it, its amount and the collected mark in
    // the lower corners, so that none covers another.
    Json bonus = picture("bonus", kIcons + "coin_shop1.png", 38, 33);
    bonus.set("scale", 0.76);
    addChild(bg, std::move(bonus));
    addChild(bg, label("lbl_day", "Day 1", 38, 65, 12));
    addChild(bg, label("lbl_num", "x1", 58, 11, 14));
    // At half size the 48 pixel check mark is 24 wide and covers about 3 to 27 across, clear of
    // the amount centred at 58.
    Json done = picture("ig_success", kDlg + "check.png", 15, 14);
    done.set("visible", false).set("scale", 0.5);
    addChild(bg, std::move(done));
    addChild(r, std::move(bg));
    out.text(layoutFile("csbUIs/BonusNode.csb"), layoutDocument(std::move(r), {}));
}

void writeRate(Output& out) {
    Dialog d = dialog("RateDlg", "mainImg");
    addChild(d.main, title("txtTitle", "Like the game?"));
    addChild(d.main, closeButton());
    // The name passed here is not "target_star", so all three stars are shown full.
    addStars(d.main, 290, "star_full");
    addChild(d.main, button("btnRate", "btn_green.png", kPanelW / 2 + 95, 110, "Rate"));
    addChild(d.main, button("btnNo", "btn_pink.png", kPanelW / 2 - 95, 110, "Later"));
    writeDialog(out, "csbUIs/RateDlg.csb", std::move(d));
}

}  // namespace

// Writes the pictures first and then the layouts, which refer to them by path only. A picture
// renamed in drawPictures has to be renamed in the layouts too, since nothing here compares the
// two.
void writeDialogs(Output& out) {
    drawPictures(out);
    writeTarget(out);
    writeComplete(out);
    writeContinue(out);
    writeFailed(out);
    writeQuit(out);
    writeCoinStore(out);
    writeBuyTool(out);
    writeDailyBonus(out);
    writeBonusNode(out);
    writeRate(out);
}

}  // namespace artgen
