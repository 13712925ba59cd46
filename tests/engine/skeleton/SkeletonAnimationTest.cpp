/*
 * Checks skeleton figures played in a scene: completion calls, queues, time scale, redraw
 * requests, skins and drawing. A test sets or queues animations on numbered tracks, runs frames
 * and compares the completions, bone positions or vertices with values worked out from the fixture
 * files. Time moves on only as frames run, and the completion listener is called from within them,
 * so it may change tracks or even remove the figure. Parsed data is shared between figures of the
 * same files and scale, while pose, skin and tracks belong to the single figure.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/director/Director.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "tests/engine/support/MediaTestSupport.h"
#include "tests/engine/support/Unwatched.h"

namespace engine::spine {
namespace {

// Frames of 1/60 s. hero_38.json: "idle" lasts 1 s (60 frames), "fire" 0.3 s (18 frames).
class SkeletonAnimationTest : public testing::MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        m_anim = SkeletonAnimation::createWithJsonFile("skeleton/hero_38.json", "skeleton/hero.atlas");
        ASSERT_TRUE(m_anim);
        // Completions are recorded in order, with their track, so that a test can compare the
        // whole history at once.
        m_anim->setCompleteListener(
            [this](int track, const std::string& name) { m_completed.emplace_back(track, name); });
        m_scene->addChild(m_anim.get());
    }
    void TearDown() override {
        // The test's own reference is gone before the base fixture tears down.
        m_anim.reset();
        MediaTest::TearDown();
    }
    using Completion = std::pair<int, std::string>;
    Ptr<SkeletonAnimation> m_anim;
    std::vector<Completion> m_completed;
};

TEST_F(SkeletonAnimationTest, ALoopCompletesOncePerLoop) {
    m_anim->setAnimation(0, "idle", true);
    // One frame short of the 1 s loop: a completion that came early would show here.
    frames(59);
    EXPECT_TRUE(m_completed.empty());
    frames(1);
    ASSERT_EQ(m_completed, (std::vector<Completion>{{0, "idle"}}));
    frames(60);
    EXPECT_EQ(m_completed.size(), 2u);
    EXPECT_EQ(m_anim->getCurrentAnimationName(0), "idle");
}

TEST_F(SkeletonAnimationTest, ASingleRunCompletesOnceAndHoldsItsLastPose) {
    m_anim->setAnimation(1, "fire", false);
    frames(18);
    ASSERT_EQ(m_completed, (std::vector<Completion>{{1, "fire"}}));
    // Another 30 frames would be more than a whole second run, so the count staying at 1 shows
    // that the track has stopped.
    frames(30);
    EXPECT_EQ(m_completed.size(), 1u);
    // 5 is the arm's setup x and 6 the full slide of "fire", so the end value is held and not
    // reset.
    EXPECT_NEAR(m_anim->getPose().findBone("arm")->x, 5.f + 6.f, 1e-4f);
}

TEST_F(SkeletonAnimationTest, AFinishedSkeletonNoLongerAsksForRedraws) {
    Director* director = Director::getInstance();
    m_anim->setAnimation(0, "fire", false);
    m_anim->addAnimation(0, "fire", false);
    // The two runs take 18 + 18 = 36 frames. Frame 20 is 2 frames into the second, and 20 + 17 =
    // 37 is just past the end.
    frames(20);
    EXPECT_TRUE(director->needsRedraw()) << "the second run is still playing";
    frames(17);
    // The redraw for the last change of pose is over before the flag is read.
    frames(2);
    EXPECT_FALSE(director->needsRedraw()) << "both runs are over: nothing changes";
    EXPECT_NEAR(m_anim->getPose().findBone("arm")->x, 5.f + 6.f, 1e-4f) << "the last pose is kept";
    m_anim->setAnimation(0, "idle", true);
    frames(1);
    EXPECT_TRUE(director->needsRedraw());
    frames(120);
    EXPECT_TRUE(director->needsRedraw()) << "a loop never rests";
    const float armMidLoop = m_anim->getPose().findBone("arm")->x;
    // At scale 0 the track stays where it is, so the pose read before can be compared for exact
    // equality.
    m_anim->setTimeScale(0.f);
    frames(2);
    EXPECT_FALSE(director->needsRedraw()) << "a loop held still changes nothing";
    EXPECT_EQ(m_anim->getPose().findBone("arm")->x, armMidLoop) << "it keeps the pose it had";
    // Its first pose has to be shown even though no time passes. That takes one redraw, and by the
    // next frame the figure rests again.
    m_anim->setAnimation(1, "fire", false);
    frames(1);
    EXPECT_TRUE(director->needsRedraw()) << "a new animation shows even while held";
    frames(1);
    EXPECT_FALSE(director->needsRedraw());
    m_anim->setTimeScale(1.f);
    frames(1);
    EXPECT_TRUE(director->needsRedraw()) << "it plays on";
}

TEST_F(SkeletonAnimationTest, QueuedAnimationStartsWhenThePreviousCompletes) {
    m_anim->setAnimation(0, "fire", false);
    m_anim->addAnimation(0, "idle", true);
    // "fire" ends with frame 18, and the switch falls in that same frame: there is no frame
    // without a current animation.
    frames(17);
    EXPECT_EQ(m_anim->getCurrentAnimationName(0), "fire");
    frames(1);
    EXPECT_EQ(m_anim->getCurrentAnimationName(0), "idle");
    frames(60);
    // The 60 frames after the switch make exactly one loop of "idle".
    EXPECT_EQ(m_completed, (std::vector<Completion>{{0, "fire"}, {0, "idle"}}));
}

TEST_F(SkeletonAnimationTest, QueueDelaysCountFromThePreviousStartOrEnd) {
    struct Case {
        const char* what;
        bool firstLoops;
        float delay;
        int framesBeforeSwitch;  // frames during which "fire"/"idle" still plays first
    };
    // "idle" first (60 frames); "fire" queued behind it.
    const Case cases[] = {
        {"after a single run", false, 0.f, 60},
        {"after a single run, 0.25 s early", false, -0.25f, 45},
        {"after the current loop", true, 0.f, 60},
        {"0.5 s after it started", true, 0.5f, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Setting an animation starts the track over, so the "fire" left by the case before does
        // not shift the count.
        m_anim->setAnimation(0, "idle", c.firstLoops);
        m_anim->addAnimation(0, "fire", false, c.delay);
        // Stopping one frame short and then running one more pins the switch to a single frame.
        frames(c.framesBeforeSwitch - 1);
        EXPECT_EQ(m_anim->getCurrentAnimationName(0), "idle");
        frames(1);
        EXPECT_EQ(m_anim->getCurrentAnimationName(0), "fire");
    }
}

TEST_F(SkeletonAnimationTest, AddingToAnEmptyTrackWaitsForTheDelay) {
    m_anim->addAnimation(2, "fire", false, 0.5f);
    // 30 frames of delay and 18 of "fire" make 48; this stops at 47.
    frames(30 + 17);
    EXPECT_TRUE(m_completed.empty());
    frames(1);
    EXPECT_EQ(m_completed, (std::vector<Completion>{{2, "fire"}}));
}

TEST_F(SkeletonAnimationTest, TimeScaleSpeedsTheClock) {
    m_anim->setTimeScale(2.f);
    m_anim->setAnimation(0, "idle", true);
    // At twice the speed 30 frames cover the whole second of "idle".
    frames(30);
    EXPECT_EQ(m_completed.size(), 1u);
}

TEST_F(SkeletonAnimationTest, TheListenerMaySetTheNextAnimation) {
    // This replaces the listener from SetUp, so it has to record the completions itself.
    m_anim->setCompleteListener([this](int track, const std::string& name) {
        m_completed.emplace_back(track, name);
        // The call comes while the track is being updated. What it sets must still be there once
        // the update is done, and must run its full 60 frames from here.
        if (name == "fire") m_anim->setAnimation(track, "idle", true);
    });
    m_anim->setAnimation(1, "fire", false);
    frames(18);
    EXPECT_EQ(m_anim->getCurrentAnimationName(1), "idle");
    frames(60);
    EXPECT_EQ(m_completed, (std::vector<Completion>{{1, "fire"}, {1, "idle"}}));
}

TEST_F(SkeletonAnimationTest, TheListenerMayRemoveTheNode) {
    SkeletonAnimation* raw = m_anim.get();
    // The figure owns its listener, so a captured Ptr would make it own itself and it would never
    // be freed.
    raw->setCompleteListener([raw](int, const std::string&) { raw->removeFromParent(); });
    m_anim.reset();  // only the scene holds it now
    raw->setAnimation(0, "fire", false);
    // "fire" ends at frame 18, so the removal happens inside the figure's own update and two more
    // frames run without it. The raw pointer may dangle from here on, which is why the scene is
    // asked and not the figure.
    frames(20);
    EXPECT_EQ(m_scene->getChildrenCount(), 0u);
}

TEST_F(SkeletonAnimationTest, AnUnknownAnimationLogsOnceAndCompletesNextFrame) {
    // A false return still leads to a completion, so code that waits for one is not stuck. It
    // comes with the next frame and never from inside the call.
    EXPECT_FALSE(m_anim->setAnimation(1, "dance", false));
    EXPECT_TRUE(m_completed.empty());
    frames(1);
    EXPECT_EQ(m_completed, (std::vector<Completion>{{1, "dance"}}));
    EXPECT_FALSE(m_anim->setAnimation(1, "dance", false));
    frames(1);
    EXPECT_EQ(m_completed.size(), 2u);
    // Both failed attempts completed, but only the first was logged.
    EXPECT_EQ(logLinesWith("\"dance\""), 1);
    EXPECT_EQ(logLinesWith("skeleton/hero_38.json"), 1);
}

TEST_F(SkeletonAnimationTest, BonesFollowTheAnimation) {
    // The pointer is read again after the frames below: it stays valid and shows the current pose.
    Bone* hand = m_anim->findBone("handfire");
    ASSERT_NE(hand, nullptr);
    EXPECT_NEAR(hand->getWorldX(), 10.f, 1e-4f);  // setup pose at once, before any update
    // The body stands at x 10, points up and doubles lengths. The arm is 5 along it, giving y 10,
    // and the hand 8 further, giving 10 + 16 = 26.
    EXPECT_NEAR(hand->getWorldY(), 26.f, 1e-4f);
    m_anim->setAnimation(0, "fire", false);
    frames(18);  // arm slides 6 along the body's x axis, which points up at scale 2
    EXPECT_NEAR(hand->getWorldX(), 10.f, 1e-3f);
    EXPECT_NEAR(hand->getWorldY(), 26.f + 12.f, 1e-3f);
    EXPECT_EQ(m_anim->findBone("tail"), nullptr);
}

// Unseen, the bones are posed only when read or drawn, with the tracks as
// they stood at the last update: what a reader gets is what it got before.
TEST_F(SkeletonAnimationTest, UnseenBonesReadAsSeenOnes) {
    struct Sample {
        float x, y;
        std::size_t completions;
        // Exact comparison of the floats: posing late has to do the same arithmetic as posing
        // every frame, not merely come close.
        bool operator==(const Sample&) const = default;
    };
    // One run of the figure, done twice with the same steps, so that being watched or not is the
    // only difference.
    auto run = [this] {
        Ptr<SkeletonAnimation> figure = SkeletonAnimation::createWithJsonFile("skeleton/hero_38.json", "skeleton/hero.atlas");
        std::vector<Completion> completed;
        figure->setCompleteListener([&completed](int track, const std::string& name) { completed.emplace_back(track, name); });
        m_scene->addChild(figure.get());
        figure->setAnimation(0, "fire", false);
        figure->addAnimation(0, "idle", true);
        std::vector<Sample> out;
        for (int f = 0; f < 90; ++f) {
            frames(1);
            // The skin changes in the middle of "idle", so a late pose has to pick up the new skin
            // as well as the tracks.
            if (f == 30) figure->setSkin("red");
            if (f % 4 == 0) continue;  // frames nobody reads
            const Bone* hand = figure->findBone("handfire");
            out.push_back({hand->getWorldX(), hand->getWorldY(), completed.size()});
        }
        const DrawList drawn = drawnBy(*figure);
        // The listener writes to a local of this lambda, so the figure leaves the scene before
        // that local goes away. It also keeps the first figure out of the second run.
        figure->removeFromParent();
        return std::make_pair(out, drawn);
    };
    const auto [seen, seenDrawn] = run();
    // In force until the end of the test, and so for the whole second run.
    const testing::Unwatched unwatched;
    const auto [unseen, unseenDrawn] = run();
    ASSERT_EQ(seen.size(), unseen.size());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(seen[i] == unseen[i]) << "sample " << i;
    // "fire" ends at frame 18 and the first loop of "idle" at 18 + 60 = 78; the next would end at
    // 138, beyond the 90 frames.
    EXPECT_EQ(seen.back().completions, 2u) << "fire once, then one loop of idle";
    ASSERT_EQ(seenDrawn.vertices().size(), unseenDrawn.vertices().size());
    for (std::size_t i = 0; i < seenDrawn.vertices().size(); ++i) {
        EXPECT_EQ(seenDrawn.vertices()[i].position, unseenDrawn.vertices()[i].position);
        // This coordinate differs between the arm's two skins, so a skin missed while unseen would
        // show.
        EXPECT_EQ(seenDrawn.vertices()[i].texCoord.y, unseenDrawn.vertices()[i].texCoord.y);
    }
}

// Figures made from the same files share what was parsed, never their pose or skin.
TEST_F(SkeletonAnimationTest, FiguresOfOneFileMoveAndDressApart) {
    Ptr<SkeletonAnimation> other = SkeletonAnimation::createWithJsonFile("skeleton/hero_38.json", "skeleton/hero.atlas");
    ASSERT_TRUE(other);
    m_scene->addChild(other.get());
    // The same address, not just equal contents: the files were parsed once for both.
    EXPECT_EQ(&other->getSkeletonData(), &m_anim->getSkeletonData());
    other->setAnimation(0, "fire", false);
    ASSERT_TRUE(other->setSkin("red"));
    frames(18);
    // The setup height of 26 plus the slide of 6, doubled by the body: 26 + 12 = 38.
    EXPECT_NEAR(other->findBone("handfire")->getWorldY(), 38.f, 1e-3f);
    EXPECT_NEAR(m_anim->findBone("handfire")->getWorldY(), 26.f, 1e-4f) << "the first keeps its setup pose";
    const DrawList mine = drawnBy(*m_anim), theirs = drawnBy(*other);
    ASSERT_EQ(mine.vertices().size(), theirs.vertices().size());
    // Vertex 4 is the first corner of the arm, which is drawn after the body's four.
    EXPECT_NE(mine.vertices()[4].texCoord.y, theirs.vertices()[4].texCoord.y) << "only the other wears red";
    Ptr<SkeletonAnimation> bigger = SkeletonAnimation::createWithJsonFile("skeleton/hero_38.json", "skeleton/hero.atlas", 2.f);
    ASSERT_TRUE(bigger);
    EXPECT_NEAR(bigger->findBone("handfire")->getWorldX(), 20.f, 1e-4f) << "another scale is parsed apart";
}

TEST_F(SkeletonAnimationTest, DrawsEachRegionAsAQuadFromTheAtlas) {
    const DrawList list = drawnBy(*m_anim);
    ASSERT_EQ(list.vertices().size(), 8u) << "body and arm";
    // Both quads come from the same page texture, so they go out as one command.
    ASSERT_EQ(list.commands().size(), 1u);
    ASSERT_NE(list.commands()[0].texture, nullptr);
    EXPECT_EQ(list.commands()[0].texture->getPixelsWide(), 64);
    // body: upright region at (0, 0) 20x30 of the 64x64 page; bottom-left corner → (u, v2).
    EXPECT_FLOAT_EQ(list.vertices()[0].texCoord.x, 0.f);
    EXPECT_FLOAT_EQ(list.vertices()[0].texCoord.y, 30.f / 64.f);
    // arm: turned region at (24, 0) taking 20x10 of the page; bottom-left corner → (u2, v2).
    EXPECT_FLOAT_EQ(list.vertices()[4].texCoord.x, 44.f / 64.f);
    EXPECT_FLOAT_EQ(list.vertices()[4].texCoord.y, 10.f / 64.f);
}

TEST_F(SkeletonAnimationTest, SkinsChangeTheRegionDrawn) {
    ASSERT_TRUE(m_anim->setSkin("red"));
    const DrawList list = drawnBy(*m_anim);
    ASSERT_EQ(list.vertices().size(), 8u);
    // arm_red: upright at (0, 40) 10x20.
    EXPECT_FLOAT_EQ(list.vertices()[4].texCoord.y, 60.f / 64.f);
    // An unknown skin is refused and logged.
    EXPECT_FALSE(m_anim->setSkin("blue"));
    EXPECT_EQ(logLinesWith("\"blue\""), 1);
}

TEST(SkeletonAnimationFiles, MissingOrMalformedFilesGiveNullAndOneLine) {
    struct Case {
        const char* json;
        const char* atlas;
        const char* named;
    };
    const Case cases[] = {
        {"skeleton/hero_38.json", "skeleton/none.atlas", "skeleton/none.atlas"},
        {"skeleton/none.json", "skeleton/hero.atlas", "skeleton/none.json"},
        {"skeleton/hero.atlas", "skeleton/hero.atlas", "skeleton/hero.atlas"},        // not JSON
        {"skeleton/hero_38.json", "skeleton/hero_38.json", "skeleton/hero_38.json"},  // not an atlas
    };
    // There is no fixture class here, so the test sets up the director, the search paths and the
    // log by itself.
    Director::resetForTests();
    const auto saved = FileUtils::getInstance().getSearchPaths();
    FileUtils::getInstance().setSearchPaths({std::string(SUGARLANE_TEST_DATA) + "/engine/fixtures"});
    std::vector<std::string> lines;
    // Forgets which lines were already logged, since an earlier test may have used up one that is
    // expected here.
    log::resetOnce();
    log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Only the collected lines are cleared, not the memory of what was logged. That is enough
        // because the bad file differs from case to case.
        lines.clear();
        EXPECT_EQ(SkeletonAnimation::createWithJsonFile(c.json, c.atlas), nullptr);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
        EXPECT_EQ(SkeletonAnimation::createWithJsonFile(c.json, c.atlas), nullptr);
        EXPECT_EQ(lines.size(), 1u) << "a second attempt logs nothing more";
    }
    log::setSink(nullptr);
    FileUtils::getInstance().setSearchPaths(saved);
}

}  // namespace
}  // namespace engine::spine
