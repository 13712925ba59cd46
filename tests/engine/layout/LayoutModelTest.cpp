/*
 * Feeds JSON text to parseLayout and checks the plain model or the error line that comes back,
 * without a director, nodes or pictures. Valid input comes mostly from fixture files, malformed
 * input from short strings built by wrap(). A result holds a model only on success, so tests
 * assert it before they dereference it and print the error if it is absent. The path mapping and
 * the easing curves are pure functions and are checked directly at the end.
 */
#include "engine/layout/LayoutModel.h"

#include <gtest/gtest.h>

#include "tests/engine/support/FixtureFiles.h"

namespace engine {
namespace {

// Takes the real file name with its ".layout.json" ending, because the text is read directly and
// does not go through layoutFileForPath.
std::string readFixture(const std::string& name) { return testing::readFixtureFile("layouts/" + name); }

// A minimal valid file around one root node and an optional timeline.
std::string wrap(const std::string& root, const std::string& timeline = "") {
    // Both arguments are pasted in as raw JSON without a check, which lets the error cases pass in
    // faulty nodes. With an empty timeline the key is left out altogether: wrap(R"({"kind":
    // "node"})") ends in "root": {"kind": "node"}}.
    return R"({"format": "sugarlane-layout", "version": 1, "root": )" + root +
           (timeline.empty() ? "" : R"(, "timeline": )" + timeline) + "}";
}

// Reads the same fixture that CSLoaderTest builds into nodes. If both tests fail, look at the
// parsing first; if only the other fails, look at how nodes are built.
TEST(LayoutModel, ReadsEveryKindAndProperty) {
    const auto result = parseLayout(readFixture("dialog.layout.json"));
    ASSERT_TRUE(result.model) << result.error;
    const LayoutNodeModel& root = result.model->root;
    EXPECT_EQ(root.name, "root");
    // Size is optional in the model, so a size that was not given stays distinct from one of zero.
    ASSERT_TRUE(root.size);
    EXPECT_EQ(*root.size, Size(1024, 576));
    ASSERT_EQ(root.children.size(), 1u);

    const LayoutNodeModel& img = root.children[0];
    EXPECT_EQ(img.kind, LayoutNodeKind::Image);
    EXPECT_EQ(img.tag, 7);
    EXPECT_EQ(img.picture, "pic/missing_back.png");
    EXPECT_EQ(img.position, Vec2(512, 288));
    EXPECT_EQ(img.opacity, 200);
    EXPECT_EQ(img.color, (Color3B{255, 128, 0}));
    EXPECT_EQ(img.z, 3);
    // An anchor the file does not give stays unset instead of getting a default here. The middle
    // anchor that CSLoaderTest sees on this image therefore does not come from the model.
    EXPECT_FALSE(img.anchor);
    ASSERT_EQ(img.children.size(), 4u);

    const LayoutNodeModel& btn = img.children[0];
    EXPECT_EQ(btn.kind, LayoutNodeKind::Button);
    EXPECT_EQ(btn.name, "btnClose");
    EXPECT_EQ(btn.normal, "pic/btn.png");
    EXPECT_EQ(btn.pressed, "pic/btn_down.png");
    // A picture that is not given is an empty string, not an optional, so users of the model test
    // it with empty().
    EXPECT_EQ(btn.disabled, "");
    EXPECT_FALSE(btn.enabled);
    EXPECT_EQ(btn.title, "X");
    ASSERT_EQ(btn.children.size(), 1u);
    EXPECT_EQ(btn.children[0].kind, LayoutNodeKind::Text);
    EXPECT_EQ(btn.children[0].text, "Get");
    EXPECT_EQ(btn.children[0].fontSize, 18.f);
    EXPECT_EQ(btn.children[0].align, TextAlign::Center);

    const LayoutNodeModel& digits = img.children[1];
    EXPECT_EQ(digits.kind, LayoutNodeKind::Digits);
    EXPECT_EQ(digits.charMap, "pic/stepnum.png");
    EXPECT_EQ(digits.itemWidth, 78);
    EXPECT_EQ(digits.itemHeight, 104);
    // '/' is one code below '0' in ASCII, so with this start character the digit 0 falls in the
    // second cell of the sheet.
    EXPECT_EQ(digits.startChar, '/');
    ASSERT_TRUE(digits.anchor);
    EXPECT_EQ(*digits.anchor, Vec2(0, 0.5f));

    const LayoutNodeModel& glow = img.children[2];
    EXPECT_EQ(glow.rotation, 45.f);
    EXPECT_EQ(glow.scale, Vec2(2, 0.5f));
    EXPECT_FALSE(glow.visible);
    ASSERT_TRUE(glow.blend);
    EXPECT_EQ(glow.blend->src, BlendFunc::SRC_COLOR);
    EXPECT_EQ(glow.blend->dst, BlendFunc::SRC_ALPHA);
    EXPECT_TRUE(glow.flipX);
    EXPECT_EQ(glow.globalZ, -1.f);

    const LayoutNodeModel& panel = img.children[3];
    EXPECT_EQ(panel.kind, LayoutNodeKind::Panel);
    ASSERT_TRUE(panel.backgroundColor);
    EXPECT_EQ(*panel.backgroundColor, Color4B(0, 0, 0, 128));
    EXPECT_TRUE(panel.clip);
    // Touch has three states: on, off and not given. Comparing with a filled optional fails for
    // "not given" as well as for off.
    EXPECT_EQ(panel.touchEnabled, std::optional<bool>(true));

    // No timeline given: one frame, no animations.
    EXPECT_EQ(result.model->duration, 0);
    EXPECT_TRUE(result.model->animations.empty());
}

// Keyframes are written on the nodes but end up in one flat list of tracks, each with the names
// that lead to its node. The indices below rely on the list's order: the three tracks of body come
// first, then the one of its child wing.
TEST(LayoutModel, ReadsTimelineTracksByNamePath) {
    const auto result = parseLayout(readFixture("crow.layout.json"));
    ASSERT_TRUE(result.model) << result.error;
    const LayoutModel& m = *result.model;
    EXPECT_EQ(m.frameRate, 10.f);
    EXPECT_EQ(m.duration, 30);  // the last keyframe and the last animation end
    ASSERT_NE(m.findAnimation("walk_left"), nullptr);
    EXPECT_EQ(m.findAnimation("walk_left")->startIndex, 0);
    EXPECT_EQ(m.findAnimation("walk_left")->endIndex, 10);
    EXPECT_EQ(m.findAnimation("crow_idle")->startIndex, 20);
    // An unknown animation name is not an error at this level; the caller gets null and has to
    // check for it.
    EXPECT_EQ(m.findAnimation("nope"), nullptr);

    ASSERT_EQ(m.tracks.size(), 4u);
    EXPECT_EQ(m.tracks[0].path, (std::vector<std::string>{"body"}));
    EXPECT_EQ(m.tracks[0].property, TrackProperty::Position);
    ASSERT_EQ(m.tracks[0].keyframes.size(), 4u);
    EXPECT_EQ(m.tracks[0].keyframes[2].ease, Ease::Constant);
    EXPECT_EQ(m.tracks[0].keyframes[1].vec, Vec2(100, 0));
    EXPECT_EQ(m.tracks[1].property, TrackProperty::Opacity);
    // Opacity has no field of its own in a keyframe: the number sits in vec.x as a float.
    // Visibility is different and uses its own bool.
    EXPECT_EQ(m.tracks[1].keyframes[1].vec.x, 255.f);
    EXPECT_EQ(m.tracks[2].property, TrackProperty::Visible);
    EXPECT_FALSE(m.tracks[2].keyframes[1].visible);
    EXPECT_EQ(m.tracks[3].path, (std::vector<std::string>{"body", "wing"}));
    EXPECT_EQ(m.tracks[3].property, TrackProperty::Rotation);
}

// With no keyframes and no animations, nothing but the given duration can make the timeline 40
// frames long. The frame rate is not given either, so 60 is the default.
TEST(LayoutModel, ExplicitDurationExtendsTheTimeline) {
    const auto result = parseLayout(wrap(R"({"kind": "node"})", R"({"duration": 40})"));
    ASSERT_TRUE(result.model) << result.error;
    EXPECT_EQ(result.model->duration, 40);
    EXPECT_EQ(result.model->frameRate, 60.f);
}

TEST(LayoutModel, NestedLayoutOptions) {
    const auto result = parseLayout(wrap(
        R"({"kind": "node", "children": [{"kind": "layout", "name": "deco", "tag": 5, "file": "animations/x.csb",
            "autoPlay": true, "animation": "idle", "loop": false, "speed": 0.5}]})"));
    ASSERT_TRUE(result.model) << result.error;
    const LayoutNodeModel& deco = result.model->root.children.at(0);
    EXPECT_EQ(deco.kind, LayoutNodeKind::Layout);
    // The path is kept as the file wrote it, with ".csb". Turning it into a layout file name is a
    // separate step, done by layoutFileForPath.
    EXPECT_EQ(deco.file, "animations/x.csb");
    EXPECT_TRUE(deco.autoPlay);
    EXPECT_EQ(deco.animation, "idle");
    EXPECT_FALSE(deco.loop);
    EXPECT_EQ(deco.speed, 0.5f);
}

