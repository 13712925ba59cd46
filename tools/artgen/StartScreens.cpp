// The screens around the game proper: the splash, the start menu with its
// cover skeleton, the settings panel, and the tutorial's dark tile and
// pointing hand. Layout roots follow the screens' rules: the splash root is
// centred on its origin (fitted and centred by the game), the menu root is a
// 1024 x 576 landscape canvas named "Landscape" (left as loaded on a
// landscape screen, fitted and centred on a portrait one), the settings
// panel is a dialog canvas anchored at its centre.
#include <functional>
#include <string>
#include <vector>

#include "Families.h"
#include "Json.h"
#include "Layout.h"
#include "Shapes.h"

namespace artgen {

namespace {

// Folders end in a slash, so a file name can be appended directly. The same constants build the
// paths that pictures are written to and the paths that layouts refer to, which keeps the two in
// step.
const std::string kUi = "img_res/ui/";
const std::string kStart = "img_res/ui/start/";
const std::string kSetting = "img_res/ui/setting/";
const std::string kDlg = "img_res/ui/dialog/";

// A rectangle of one colour with full opacity; r, g and b run from 0 to 255.
Json colourPanel(const std::string& name, double x, double y, double w, double h, int r, int g, int b) {
    Json panel = lnode("panel", name);
    panel.set("size", Json::vec(w, h)).set("position", Json::vec(x, y)).set("backgroundColor", Json::array({Json(r), Json(g), Json(b), Json(255)}));
    return panel;
}

Json picture(const std::string& name, const std::string& path, double x, double y) {
    Json n = lnode("image", name);
    n.set("picture", path).set("position", Json::vec(x, y));
    return n;
}

// Takes full picture paths for both states. No disabled picture is set, so a caller that wants one
// adds it, as writeSettingLayout does.
Json button(const std::string& name, const std::string& normal, const std::string& pressed, double x, double y) {
    Json b = lnode("button", name);
    b.set("normal", normal).set("pressed", pressed).set("position", Json::vec(x, y));
    return b;
}

// A few plain candies scattered round a picture, for the splash and the cover.
void candy(cairo_t* cr, double x, double y, double r, uint32_t colour) {
    // The light is placed by the square around the circle, so its corner is (x - r, y - r) and its
    // side 2 * r.
    glossy(cr, [=](cairo_t* c) { circle(c, x, y, r); }, hex(colour), x - r, y - r, 2 * r, 3);
}

// ---- splash ----------------------------------------------------------------------

// Drawn for a portrait screen (a landscape one shows it 1.3 times larger).
void drawSplash(Output& out) {
    Canvas cv(440, 300);
    cairo_t* cr = cv.cr();
    // Kept as a PathFn because the outline is needed twice, for the shadow and for the plate
    // itself.
    const PathFn plate = [](cairo_t* c) { roundedRect(c, 14, 44, 412, 212, 44); };
    // The shadow comes first so that the plate covers all but the strip 6 pixels below it. It also
    // uses up the path, which is why the plate is built again.
    shadow(cr, plate, 0, 6, 0.35);
    cairo_new_path(cr);
    plate(cr);
    setLinearGradient(cr, 0, 44, 0, 256, {{0, hex(0xffb8dc)}, {1, hex(0xd0509a)}});
    fillAndOutline(cr, 6, hex(0x7a1a5a));
    fancyText(cr, "Sugar Lane", 56, 220, 136, hex(0xffffff), hex(0xffe0f0), hex(0x7a1a5a), 6);
    plainText(cr, "a sweet puzzle road", 22, 220, 208, hex(0xfff4fa));
    const uint32_t colours[] = {0xe8364f, 0xffb020, 0x4ac04a, 0x4a9af0, 0x9a4ad8};
    // The centres run 80, 150, 220, 290, 360, which is even about the middle of the 440 wide
    // canvas. With radius 18 at y = 278 they end at 296, inside the 300 height.
    for (int k = 0; k < 5; ++k) candy(cr, 80 + k * 70, 278, 18, colours[k]);
    candy(cr, 50, 28, 20, 0x4a9af0);
    candy(cr, 390, 28, 20, 0xe8364f);
    out.png(kStart + "splash.png", cv);
}

void writeSplashLayout(Output& out) {
    Json root = lnode("node", "SplashScene");
    // 3200 on a side and starting at -1600, the panel surrounds the origin evenly, where the
    // splash picture is placed.
    addChild(root, colourPanel("bgPanel", -1600, -1600, 3200, 3200, 255, 214, 234));
    addChild(root, lsprite("Image_1", kStart + "splash.png", 0, 0));
    out.text(layoutFile("csbUIs/SplashScene.csb"), layoutDocument(std::move(root), {}));
}

// ---- start menu ------------------------------------------------------------------

void drawMenuBackground(Output& out) {
    Canvas cv(1024, 576);
    cairo_t* cr = cv.cr();
    // The stops at 0.62 and 0.63 are less than 6 pixels apart, from about y = 357 to 363, so the
    // blend reads as a horizon between sky and grass.
    setLinearGradient(cr, 0, 0, 0, 576, {{0, hex(0x9fd8ee)}, {0.62, hex(0xdff4fb)}, {0.63, hex(0x8fd46a)}, {1, hex(0x4fae7c)}});
    // Covers the whole canvas with opaque colour, which matters because the picture is saved as a
    // JPEG and that format has no transparency.
    cairo_paint(cr);
    // The lane: a pink road winding up to the horizon.
    cairo_move_to(cr, 380, 576);
    // The road narrows from 280 pixels at the bottom edge to 30 at y = 360, on the horizon, which
    // gives it depth.
    cairo_curve_to(cr, 420, 480, 600, 440, 500, 360);
    cairo_line_to(cr, 530, 360);
    cairo_curve_to(cr, 650, 440, 560, 500, 660, 576);
    cairo_close_path(cr);
    setColor(cr, hex(0xffb8dc));
    fillAndOutline(cr, 4, hex(0xd0509a));
    const uint32_t colours[] = {0xe8364f, 0xffb020, 0x4ac04a, 0x4a9af0, 0x9a4ad8, 0xffe24a};
    // Even candies stand at y = 500 and odd ones at 540. Twelve candies over six colours use each
    // colour twice, from x = 40 to 986.
    for (int k = 0; k < 12; ++k) candy(cr, 40 + k * 86, k % 2 ? 540 : 500, 18, colours[k % 6]);
    out.jpeg(kStart + "menu_back.jpg", cv);
}

// Draws both states on canvases of the same size with the same outline, so the button does not
// shift when pressed; only the shade of green and the file name differ.
void drawPlayButton(Output& out) {
    for (int pressed = 0; pressed < 2; ++pressed) {
        Canvas cv(240, 96);
        cairo_t* cr = cv.cr();
        // A radius of 44 is half the height of 88, so the ends are full half circles. The margin
        // of 4 leaves room for the outer half of the 5 pixel outline.
        roundedRect(cr, 4, 4, 232, 88, 44);
        const Rgb base = pressed ? hex(0x2f9a2f) : hex(0x4ac04a);
        setLinearGradient(cr, 0, 0, 0, 96, {{0, lighter(base, 0.35)}, {1, base}});
        fillAndOutline(cr, 5, darker(base, 0.45));
        fancyText(cr, "Play", 50, 120, 48, hex(0xffffff), hex(0xe8ffe8), darker(base, 0.5), 4);
        out.png(kStart + (pressed ? "btn_play_down.png" : "btn_play.png"), cv);
    }
}

// Assembles the menu around the pictures drawn above. Layout coordinates have y up, unlike the
// Cairo drawing code, so the play button at y = 120 is near the bottom.
void writeMenuLayout(Output& out) {
    Json root = lnode("node", "Landscape");
    // Anchored at its middle and placed at (512, 288), the root has its lower left corner at (0,
    // 0), so positions on the canvas can be read directly.
    root.set("size", Json::vec(1024, 576)).set("anchor", Json::vec(0.5, 0.5)).set("position", Json::vec(512, 288));
    // Wider and taller than any window: the sky and the grass go on.
    addChild(root, colourPanel("skyPanel", -1200, 356, 3424, 1600, 159, 216, 238));
    // These panel colours repeat the ends of the gradient in drawMenuBackground: 159, 216, 238 is
    // 0x9fd8ee and 79, 174, 124 is 0x4fae7c. Change them together, or seams show where the
    // picture's top and bottom edges meet the panels.
    addChild(root, colourPanel("grassPanel", -1200, -1600, 3424, 1600, 79, 174, 124));
    addChild(root, lsprite("imgBack", kStart + "menu_back.jpg", 512, 288));
    Json ani = lnode("node", "ani");
    const struct {
        const char* layout;
        double x, y;
    } decorations[] = {{"map_balloon", 150, 420}, {"map_sparkle", 880, 460}, {"map_pinwheel", 860, 200}};
    // Names and tags count from 1 in the order of the list: deco1 to deco3. Reordering the list
    // therefore changes which decoration carries which tag.
    int tag = 1;
    for (const auto& d : decorations) {
        Json n = lnode("layout", std::string("deco") + std::to_string(tag));
        n.set("file", std::string("animations/") + d.layout + ".csb").set("tag", tag).set("autoPlay", true).set("loop", true).set("position", Json::vec(d.x, d.y));
        addChild(ani, std::move(n));
        ++tag;
    }
    addChild(root, std::move(ani));
    // On a phone held upright the button breathes; elsewhere it stands higher, still.
    Json play = button("btnPlay", kStart + "btn_play.png", kStart + "btn_play_down.png", 512, 120);
    // The scale starts and ends at 1.0 over the 60 frames given to layoutDocument, so the movement
    // can repeat without a jump. The last key has no easing because no interval follows it.
    addKey(play, "scale", 0, Json(1.0), "sineInOut");
    addKey(play, "scale", 30, Json(1.08), "sineInOut");
    addKey(play, "scale", 60, Json(1.0));
    addChild(root, std::move(play));
    out.text(layoutFile("csbUIs/StartScene.csb"), layoutDocument(std::move(root), {}, 60));
}

// The title plate over the menu, a skeleton whose "start" loop sways the
// plate and spins the two candies beside it. Its root bone stands where the
// plate belongs on the menu's 1024 x 576 canvas.
void writeCoverSkeleton(Output& out) {
    Canvas cv(512, 256);
    cairo_t* cr = cv.cr();
    {
        // With its 6 pixel outline the plate covers 3 to 429 across and 3 to 159 down, inside its
        // 432 x 162 atlas box. Their centres coincide at (216, 81), so it sways about its own
        // middle.
        const PathFn plate = [](cairo_t* c) { roundedRect(c, 6, 6, 420, 150, 40); };
        cairo_new_path(cr);
        plate(cr);
        setLinearGradient(cr, 0, 6, 0, 156, {{0, hex(0xffb8dc)}, {1, hex(0xd0509a)}});
        fillAndOutline(cr, 6, hex(0x7a1a5a));
        fancyText(cr, "Sugar Lane", 60, 216, 82, hex(0xffffff), hex(0xffe0f0), hex(0x7a1a5a), 6);
    }
    // The centre x = 44 is the middle of the candyL box, which runs from 2 to 86; the second candy
    // is centred the same way in the box from 88 to 172.
    candy(cr, 40 + 4, 200, 36, 0xe8364f);
    candy(cr, 130, 200, 36, 0x4a9af0);
    out.png("spine/cover.png", cv);
    std::string atlas = "cover.png\nsize: 512,256\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    // Boxes on the page in pixels, measured from the top left. They touch without a gap, so the
    // separation comes from the unpainted margin around each drawing.
    const struct {
        const char* name;
        int x, y, w, h;
    } parts[] = {{"plate", 0, 0, 432, 162}, {"candyL", 2, 162, 84, 80}, {"candyR", 88, 162, 84, 80}};
    for (const auto& p : parts) {
        atlas += std::string(p.name) + "\n  rotate: false\n  xy: " + std::to_string(p.x) + ", " + std::to_string(p.y) + "\n  size: " +
                 std::to_string(p.w) + ", " + std::to_string(p.h) + "\n  orig: " + std::to_string(p.w) + ", " + std::to_string(p.h) +
                 "\n  offset: 0, 0\n  index: -1\n";
    }
    out.text("spine/cover.atlas", atlas);

    // The helpers' return types are deduced without a reference, so each hands back its own Json
    // value and nothing refers to a local object after the call.
    const auto bone = [](const char* name, const char* parent, double x, double y) {
        Json b = Json::object();
        b.set("name", name);
        // Only the root passes an empty parent, and its field is then left out.
        if (*parent) b.set("parent", parent);
        return b.set("x", x).set("y", y);
    };
    // One name serves as slot, bone and attachment, so the three must be spelled alike in the
    // bones, the skin and the atlas.
    const auto slot = [](const char* name) { return Json::object().set("name", name).set("bone", name).set("attachment", name); };
    const auto region = [](int w, int h) { return Json::object().set("x", 0).set("y", 0).set("width", w).set("height", h); };
    const auto keys = [](const char* field, std::initializer_list<std::pair<double, double>> list) {
        Json a = Json::array();
        for (auto [t, v] : list) a.push(Json::object().set("time", t).set(field, v));
        return a;
    };
    Json doc = Json::object();
    doc.set("skeleton", Json::object().set("spine", "3.7.94").set("width", 560).set("height", 180));
    // The root at x = 512 is the middle of the canvas. The plate then reaches from 296 to 728, and
    // the 84 wide candy boxes, centred on 252 and 772, stand just beyond its ends. The candies
    // hang from the root, so the plate's sway does not move them.
    doc.set("bones", Json::array({bone("root", "", 512, 400), bone("plate", "root", 0, 0), bone("candyL", "root", -260, -10),
                                  bone("candyR", "root", 260, -10)}));
    doc.set("slots", Json::array({slot("plate"), slot("candyL"), slot("candyR")}));
    Json skin = Json::object();
    skin.set("plate", Json::object().set("plate", region(432, 162)));
    skin.set("candyL", Json::object().set("candyL", region(84, 80)));
    skin.set("candyR", Json::object().set("candyR", region(84, 80)));
    doc.set("skins", Json::object().set("default", std::move(skin)));
    Json bones = Json::object();
    Json sway = Json::object();
    // Starts and ends at -2 degrees, so the two second loop closes smoothly. The rise of 8 below
    // peaks at 1 second and has the same length, which keeps both tracks in step.
    sway.set("rotate", keys("angle", {{0, -2}, {1, 2}, {2, -2}}));
    Json bob = Json::array();
    for (auto [t, y] : std::initializer_list<std::pair<double, double>>{{0, 0}, {1, 8}, {2, 0}})
        bob.push(Json::object().set("time", t).set("x", 0).set("y", y));
    sway.set("translate", std::move(bob));
    bones.set("plate", std::move(sway));
    // 360 degrees is the same pose as 0, so the end of the loop meets its start.
    bones.set("candyL", Json::object().set("rotate", keys("angle", {{0, 0}, {1, 180}, {2, 360}})));
    bones.set("candyR", Json::object().set("rotate", keys("angle", {{0, 0}, {1, -180}, {2, -360}})));
    doc.set("animations", Json::object().set("start", Json::object().set("bones", std::move(bones))));
    out.text("spine/cover.json", doc.dump() + "\n");
}

// ---- settings panel ------------------------------------------------------------------

void drawRoundButton(Output& out, const std::string& path, uint32_t colour, const std::function<void(cairo_t*)>& symbol) {
    Canvas cv(96, 96);
    cairo_t* cr = cv.cr();
    glossy(cr, [](cairo_t* c) { circle(c, 48, 48, 42); }, hex(colour), 6, 6, 84, 3);
    setColor(cr, hex(0xffffff));
    symbol(cr);
    out.png(path, cv);
}

void note(cairo_t* cr) {
    circle(cr, 38, 64, 10);
    circle(cr, 62, 58, 10);
    // The heads are filled first, as a separate path, so that the stroke below draws only stems
    // and beam. Both stems stand 8 pixels right of their head's centre.
    cairo_fill(cr);
    cairo_set_line_width(cr, 6);
    cairo_move_to(cr, 46, 64);
    cairo_line_to(cr, 46, 28);
    cairo_line_to(cr, 70, 22);
    cairo_line_to(cr, 70, 58);
    cairo_stroke(cr);
}

void speaker(cairo_t* cr) {
    cairo_move_to(cr, 26, 40);
    cairo_line_to(cr, 38, 40);
    cairo_line_to(cr, 54, 26);
    cairo_line_to(cr, 54, 70);
    cairo_line_to(cr, 38, 56);
    cairo_line_to(cr, 26, 56);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 5);
    // The waves spread 0.9 radians, about 52 degrees, above and below the horizontal. Each is
    // stroked by itself, since a second cairo_arc on the same path would be joined to the first by
    // a line.
    cairo_arc(cr, 56, 48, 14, -0.9, 0.9);
    cairo_stroke(cr);
    cairo_arc(cr, 56, 48, 24, -0.9, 0.9);
    cairo_stroke(cr);
}

void house(cairo_t* cr) {
    cairo_move_to(cr, 48, 22);
    cairo_line_to(cr, 74, 46);
    cairo_line_to(cr, 66, 46);
    cairo_line_to(cr, 66, 72);
    cairo_line_to(cr, 30, 72);
    cairo_line_to(cr, 30, 46);
    cairo_line_to(cr, 22, 46);
    // The closing line runs from the left eave at (22, 46) to the ridge at (48, 22) and so forms
    // the left half of the roof.
    cairo_close_path(cr);
    cairo_fill(cr);
}

void door(cairo_t* cr) {
    cairo_set_line_width(cr, 6);
    cairo_rectangle(cr, 30, 24, 30, 48);
    cairo_stroke(cr);
    // The shaft starts inside the door frame and crosses its right side at x = 60, so the arrow
    // reads as leaving. The second move_to starts the arrow head as a line of its own within the
    // same stroke.
    cairo_move_to(cr, 50, 48);
    cairo_line_to(cr, 76, 48);
    cairo_move_to(cr, 68, 40);
    cairo_line_to(cr, 76, 48);
    cairo_line_to(cr, 68, 56);
    cairo_stroke(cr);
}

void star(cairo_t* cr) {
    roundedPolygon(cr, starPoints(48, 50, 30, 13, 5, -90), 2);
    cairo_fill(cr);
}

// Draws one diagonal twice, 14 wide in dark red and then 9 wide in bright red, which leaves a dark
// edge of 2.5 pixels on each side. The line is rebuilt for the second pass because the first
// stroke uses it up.
void drawOffMark(Output& out) {
    Canvas cv(96, 96);
    cairo_t* cr = cv.cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 14);
    setColor(cr, hex(0x7a1010));
    cairo_move_to(cr, 20, 20);
    cairo_line_to(cr, 76, 76);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 9);
    setColor(cr, hex(0xff3a3a));
    cairo_move_to(cr, 20, 20);
    cairo_line_to(cr, 76, 76);
    cairo_stroke(cr);
    out.png(kSetting + "off.png", cv);
}

