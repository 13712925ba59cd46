/*
 * Checks the skeleton parser and the pose computed from its data. Text goes through
 * parseSkeletonJson into constant skeleton data, which a pose shares; applying an animation at a
 * given time then sets the pose's bones and attachments, without any scene or clock. The fixtures
 * describe one figure in the forms of two format versions, and expected positions are worked out
 * by hand from its bones. Malformed text must give an error and no skeleton.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/skeleton/SkeletonPose.h"
#include "engine/skeleton/SpineModel.h"
#include "tests/engine/support/FixtureFiles.h"

namespace engine::spine {
namespace {

std::string fixture(const std::string& name) { return testing::readFixtureFile("skeleton/" + name); }

std::shared_ptr<const SkeletonData> load(const std::string& name, float scale = 1.f) {
    SkeletonParseResult r = parseSkeletonJson(fixture(name), scale);
    EXPECT_TRUE(r.skeleton) << name << ": " << r.error;
    // The check above only records the failure, since a fatal gtest check cannot be used in a
    // function that returns a value. Callers get null and have to assert on it.
    if (!r.skeleton) return nullptr;
    return std::make_shared<const SkeletonData>(std::move(*r.skeleton));
}

// Both files describe the same figure; only the version forms differ.
class BothSkinForms : public ::testing::TestWithParam<const char*> {};

TEST_P(BothSkinForms, ReadSkinsAndPickTheSkinsRegionWithDefaultAsFallback) {
    const auto data = load(GetParam());
    ASSERT_TRUE(data);
    ASSERT_EQ(data->skins.size(), 2u);
    const int arm = data->findSlot("arm");
    const int body = data->findSlot("body");
    ASSERT_GE(arm, 0);
    ASSERT_GE(body, 0);
    SkeletonPose pose(data);
    // With no skin set, the attachments come from the default skin.
    ASSERT_NE(pose.attachmentOf(arm), nullptr);
    EXPECT_EQ(pose.attachmentOf(arm)->path, "arm");
    EXPECT_FLOAT_EQ(pose.attachmentOf(arm)->height, 22.f);
    ASSERT_TRUE(pose.setSkin("red"));
    EXPECT_EQ(pose.attachmentOf(arm)->path, "arm_red") << "the red skin's own region";
    ASSERT_NE(pose.attachmentOf(body), nullptr) << "missing in red: taken from default";
    EXPECT_EQ(pose.attachmentOf(body)->path, "body");
    // A refused skin leaves the current one in place instead of falling back to default.
    EXPECT_FALSE(pose.setSkin("blue"));
    EXPECT_EQ(pose.attachmentOf(arm)->path, "arm_red") << "an unknown skin changes nothing";
}

TEST_P(BothSkinForms, ChildBoneUnderARotatedScaledParent) {
    const auto data = load(GetParam());
    ASSERT_TRUE(data);
    SkeletonPose pose(data);
    // body: at (10, 0), turned 90° counter-clockwise, scaled 2; arm 5 along body's x axis.
    const Bone* arm = pose.findBone("arm");
    ASSERT_NE(arm, nullptr);
    // The 5 along the body's x axis is doubled and points up, so it adds 10 to y and nothing to x.
    EXPECT_NEAR(arm->getWorldX(), 10.f, 1e-4f);
    EXPECT_NEAR(arm->getWorldY(), 10.f, 1e-4f);
    // Turn and scale come down from the body to the arm.
    EXPECT_NEAR(arm->getWorldRotationX(), 90.f, 1e-3f);
    EXPECT_NEAR(arm->getWorldScaleX(), 2.f, 1e-4f);
    EXPECT_EQ(pose.findBone("nobody"), nullptr);
}

// Runs the tests above once for each file, so a difference in reading either form shows against
// the same expected values.
INSTANTIATE_TEST_SUITE_P(Versions, BothSkinForms, ::testing::Values("hero_37.json", "hero_38.json"));

TEST(SpineModel, ScaleMultipliesLengthsButNotAngles) {
    const auto data = load("hero_38.json", 0.5f);
    ASSERT_TRUE(data);
    SkeletonPose pose(data);
    const Bone* hand = pose.findBone("handfire");
    ASSERT_NE(hand, nullptr);
    // arm at (5, 5); handfire 4 further along the arm's world x axis (up, times 2).
    EXPECT_NEAR(hand->getWorldX(), 5.f, 1e-4f);
    EXPECT_NEAR(hand->getWorldY(), 13.f, 1e-4f);
    // The skeleton's width is a length too, so its 40 is halved.
    EXPECT_FLOAT_EQ(data->width, 20.f);
}

TEST(SpineModel, RotateTimelineWithBezierForms) {
    // 3.7 writes [cx1, cy1, cx2, cy2], 3.8 curve/c2/c3/c4; the 3.7 file's idle is linear.
    const auto linear = load("hero_37.json");
    const auto eased = load("hero_38.json");
    ASSERT_TRUE(linear && eased);
    struct Case {
        float time;
        float linearAngle;
    };
    // The linear form turns from 0 to 90 in the first half second and back in the second, so a
    // quarter second is 45 degrees.
    const Case cases[] = {{0.f, 0.f}, {0.25f, 45.f}, {0.5f, 90.f}, {0.75f, 45.f}, {1.f, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        SkeletonPose a(linear);
        a.apply(linear->animations[std::size_t(linear->findAnimation("idle"))], c.time, false);
        EXPECT_NEAR(a.findBone("arm")->rotation, c.linearAngle, 1e-3f);
    }
    SkeletonPose b(eased);
    const AnimationData& idle = eased->animations[std::size_t(eased->findAnimation("idle"))];
    b.apply(idle, 0.75f, false);  // ease-in-out from 90 to 0: exactly halfway at the middle
    EXPECT_NEAR(b.findBone("arm")->rotation, 45.f, 0.05f);
    b.apply(idle, 0.6f, false);
    // At 0.6 s a fifth of the way back is done. A straight line would stand at 90 - 18 = 72;
    // easing has moved less and must be above that.
    EXPECT_GT(b.findBone("arm")->rotation, 90.f - 0.2f * 90.f) << "eased: slower than linear at the start";
    EXPECT_FLOAT_EQ(idle.duration, 1.f);
}

TEST(SpineModel, SteppedTranslateScaleAndAttachmentKeys) {
    const auto data = load("hero_37.json");
    ASSERT_TRUE(data);
    const AnimationData& win = data->animations[std::size_t(data->findAnimation("win"))];
    EXPECT_FLOAT_EQ(win.duration, 0.6f);
    const int arm = data->findSlot("arm");
    struct Case {
        float time;
        float y;       // body's local y (setup 0)
        float scaleX;  // body's local scale x (setup 2)
        bool armShown;
    };
    // Translation adds to the setup value and scale multiplies it. The scale factor grows in a
    // straight line from 1 to 1.5 over 0.6 s, so at 0.1 s it is 1 + 0.5 / 6, times the setup 2.
    // The y value eases from 0 to 20 over 0.4 s, passes 10 halfway at 0.2 s, then holds 20 until
    // the key at 0.6 s.
    const Case cases[] = {
        {0.1f, 3.6471f, 2.f * (1.f + 0.5f / 6.f), true},  // ease-in-out at a quarter of the way (numeric)
        {0.2f, 10.f, 2.f * (1.f + 0.5f / 3.f), false},
        {0.5f, 20.f, 2.f * (1.f + 0.5f * 5.f / 6.f), true},  // stepped: holds 20
        {0.6f, 0.f, 3.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // A new pose for each case, so an arm hidden at 0.2 s cannot carry over into the next.
        SkeletonPose pose(data);
        pose.apply(win, c.time, false);
        EXPECT_NEAR(pose.findBone("body")->y, c.y, 0.01f);
        EXPECT_NEAR(pose.findBone("body")->scaleX, c.scaleX, 1e-4f);
        // A hidden slot has no attachment at all, so null is the sign that nothing is drawn for
        // it.
        EXPECT_EQ(pose.attachmentOf(arm) != nullptr, c.armShown);
    }
}

TEST(SpineModel, Version4ValuesAndAbsoluteCurves) {
    // The curve numbers are times and values in the keys' own units, not fractions of the way.
    // Both control points here lie at time 0.5 and value 0.
    const char* text = R"({
      "skeleton": { "spine": "4.0.64" },
      "bones": [ { "name": "root" } ],
      "animations": { "turn": { "bones": { "root": {
        "rotate": [ { "value": 0, "curve": [ 0.5, 0, 0.5, 0 ] }, { "time": 1, "value": 720 } ],
        "translate": [ { "x": 0, "y": 0, "curve": "stepped" }, { "time": 1, "x": 4, "y": 8 } ]
      } } } }
    })";
    SkeletonParseResult r = parseSkeletonJson(text);
    ASSERT_TRUE(r.skeleton) << r.error;
    auto data = std::make_shared<const SkeletonData>(std::move(*r.skeleton));
    SkeletonPose pose(data);
    const AnimationData& turn = data->animations[0];
    pose.apply(turn, 1.f, false);
    EXPECT_FLOAT_EQ(pose.findBone("root")->rotation, 720.f) << "4.x does not take the short way round";
    EXPECT_FLOAT_EQ(pose.findBone("root")->x, 4.f);
    pose.apply(turn, 0.5f, false);
    // Halfway along the curve the time is 0.5 and the value 720 / 8 = 90, far below the 360 of a
    // straight line.
    EXPECT_LT(pose.findBone("root")->rotation, 360.f) << "the curve holds the value low at first";
    EXPECT_FLOAT_EQ(pose.findBone("root")->x, 0.f) << "stepped";
}

TEST(SpineModel, MalformedSkeletonsGiveOneErrorLine) {
    // Beyond text that is not a JSON object, these break one rule at a time: an empty bone list,
    // an unknown parent, a second root, a number given as text or too large for a float, a bad
    // colour, an unknown bone or slot, a skin without a name, keys going back in time, an unknown
    // curve word, a curve with too few numbers, and a version that is not one.
    const char* cases[] = {
        "",
        "[]",
        "{",
        R"({"bones": []})",
        R"({"bones": [{"name": "a"}, {"name": "b", "parent": "zzz"}]})",
        R"({"bones": [{"name": "a"}, {"name": "b"}]})",
        R"({"bones": [{"name": "a", "x": "one"}]})",
        R"({"bones": [{"name": "a", "x": 1e300}]})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})",
        R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "zz"}]})",
        R"({"bones": [{"name": "a"}], "skins": {"default": {"nope": {}}}})",
        R"({"bones": [{"name": "a"}], "skins": [{"attachments": {}}]})",
        R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"b": {}}}}})",
        R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": 1}, {"time": 0}]}}}}})",
        R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"curve": "wobbly"}]}}}}})",
        R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"curve": [1, 2]}]}}}}})",
        R"({"skeleton": {"spine": "banana"}, "bones": [{"name": "a"}]})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const SkeletonParseResult r = parseSkeletonJson(text);
        // No partly read skeleton comes back beside the error.
        EXPECT_FALSE(r.skeleton);
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(SpineModel, OtherAttachmentTypesAreCountedNotKept) {
    const auto data = load("hero_37.json");
    ASSERT_TRUE(data);
    // Such an attachment does not make the file fail. It is left out of the skin, so looking it up
    // gives null as for a name that was never there.
    EXPECT_EQ(data->skippedAttachments, 1);
    const int arm = data->findSlot("arm");
    EXPECT_EQ(data->skins[std::size_t(data->findSkin("default"))].find(arm, "arm_hidden"), nullptr);
}

TEST(SkeletonPose, RegionCornersFollowTheBoneAndTheTrim) {
    const auto data = load("hero_37.json");
    ASSERT_TRUE(data);
    SkeletonPose pose(data);
    const int arm = data->findSlot("arm");
    const RegionAttachment* att = pose.attachmentOf(arm);
    ASSERT_NE(att, nullptr);
    // Built by hand, so the corners are checked without reading an atlas. The picture was 12 by 22
    // with one unit trimmed off each side, which leaves 10 by 20 still centred.
    AtlasRegion trimmed;
    trimmed.width = 10;
    trimmed.height = 20;
    trimmed.originalWidth = 12;
    trimmed.originalHeight = 22;
    trimmed.offsetX = 1.f;
    trimmed.offsetY = 1.f;
    Vec2 c[4];
    // Corner 0 is the bottom left and corner 2 the top right, as seen in the attachment's own
    // axes.
    SkeletonPose::regionCorners(*pose.findBone("arm"), *att, &trimmed, c);
    // The arm bone points up (world x axis = +y), scaled 2; the attachment sits 5 along it.
    // Local corners: x -5..5 (trimmed 1 off each side of 12), y -10..10; world = (10 - 2y, 10 + 2(x + 5)).
    EXPECT_NEAR(c[0].x, 30.f, 1e-3f);
    EXPECT_NEAR(c[0].y, 10.f, 1e-3f);
    EXPECT_NEAR(c[2].x, -10.f, 1e-3f);
    EXPECT_NEAR(c[2].y, 30.f, 1e-3f);
}

}  // namespace
}  // namespace engine::spine