// The text is a std::string because most cases build it with wrap(), while the label and the
// expected part are plain literals.
struct BadCase {
    const char* label;
    std::string text;
    const char* expected;  // part of the error line
};

// Each case breaks one rule, and the expected part names the key or the rule, so a file rejected
// for some other reason still fails the test.
TEST(LayoutModel, RejectsMalformedInputWithOneLine) {
    // Some limits are easy to miss. 1e300 fits a double but not a float, whose largest value is
    // about 3.4e38. Two keyframes on frame 3 fail because frames must strictly increase. An
    // animated child needs a name that no sibling shares, since tracks find their node by name
    // path. In "root/a/[0]", the child named "a" appears by name and its unnamed first child by
    // index.
    const BadCase cases[] = {
        {"empty", "", "JSON parse error"},
        {"not json", "{\"format\": ", "JSON parse error"},
        {"trailing garbage", wrap(R"({"kind": "node"})") + " x", "JSON parse error"},
        {"array root", "[]", "must be a JSON object"},
        {"wrong format", R"({"format": "other", "version": 1, "root": {"kind": "node"}})", "\"format\""},
        {"wrong version", R"({"format": "sugarlane-layout", "version": 2, "root": {"kind": "node"}})", "\"version\""},
        {"no root", R"({"format": "sugarlane-layout", "version": 1})", "needs \"root\""},
        {"no kind", wrap(R"({"name": "a"})"), "needs \"kind\""},
        {"bad kind", wrap(R"({"kind": "widget"})"), "unknown kind \"widget\""},
        {"typo key", wrap(R"({"kind": "node", "postion": [1, 2]})"), "root: unknown key \"postion\""},
        {"key of other kind", wrap(R"({"kind": "node", "picture": "a.png"})"), "unknown key \"picture\""},
        {"bad position", wrap(R"({"kind": "node", "position": [1]})"), "\"position\" must be [x, y]"},
        {"bad scale", wrap(R"({"kind": "node", "scale": "big"})"), "\"scale\" must be a number or [sx, sy]"},
        {"huge number", wrap(R"({"kind": "node", "rotation": 1e300})"), "\"rotation\" must be a finite number"},
        {"opacity range", wrap(R"({"kind": "node", "opacity": 256})"), "\"opacity\" must be an integer in 0..255"},
        {"fraction tag", wrap(R"({"kind": "node", "tag": 1.5})"), "\"tag\""},
        {"colour channel", wrap(R"({"kind": "node", "color": [0, 0, -1]})"), "\"color\""},
        {"negative size", wrap(R"({"kind": "node", "size": [-1, 2]})"), "\"size\" must not be negative"},
        {"bad blend", wrap(R"({"kind": "sprite", "blend": {"src": 12345, "dst": 1}})"), "\"blend\""},
        {"digits without sheet", wrap(R"({"kind": "digits", "itemWidth": 1, "itemHeight": 1})"), "\"charMap\""},
        {"digits zero size", wrap(R"({"kind": "digits", "charMap": "a.png", "itemWidth": 0, "itemHeight": 1})"),
         "\"itemWidth\""},
        {"long start char", wrap(R"({"kind": "digits", "charMap": "a.png", "itemWidth": 2, "itemHeight": 2,
                                     "startChar": "01"})"),
         "one character"},
        {"layout without file", wrap(R"({"kind": "layout"})"), "needs \"file\""},
        {"children not array", wrap(R"({"kind": "node", "children": {}})"), "\"children\" must be an array"},
        {"bad child named in path", wrap(R"({"kind": "node", "children": [{"kind": "node", "name": "a",
                                            "children": [{"kind": "node", "opacity": "x"}]}]})"),
         "root/a/[0]: \"opacity\""},
        {"unknown property", wrap(R"({"kind": "node", "keyframes": {"skew": []}})"), "\"skew\""},
        {"empty track", wrap(R"({"kind": "node", "keyframes": {"position": []}})"), "non-empty array"},
        {"frames not increasing", wrap(R"({"kind": "node", "keyframes": {"rotation": [{"frame": 3, "value": 0},
                                          {"frame": 3, "value": 1}]}})"),
         "strictly increase"},
        {"negative frame", wrap(R"({"kind": "node", "keyframes": {"rotation": [{"frame": -1, "value": 0}]}})"),
         "\"frame\""},
        {"wrong value shape", wrap(R"({"kind": "node", "keyframes": {"color": [{"frame": 0, "value": 3}]}})"),
         "\"value\" must be [r, g, b]"},
        {"unknown ease", wrap(R"({"kind": "node", "keyframes": {"rotation": [{"frame": 0, "value": 0,
                                  "ease": "wobble"}]}})"),
         "unknown ease \"wobble\""},
        {"animated node without name", wrap(R"({"kind": "node", "children": [{"kind": "node",
             "keyframes": {"rotation": [{"frame": 0, "value": 0}]}}]})"),
         "needs a name"},
        {"animated node with twin", wrap(R"({"kind": "node", "children": [{"kind": "node", "name": "a"},
             {"kind": "node", "name": "a", "keyframes": {"rotation": [{"frame": 0, "value": 0}]}}]})"),
         "unique among its siblings"},
        {"animation reversed", wrap(R"({"kind": "node"})", R"({"animations": [{"name": "a", "start": 5, "end": 4}]})"),
         "\"end\" must not be before \"start\""},
        {"animation twice", wrap(R"({"kind": "node"})", R"({"animations": [{"name": "a", "start": 0, "end": 1},
                                                          {"name": "a", "start": 2, "end": 3}]})"),
         "defined twice"},
        {"frame rate zero", wrap(R"({"kind": "node"})", R"({"frameRate": 0})"), "\"frameRate\""},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.label);
        const auto result = parseLayout(c.text);
        EXPECT_FALSE(result.model);
        // Only a part of the message is compared, so its wording can change around that part. The
        // full error is printed when the part is not found.
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
        // A newline in the message would break the promise of one line per error, even for text
        // that itself spans several lines, such as the cases with raw strings.
        EXPECT_EQ(result.error.find('\n'), std::string::npos);
    }
}