void drawSettingPictures(Output& out) {
    for (int pressed = 0; pressed < 2; ++pressed) {
        const std::string down = pressed ? "_down" : "";
        // Halves each channel for the pressed look, then sets a bit that keeps it at 0x20 or more.
        // The mask drops each channel's lowest bit, which the shift would otherwise push into the
        // channel below. 0x4a9af0 becomes 0x254d78 and then 0x256d78.
        const auto shade = [pressed](uint32_t c) { return pressed ? 0x000000u | (c & 0xfefefe) >> 1 | 0x202020 : c; };
        drawRoundButton(out, kSetting + "btn_music" + down + ".png", shade(0x4a9af0), note);
        drawRoundButton(out, kSetting + "btn_sound" + down + ".png", shade(0x3ac0b0), speaker);
        drawRoundButton(out, kSetting + "btn_home" + down + ".png", shade(0xff9a3a), house);
        drawRoundButton(out, kSetting + "btn_rate" + down + ".png", shade(0xffb020), star);
        // Written one folder above the other four buttons, under kUi.
        drawRoundButton(out, kUi + "btn_quit" + down + ".png", shade(0xe8364f), door);
    }
    drawOffMark(out);
}

// Everything visible is a child of mainImg, so scaling that one picture brings in the title and
// the buttons with it.
void writeSettingLayout(Output& out) {
    Json root = lnode("node", "SettingScene");
    root.set("size", Json::vec(1024, 576)).set("anchor", Json::vec(0.5, 0.5));
    Json main = picture("mainImg", kDlg + "panel.png", 512, 288);
    // The panel grows from 0.6 to full size; backOut carries it slightly past its end value before
    // it settles. Frame 20 is also the end of "createAnim" and the length given to layoutDocument,
    // so all three change together.
    addKey(main, "scale", 0, Json(0.6), "backOut");
    addKey(main, "scale", 20, Json(1.0));
    Json title = lnode("text", "txtTitle");
    title.set("text", "Settings").set("position", Json::vec(200, 400)).set("fontSize", 34).set("align", "center")
        .set("textColor", Json::array({Json(106), Json(26), Json(90)}));
    addChild(main, std::move(title));
    const struct {
        const char* name;
        std::string face;
        double x, y;
        bool offMark;
    } buttons[] = {{"btnMusic", kSetting + "btn_music", 140, 280, true}, {"btnSound", kSetting + "btn_sound", 300, 280, true},
                   {"btnHome", kSetting + "btn_home", 140, 140, false},  {"btnRate", kSetting + "btn_rate", 300, 140, false}};
    for (const auto& b : buttons) {
        Json n = button(b.name, b.face + ".png", b.face + "_down.png", b.x, b.y);
        // The disabled state reuses the pressed picture.
        n.set("disabled", b.face + "_down.png");
        // Only music and sound carry the mark. It sits at (48, 48), the middle of the 96 x 96
        // button picture, and starts hidden.
        if (b.offMark) {
            Json off = picture("imgOff", kSetting + "off.png", 48, 48);
            off.set("visible", false);
            addChild(n, std::move(off));
        }
        // The mark has to be added to the button before this line, because the button is moved
        // into the panel here.
        addChild(main, std::move(n));
    }
    // Inside the panel's corner: the tallest fitted panels keep it on the screen.
    addChild(main, button("btnClose", kDlg + "btn_close.png", kDlg + "btn_close.png", 395, 405));
    // Moves the finished panel into the root, so further children of the panel must be added above
    // this line.
    addChild(root, std::move(main));
    out.text(layoutFile("csbUIs/SettingScene.csb"), layoutDocument(std::move(root), {{"createAnim", 0, 20}}, 20));
}

