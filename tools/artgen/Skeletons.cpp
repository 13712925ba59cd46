// The animated characters beside the board, as Spine JSON skeletons with a
// texture atlas: the girl ("idle", "win") and the witch ("idle", "fire",
// "hurt", with the "handfire" bone her chocolate shots start from).
#include <cmath>
#include <functional>

#include "Families.h"
#include "Json.h"
#include "Shapes.h"

namespace artgen {

namespace {

// One picture of the atlas page; drawn into a w x h box at its page spot.
struct Part {
    // Also the region's name in the atlas, so it must match the attachment name used in
    // writeCharacter.
    std::string name;
    // Size in pixels. writeCharacter repeats these numbers in its region() calls, and a mismatch
    // there would stretch the picture in the skeleton.
    int w, h;
    // Draws with (0, 0) at the box's top-left corner; writeCharacter moves the origin there and
    // clips to the box.
    std::function<void(cairo_t*, double w, double h)> paint;
    int x = 0, y = 0;  // place in the page, top-left, set by pack()
};

// The colours that tell the characters apart. The witch flag chooses a hat and a chocolate ball
// over a bow, and "fire" and "hurt" over "win".
struct Look {
    Rgb dress, hair, skin, shoes;
    bool witch;
};

// Fills rows from left to right in the given order and starts a new row below the tallest part
// when the next one does not fit. On a 512 page the witch's hat lands at x = 356 and ends at 486;
// the 56 wide ball would need 546, so it opens a second row at y = 2 + 120 + 2 = 124. Only the
// width is checked, so the caller's page must be tall enough.
void pack(std::vector<Part>& parts, int pageWidth) {
    int x = 2, y = 2, rowHeight = 0;
    for (Part& p : parts) {
        if (x + p.w + 2 > pageWidth) {
            x = 2;
            y += rowHeight + 2;
            rowHeight = 0;
        }
        p.x = x;
        p.y = y;
        // The 2 pixel gap keeps linear filtering from mixing in the edge of a neighbouring part.
        x += p.w + 2;
        rowHeight = std::max(rowHeight, p.h);
    }
}

// Lists the parts with their sizes and painters. The painters run after this function has
// returned, so they capture the look and colours by value; a capture by reference would dangle.
std::vector<Part> makeParts(const Look& look) {
    std::vector<Part> parts;
    // Makes the painter for an arm or a leg: a capsule in one colour with a round end in another,
    // used as hand or shoe.
    auto limb = [](Rgb colour, Rgb end) {
        return [=](cairo_t* cr, double w, double h) {
            PathFn p = [=](cairo_t* c) { roundedRect(c, 2, 2, w - 4, h - 4, (w - 4) / 2); };
            glossy(cr, p, colour, 0, 0, std::max(w, h), 3);
            // The circle fits the capsule's lower end exactly. In a 30 x 74 box it is centred on
            // (15, 59) with radius 13, so both shapes end at y = 72.
            PathFn tip = [=](cairo_t* c) { circle(c, w / 2, h - w / 2, w / 2 - 2); };
            glossy(cr, tip, end, 0, h - w, w, 2.5);
        };
    };
    parts.push_back({"legL", 30, 74, limb(look.skin, look.shoes)});
    parts.push_back({"legR", 30, 74, limb(look.skin, look.shoes)});
    parts.push_back({"armL", 26, 82, limb(look.dress, look.skin)});
    parts.push_back({"armR", 26, 82, limb(look.dress, look.skin)});
    parts.push_back({"body", 110, 120, [=](cairo_t* cr, double w, double h) {
                         // Runs from a neck 40% of the width down to a hem nearly as wide as the
                         // box, with both sides flaring outwards.
                         PathFn dress = [=](cairo_t* c) {
                             cairo_move_to(c, w * 0.3, 4);
                             cairo_line_to(c, w * 0.7, 4);
                             cairo_curve_to(c, w * 0.85, h * 0.4, w - 2, h * 0.8, w - 4, h - 6);
                             cairo_line_to(c, 4, h - 6);
                             cairo_curve_to(c, 2, h * 0.8, w * 0.15, h * 0.4, w * 0.3, 4);
                             cairo_close_path(c);
                         };
                         glossy(cr, dress, look.dress, 0, 0, w, 4);
                         // The hem's stripe needs an empty path, which glossy leaves behind. It
                         // sits at y = 106, above the hem at 114.
                         cairo_set_line_width(cr, 6);
                         setColor(cr, lighter(look.dress, 0.6));
                         cairo_move_to(cr, 8, h - 14);
                         cairo_line_to(cr, w - 8, h - 14);
                         cairo_stroke(cr);
                     }});
    // Painted from back to front: hair, face, fringe, then the features. The face is smaller and
    // lower than the hair circle, so hair shows all round it.
    parts.push_back({"head", 120, 120, [=](cairo_t* cr, double w, double h) {
                         PathFn back = [=](cairo_t* c) { circle(c, w / 2, h / 2 + 4, w * 0.46); };
                         glossy(cr, back, look.hair, 0, 0, w, 4);
                         PathFn face = [=](cairo_t* c) { circle(c, w / 2, h / 2 + 10, w * 0.36); };
                         glossy(cr, face, look.skin, w * 0.14, h * 0.14, w * 0.72, 3);
                         PathFn fringe = [=](cairo_t* c) { ellipse(c, w / 2, h * 0.3, w * 0.4, h * 0.16); };
                         glossy(cr, fringe, look.hair, w * 0.1, h * 0.1, w * 0.8, 3);
                         // Runs for -1 and 1 only, placing one eye and one cheek on each side of
                         // the middle.
                         for (int side = -1; side <= 1; side += 2) {
                             ellipse(cr, w / 2 + side * 16, h / 2 + 12, 6, 9);
                             setColor(cr, hex(0x2a1830));
                             cairo_fill(cr);
                             // The glint is always 2 right and 4 up from the eye's centre, not
                             // mirrored, so both eyes seem lit from the same side.
                             circle(cr, w / 2 + side * 16 + 2, h / 2 + 8, 2.5);
                             setColor(cr, hex(0xffffff));
                             cairo_fill(cr);
                             circle(cr, w / 2 + side * 28, h / 2 + 26, 7);
                             cairo_set_source_rgba(cr, 1, 0.45, 0.55, 0.45);
                             cairo_fill(cr);
                         }
                         cairo_new_path(cr);
                         // With y down, the angles from 0.15 to 0.85 of pi pass through the bottom
                         // of the circle, which makes a smile.
                         cairo_arc(cr, w / 2, h / 2 + 26, 10, 0.15 * M_PI, 0.85 * M_PI);
                         cairo_set_line_width(cr, 3.5);
                         setColor(cr, hex(0x8a2a40));
                         cairo_stroke(cr);
                     }});
    if (look.witch) {
        parts.push_back({"hat", 130, 110, [=](cairo_t* cr, double w, double h) {
                             PathFn cone = [=](cairo_t* c) {
                                 cairo_move_to(c, w * 0.28, h - 22);
                                 cairo_curve_to(c, w * 0.4, h * 0.4, w * 0.6, h * 0.2, w * 0.85, 6);
                                 cairo_curve_to(c, w * 0.7, h * 0.35, w * 0.72, h * 0.6, w * 0.74, h - 22);
                                 cairo_close_path(c);
                             };
                             glossy(cr, cone, hex(0x4a2a7a), 0, 0, w, 4);
                             // Drawn after the cone to hide its flat base: the base is at y = 88,
                             // and the brim covers 81 to 107.
                             PathFn brim = [=](cairo_t* c) { ellipse(c, w / 2, h - 16, w / 2 - 3, 13); };
                             glossy(cr, brim, hex(0x3a1a6a), 0, h - 40, w, 3);
                             roundedPolygon(cr, starPoints(w * 0.52, h * 0.55, 12, 5, 5, 0), 1.5);
                             setColor(cr, hex(0xffd21f));
                             cairo_fill(cr);
                         }});
        parts.push_back({"fire", 56, 56, [](cairo_t* cr, double w, double h) {
                             PathFn ball = [=](cairo_t* c) { circle(c, w / 2, h / 2, w / 2 - 4); };
                             glossy(cr, ball, hex(0x7a3a1e), 0, 0, w, 3);
                             sparkle(cr, w * 0.35, h * 0.35, 10, 1.0);
                         }});
    } else {
        parts.push_back({"bow", 70, 40, [](cairo_t* cr, double w, double h) {
                             // Both loops are one path, so they share one gradient. They overlap
                             // slightly in the middle, where the knot is painted over the join.
                             PathFn bow = [=](cairo_t* c) {
                                 ellipse(c, w * 0.28, h / 2, w * 0.25, h * 0.4);
                                 ellipse(c, w * 0.72, h / 2, w * 0.25, h * 0.4);
                             };
                             glossy(cr, bow, hex(0xff5fa2), 0, 0, w, 3);
                             PathFn knot = [=](cairo_t* c) { circle(c, w / 2, h / 2, 8); };
                             glossy(cr, knot, hex(0xe03a7a), w / 2 - 8, h / 2 - 8, 16, 2);
                         }});
    }
    return parts;
}

// The position is relative to the parent bone, with y up. An empty parent leaves the field out,
// which marks the root.
Json bone(const std::string& name, const std::string& parent, double x, double y) {
    Json b = Json::object();
    b.set("name", name);
    if (!parent.empty()) b.set("parent", parent);
    b.set("x", x).set("y", y);
    return b;
}

// An empty attachment leaves the field out, so the slot shows nothing until an animation gives it
// a picture.
Json slot(const std::string& name, const std::string& boneName, const std::string& attachment) {
    Json s = Json::object();
    s.set("name", name).set("bone", boneName);
    if (!attachment.empty()) s.set("attachment", attachment);
    return s;
}

// Here x and y place the picture's centre relative to its bone, not a corner.
Json region(double x, double y, int w, int h) {
    Json a = Json::object();
    a.set("x", x).set("y", y).set("width", w).set("height", h);
    return a;
}

Json key(double time, const std::string& field, double value) {
    Json k = Json::object();
    k.set("time", time).set(field, value);
    return k;
}

Json translateKey(double time, double x, double y) {
    Json k = Json::object();
    k.set("time", time).set("x", x).set("y", y);
    return k;
}

// rotate keys of one bone: (time, angle) pairs.
Json rotations(std::initializer_list<std::pair<double, double>> keys) {
    // Angles are degrees added to the setup pose, counter-clockwise when positive. Keys must be
    // passed in rising time order, since nothing here sorts them.
    Json list = Json::array();
    for (auto [t, a] : keys) list.push(key(t, "angle", a));
    return Json::object().set("rotate", std::move(list));
}

// Writes the page picture, the atlas and the skeleton for one character. pack() has to run before
// both loops over the parts, because painting and atlas text read the same x and y.
void writeCharacter(Output& out, const std::string& name, const Look& look) {
    std::vector<Part> parts = makeParts(look);
    // The page size also stands as plain text in the atlas header below, so change the two
    // together.
    const int page = 512;
    pack(parts, page);
    Canvas cv(page, 256);
    for (const Part& p : parts) {
        // Ends with each pass, so the move and the clip of one part do not carry over to the next.
        Saved s(cv.cr());
        cairo_translate(cv.cr(), p.x, p.y);
        cairo_rectangle(cv.cr(), 0, 0, p.w, p.h);
        cairo_clip(cv.cr());
        p.paint(cv.cr(), p.w, p.h);
    }
    out.png("spine/" + name + ".png", cv);

    std::string atlas = name + ".png\nsize: 512,256\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    // The pictures are stored untrimmed and unrotated, so orig equals size and the offset is zero.
    for (const Part& p : parts) {
        atlas += p.name + "\n  rotate: false\n  xy: " + std::to_string(p.x) + ", " + std::to_string(p.y) +
                 "\n  size: " + std::to_string(p.w) + ", " + std::to_string(p.h) +
                 "\n  orig: " + std::to_string(p.w) + ", " + std::to_string(p.h) +
                 "\n  offset: 0, 0\n  index: -1\n";
    }
    out.text("spine/" + name + ".atlas", atlas);

    Json doc = Json::object();
    doc.set("skeleton", Json::object().set("spine", "3.7.94").set("width", 160).set("height", 300));
    Json bones = Json::array();
    // Parents must come before their children in this list. Offsets add up along the chain: the
    // head stands at 70 + 0 + 112 = 182 above the root.
    bones.push(bone("root", "", 0, 0));
    bones.push(bone("hip", "root", 0, 70));
    // The legs hang from the root rather than the hip, so they stay planted while the torso
    // breathes or shakes.
    bones.push(bone("legL", "root", -20, 72));
    bones.push(bone("legR", "root", 20, 72));
    bones.push(bone("torso", "hip", 0, 0));
    bones.push(bone("head", "torso", 0, 112));
    bones.push(bone("armL", "torso", -40, 104));
    bones.push(bone("armR", "torso", 40, 104));
    if (look.witch) {
        bones.push(bone("hat", "head", 4, 98));
        // The right arm's picture ends 36 + 41 = 77 below its bone, so this point sits at the hand
        // and follows every swing of the arm.
        bones.push(bone("handfire", "armR", 0, -78));
    } else {
        bones.push(bone("bow", "head", 34, 96));
    }
    doc.set("bones", std::move(bones));

    // Slot order is drawing order, from back to front: the left arm goes behind the body, the
    // right arm in front of body and head.
    Json slots = Json::array();
    for (const char* s : {"legL", "legR", "armL", "body", "head"}) {
        slots.push(slot(s, std::string(s) == "body" ? "torso" : s, s));
    }
    slots.push(slot(look.witch ? "hat" : "bow", look.witch ? "hat" : "bow", look.witch ? "hat" : "bow"));
    slots.push(slot("armR", "armR", "armR"));
    if (look.witch) slots.push(slot("fire", "handfire", ""));
    doc.set("slots", std::move(slots));

    Json skin = Json::object();
    // A skin maps slot to attachment name to region. Slot and attachment share one name here, and
    // that name also finds the picture in the atlas.
    auto attach = [&](const std::string& slotName, Json a) {
        skin.set(slotName, Json::object().set(slotName, std::move(a)));
    };
    // The offset puts the joint near the top of the limb. With the bone at 72, the leg reaches
    // from 72 - 34 - 37 = 1 up to 75, so it turns at the hip end.
    attach("legL", region(0, -34, 30, 74));
    attach("legR", region(0, -34, 30, 74));
    attach("armL", region(0, -36, 26, 82));
    attach("armR", region(0, -36, 26, 82));
    attach("body", region(0, 56, 110, 120));
    attach("head", region(0, 50, 120, 120));
    if (look.witch) {
        attach("hat", region(0, 0, 130, 110));
        attach("fire", region(0, 0, 56, 56));
    } else {
        attach("bow", region(0, 0, 70, 40));
    }
    doc.set("skins", Json::object().set("default", std::move(skin)));

    Json anims = Json::object();
    {
        // Idle: breathing and a gentle sway.
        Json bonesAnim = Json::object();
        Json torso = Json::object();
        // The first and last keys are equal in every idle track, so the 1.2 second loop repeats
        // without a jump. Head and arms are children of the torso and rise with it.
        torso.set("translate",
                  Json::array({translateKey(0, 0, 0), translateKey(0.6, 0, 4), translateKey(1.2, 0, 0)}));
        bonesAnim.set("torso", std::move(torso));
        bonesAnim.set("head", rotations({{0, 0}, {0.6, 4}, {1.2, 0}}));
        bonesAnim.set("armL", rotations({{0, 0}, {0.6, -6}, {1.2, 0}}));
        bonesAnim.set("armR", rotations({{0, 0}, {0.6, 6}, {1.2, 0}}));
        anims.set("idle", Json::object().set("bones", std::move(bonesAnim)));
    }
    if (!look.witch) {
        // Win: a happy jump with the arms up.
        Json bonesAnim = Json::object();
        Json rootMove = Json::object();
        // Moving the root lifts the whole figure: a jump of 46, a landing at 0.4, then a lower one
        // of 30.
        rootMove.set("translate",
                     Json::array({translateKey(0, 0, 0), translateKey(0.2, 0, 46), translateKey(0.4, 0, 0),
                                  translateKey(0.6, 0, 30), translateKey(0.8, 0, 0)}));
        bonesAnim.set("root", std::move(rootMove));
        // An arm hangs straight down at angle 0, so -150 swings the left one up and outwards; the
        // right arm mirrors it with +150.
        bonesAnim.set("armL", rotations({{0, 0}, {0.2, -150}, {0.6, -140}, {0.8, 0}}));
        bonesAnim.set("armR", rotations({{0, 0}, {0.2, 150}, {0.6, 140}, {0.8, 0}}));
        bonesAnim.set("head", rotations({{0, 0}, {0.2, 8}, {0.6, -8}, {0.8, 0}}));
        anims.set("win", Json::object().set("bones", std::move(bonesAnim)));
    } else {
        {
            // Fire: the wand arm swings up and a chocolate ball shows at the hand.
            Json bonesAnim = Json::object();
            bonesAnim.set("armR", rotations({{0, 0}, {0.25, 135}, {0.45, 120}, {0.7, 0}}));
            bonesAnim.set("torso", rotations({{0, 0}, {0.25, -6}, {0.7, 0}}));
            Json slotsAnim = Json::object();
            Json show = Json::array();
            // The ball appears while the arm is still rising and goes before it is back down, so
            // it is seen only near the top of the swing.
            show.push(Json::object().set("time", 0.15).set("name", "fire"));
            Json hide = Json::object();
            hide.set("time", 0.55);
            // An attachment key with an empty name takes the picture away again.
            hide.set("name", Json());
            show.push(std::move(hide));
            slotsAnim.set("fire", Json::object().set("attachment", std::move(show)));
            anims.set("fire",
                      Json::object().set("bones", std::move(bonesAnim)).set("slots", std::move(slotsAnim)));
        }
        {
            // Hurt: a shudder and a red flush.
            Json bonesAnim = Json::object();
            // Each swing is smaller than the one before, and the track ends at 0 in the setup
            // pose.
            bonesAnim.set("torso", rotations({{0, 0}, {0.1, -12}, {0.2, 10}, {0.3, -6}, {0.5, 0}}));
            bonesAnim.set("head", rotations({{0, 0}, {0.15, 10}, {0.5, 0}}));
            Json slotsAnim = Json::object();
            for (const char* s : {"body", "head"}) {
                Json colours = Json::array();
                // Colours are RRGGBBAA and multiply the picture: 0x70 leaves green and blue at
                // about 44%, which looks red. The white key at 0.5 returns the part to its own
                // colours.
                colours.push(Json::object().set("time", 0).set("color", "ff7070ff"));
                colours.push(Json::object().set("time", 0.5).set("color", "ffffffff"));
                slotsAnim.set(s, Json::object().set("color", std::move(colours)));
            }
            anims.set("hurt",
                      Json::object().set("bones", std::move(bonesAnim)).set("slots", std::move(slotsAnim)));
        }
    }
    doc.set("animations", std::move(anims));
    out.text("spine/" + name + ".json", doc.dump() + "\n");
}

}  // namespace

// The colours are given in the order of Look's fields: dress, hair, skin, shoes. The name becomes
// the base of all three file names.
void writeSkeletons(Output& out) {
    writeCharacter(out, "girl", {hex(0xff7ab8), hex(0x8a4a2a), hex(0xffe0c8), hex(0xe8283a), false});
    writeCharacter(out, "witch", {hex(0x7a4ad8), hex(0x2a1a3a), hex(0xd8f0c8), hex(0x3a1a4a), true});
}

}  // namespace artgen