TEST(LayoutModel, DeepNestingIsAnErrorNotACrash) {
    std::string node = R"({"kind": "node"})";
    // Builds from the inside out: each pass wraps the previous text in a new parent, so 100 passes
    // give 101 nodes along one branch. The test does not pin the exact limit, only that it lies
    // below this depth.
    for (int i = 0; i < 100; ++i) node = R"({"kind": "node", "children": [)" + node + "]}";
    const auto result = parseLayout(wrap(node));
    EXPECT_FALSE(result.model);
    EXPECT_NE(result.error.find("nested deeper"), std::string::npos) << result.error;

    // Deep JSON that is not a node tree must not exhaust the stack either.
    const std::string deepArray = std::string(200000, '[') + std::string(200000, ']');
    // The brackets balance, so the text is well-formed JSON, and the value is no valid position at
    // any depth. Only the missing model is checked, because either reason may be the one reported.
    EXPECT_FALSE(parseLayout(wrap(R"({"kind": "node", "position": )" + deepArray + "}")).model);
}

// The leading underscore is what makes a key a comment, both at the top level and inside a node,
// whatever its value type. Other unknown keys are errors, as the "postion" case above shows.
TEST(LayoutModel, CommentKeysAreIgnored) {
    const auto result = parseLayout(
        R"({"_note": 1, "format": "sugarlane-layout", "version": 1, "root": {"kind": "node", "_why": "x"}})");
    EXPECT_TRUE(result.model) << result.error;
}