// One cell of the tutorial's dark overlay: the node's opacity gives the shade.
void drawOverlayTile(Output& out) {
    Canvas cv(128, 128);
    setColor(cv.cr(), hex(0x000000));
    // Fills the tile right to its edges, so tiles laid side by side leave no light lines between
    // them.
    cairo_paint(cv.cr());
    out.png(kUi + "btnBlack.png", cv);
}

// The hand points up and left: shown at scale 2 and anchored at its left
// middle on a cell's corner, its fingertip lands on that cell's centre.
void drawHand(Output& out) {
    Canvas cv(96, 96);
    cairo_t* cr = cv.cr();
    // Finger, palm and thumb overlap within a single path. One fill then covers them as one area,
    // so the half transparent shadow is not darker where they cross.
    const PathFn hand = [](cairo_t* c) {
        roundedRect(c, 25, 8, 15, 50, 7.5);    // index finger
        roundedRect(c, 27, 42, 46, 46, 14);    // palm and folded fingers
        ellipse(c, 25, 62, 9, 15);             // thumb
    };
    shadow(cr, hand, 3, 3, 0.35);
    cairo_new_path(cr);
    hand(cr);
    setLinearGradient(cr, 0, 8, 0, 88, {{0, hex(0xfff4ea)}, {1, hex(0xf3c9a8)}});
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x7a4a2e));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Three short lines at y = 56, 66 and 76 suggest the folded fingers. They take the outline's
    // brown, which is still the current colour, with a thinner line.
    for (int k = 0; k < 3; ++k) {
        cairo_move_to(cr, 44, 56 + 10 * k);
        cairo_line_to(cr, 66, 56 + 10 * k);
    }
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    out.png(kUi + "hand.png", cv);
}

}  // namespace

// Each step makes its own canvas or layout and writes its own files, so no step depends on the
// result of another. What ties them together is the shared file paths.
void drawStartScreens(Output& out) {
    drawSplash(out);
    writeSplashLayout(out);
    drawMenuBackground(out);
    drawPlayButton(out);
    writeMenuLayout(out);
    writeCoverSkeleton(out);
    drawSettingPictures(out);
    writeSettingLayout(out);
    drawOverlayTile(out);
    drawHand(out);
}

}  // namespace artgen