TEST(LayoutModel, MapsGamePathsToLayoutFiles) {
    // Only a ".csb" ending is replaced. A path that already ends in ".layout.json" comes back
    // unchanged, so mapping twice does no harm, and other JSON files are left alone. "csb" is
    // shorter than the ending, where an unsigned length minus four would wrap around.
    const struct {
        const char* game;
        const char* file;
    } cases[] = {
        {"animations/crow.csb", "animations/crow.layout.json"},
        {"csbUIs/GameScene_Horz.csb", "csbUIs/GameScene_Horz.layout.json"},
        {"animations/crow.layout.json", "animations/crow.layout.json"},
        {"spine/girl.json", "spine/girl.json"},
        {".csb", ".layout.json"},
        {"csb", "csb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game);
        EXPECT_EQ(layoutFileForPath(c.game), c.file);
    }
}

TEST(LayoutModel, EasesStartAtZeroAndEndAtOne) {
    // Walks the enum by its numeric values, so it covers just the eases from Linear to BounceOut.
    // An ease declared after BounceOut is not tested until this bound moves.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::BounceOut); ++e) {
        SCOPED_TRACE(e);
        const Ease ease = static_cast<Ease>(e);
        // The ends are compared with a tolerance because curves computed in float may miss 0 or 1
        // by a rounding error.
        EXPECT_NEAR(applyEase(ease, 0.f), 0.f, 1e-5f);
        EXPECT_NEAR(applyEase(ease, 1.f), 1.f, 1e-5f);
        EXPECT_NEAR(applyEase(ease, 2.f), 1.f, 1e-5f);  // clamped
    }
    // Constant holds the earlier key's value for the whole interval: even at 0.99 the factor is
    // still 0, so the change comes as a jump and not as a blend.
    EXPECT_EQ(applyEase(Ease::Constant, 0.99f), 0.f);
    EXPECT_NEAR(applyEase(Ease::Linear, 0.25f), 0.25f, 1e-6f);
    // At halfway, an ease-in must lag behind the straight line and an ease-out must lead it. For a
    // plain square that means 0.25 against 0.75.
    EXPECT_LT(applyEase(Ease::QuadIn, 0.5f), 0.5f);
    EXPECT_GT(applyEase(Ease::QuadOut, 0.5f), 0.5f);
    // Factors may leave 0..1 between the ends, so code that blends with them must not assume that
    // range. Going from 0 to 100 with a factor of -0.1 gives -10.
    EXPECT_LT(applyEase(Ease::BackIn, 0.2f), 0.f);  // pulls back first
}

}  // namespace
}  // namespace engine
