// The girl and the witch beside the board: their states and animations, the
// way back to idle, the witch's hand, and the play screen's use of them.

#include "game/effects/Character.h"

#include <cmath>
#include <string>

#include "../board/BoardTestSupport.h"
#include "EffectsTestSupport.h"
#include "engine/actions/Actions.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/board/BoardDriver.h"

using engine::Ptr;
using engine::Vec2;

namespace {

// Puts figures into the running scene and reads them back through their skeletons. Frames last
// exactly 1/60 s, so the tests turn an animation's length into a frame count and look just before
// and just after the moment a state should change.
class CharacterTest : public EffectsTest {
protected:
    // The caller gets a plain pointer that it does not own: the scene's child list keeps the
    // figure alive, so a test must be done with it once it calls removeFromParent, unless it holds
    // a Ptr of its own.
    Character* make(CHARACTER_TYPE type) {
        Character* c = Character::create();
        c->setInitInfo(type);
        m_scene->addChild(c);
        return c;
    }
    // Track 1 shows the animation of the current state. Track 0 is checked separately, since the
    // girl's start and the witch's first idle play there.
    static std::string trackOne(Character* c) { return c->skeleton()->getCurrentAnimationName(1); }
    // Frames that `animation` of the character's skeleton lasts.
    static int framesOf(Character* c, const char* animation) {
        const auto& data = c->skeleton()->getSkeletonData();
        const int index = data.findAnimation(animation);
        EXPECT_GE(index, 0) << animation;
        // A duration of 0.5 s gives 30 frames; rounding keeps a product that falls just under a
        // whole number from losing a frame. A missing animation fails the test by name and counts
        // as 0 frames, so the index -1 never reaches the array.
        return index < 0 ? 0 : int(std::lround(data.animations[std::size_t(index)].duration * 60.f));
    }
};

TEST_F(CharacterTest, StateChangesFollowTheTableOfEachFigure) {
    struct Case {
        const char* what;
        CHARACTER_TYPE type;
        void (Character::*before)();  // puts the figure in its starting state (null: idle)
        void (Character::*call)();
        int state;
        const char* animation;  // on track 1
        // Tells a restart from a state that was merely kept, which state and animation alone
        // cannot: two jumps leave the count at 1, two shocks raise it to 2.
        int timesEntered;       // of the resulting state
    };
    const Case cases[] = {
        {"girl jumps", CHARACTER_GIRL, nullptr, &Character::jump, 6, "win", 1},
        {"a jumping girl keeps her jump", CHARACTER_GIRL, &Character::jump, &Character::jump, 6, "win", 1},
        {"the witch does not jump", CHARACTER_WITCH, nullptr, &Character::jump, 1, "idle", 1},
        {"the girl does not attack", CHARACTER_GIRL, nullptr, &Character::attack, 1, "idle", 1},
        {"the girl is not hurt", CHARACTER_GIRL, nullptr, &Character::shock, 1, "idle", 1},
        {"idle while idle does not restart", CHARACTER_WITCH, nullptr, &Character::idle, 1, "idle", 1},
        {"idle1 is idle", CHARACTER_WITCH, &Character::attack, &Character::idle1, 1, "idle", 2},
        {"the witch attacks", CHARACTER_WITCH, nullptr, &Character::attack, 4, "fire", 1},
        {"an attacking witch keeps her attack", CHARACTER_WITCH, &Character::attack, &Character::attack, 4, "fire", 1},
        {"the witch is hurt", CHARACTER_WITCH, nullptr, &Character::shock, 5, "hurt", 1},
        {"a hurt witch is hurt again", CHARACTER_WITCH, &Character::shock, &Character::shock, 5, "hurt", 2},
        {"a hurt witch can attack", CHARACTER_WITCH, &Character::shock, &Character::attack, 4, "fire", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Character* figure = make(c.type);
        ASSERT_NE(figure->skeleton(), nullptr);
        EXPECT_EQ(figure->m_state, 0);
        // A new figure is in state 0, so this first idle already counts as one entry into state 1.
        // That is why attack followed by idle1 expects 2, while a second idle on an idle figure
        // still expects 1.
        figure->idle();
        if (c.before) (figure->*c.before)();
        (figure->*c.call)();
        EXPECT_EQ(figure->m_state, c.state);
        EXPECT_EQ(trackOne(figure), c.animation);
        EXPECT_EQ(figure->enteredCount(c.state), c.timesEntered);
        figure->removeFromParent();
    }
}

TEST_F(CharacterTest, TheGirlGoesBackToIdleAfterHerStartAndAfterEachJump) {
    Character* girl = make(CHARACTER_GIRL);
    ASSERT_NE(girl->skeleton(), nullptr);
    EXPECT_EQ(girl->skeleton()->getCurrentAnimationName(0), "win") << "her start, once";
    EXPECT_EQ(girl->skeleton()->getAnchorPoint(), Vec2(0.5f, 0.f));
    const int win = framesOf(girl, "win");
    // The way back takes 0.1 s, six frames, after the animation ends. Looking at win + 5 and again
    // at win + 7 brackets that moment and leaves a frame of slack for rounding.
    frames(win + 5);
    EXPECT_EQ(girl->m_state, 0) << "0.1 s after her start completes";
    frames(2);
    EXPECT_EQ(girl->m_state, 1);
    EXPECT_EQ(trackOne(girl), "idle");

    girl->jump();
    // The count starts afresh at the jump, so the same two looks apply: still state 6 at win + 5,
    // back to 1 at win + 7.
    frames(win + 5);
    EXPECT_EQ(girl->m_state, 6) << "still jumping just before 0.1 s after the first pass";
    frames(2);
    EXPECT_EQ(girl->m_state, 1);
    EXPECT_EQ(trackOne(girl), "idle");
}

// Between two passes of her idle the figure holds still, so a window in
// which nothing else moves draws nothing; a jump or an attack ends the rest.
TEST_F(CharacterTest, EachFigureRestsBetweenPassesOfItsIdle) {
    struct Case {
        const char* what;
        CHARACTER_TYPE type;
        void (Character::*wake)();
        int stateAfterWake;
    };
    const Case cases[] = {
        {"the girl, woken by a jump", CHARACTER_GIRL, &Character::jump, Character::STATE_JUMPING},
        {"the witch, woken by an attack", CHARACTER_WITCH, &Character::attack, Character::STATE_ATTACKING},
    };
    engine::Director* director = engine::Director::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Character* figure = make(c.type);
        ASSERT_NE(figure->skeleton(), nullptr);
        figure->idle();
        const int pass = framesOf(figure, "idle");
        // One frame short of a whole pass she must still be moving; two frames later, at pass + 1,
        // the rest must have begun.
        frames(pass - 1);
        EXPECT_FALSE(figure->isResting());
        EXPECT_TRUE(director->needsRedraw()) << "she plays her idle";
        frames(2);
        EXPECT_TRUE(figure->isResting()) << "a pass is over";
        // The rest lasts six seconds, 360 frames. The loop watches 356 of them, staying clear of
        // both ends, and the 8 frames after it reach 364, just inside the next pass.
        const int rest = 6 * 60;
        bool changed = false;
        for (int i = 0; i < rest - 4; ++i) {
            frames(1);
            // Gathers the answer of every frame, so a single redraw anywhere in the window fails
            // the check after the loop.
            changed = changed || director->needsRedraw();
        }
        EXPECT_FALSE(changed) << "nothing moves while she rests";
        frames(8);
        EXPECT_FALSE(figure->isResting()) << "the next pass after the rest";
        EXPECT_TRUE(director->needsRedraw());
        EXPECT_EQ(figure->m_state, Character::STATE_IDLE);

        // The second pass began a few frames ago, so running a full pass length ends it and lands
        // a few frames into the second rest, where the wake-up call has to work.
        frames(pass);
        ASSERT_TRUE(figure->isResting());
        (figure->*c.wake)();
        EXPECT_FALSE(figure->isResting());
        EXPECT_EQ(figure->m_state, c.stateAfterWake);
        frames(1);
        EXPECT_TRUE(director->needsRedraw());
        // The redraw question is put to the director, not to the figure, so a figure left in the
        // scene would disturb the quiet window of the next case.
        figure->removeFromParent();
    }
}

TEST_F(CharacterTest, AJumpIsNotCutShortByTheIdleLoopThatJustCompleted) {
    Character* girl = make(CHARACTER_GIRL);
    ASSERT_NE(girl->skeleton(), nullptr);
    girl->idle();
    const int idleLoop = framesOf(girl, "idle");
    frames(idleLoop + 1);  // a pass of idle completed a frame ago: its way back to idle is under way
    girl->jump();
    // One frame before "win" ends the jump must still hold. If the return begun by the finished
    // idle pass were still allowed to act, the girl would already be back in state 1 here.
    frames(framesOf(girl, "win") - 1);
    EXPECT_EQ(girl->m_state, 6);
}

TEST_F(CharacterTest, TheWitchReturnsToIdleWhenHerAttackOrHurtCompletes) {
    Character* witch = make(CHARACTER_WITCH);
    ASSERT_NE(witch->skeleton(), nullptr);
    EXPECT_EQ(witch->skeleton()->getCurrentAnimationName(0), "idle");
    const int idleLoop = framesOf(witch, "idle"), hurt = framesOf(witch, "hurt"), fire = framesOf(witch, "fire");
    // Keeps the wait below positive and lets the loop's end fall inside the hurt. With an idle of
    // 100 frames and a hurt of 40, say, the shock comes at frame 80, the loop ends at 100 and the
    // hurt runs to 120.
    ASSERT_GT(idleLoop, hurt);
    // Hurt just before her track-0 idle completes a loop: the loop's end must not end the hurt.
    frames(idleLoop - hurt / 2);
    witch->shock();
    frames(hurt - 2);
    EXPECT_EQ(witch->m_state, 5) << "hurt through the whole of \"hurt\"";
    // Looks at hurt - 2 and hurt + 1 frames: unlike the girl after a jump, the witch goes back as
    // soon as the animation ends, without the extra 0.1 s.
    frames(3);
    EXPECT_EQ(witch->m_state, 1);
    EXPECT_EQ(trackOne(witch), "idle");

    // Hurt again halfway restarts it.
    witch->shock();
    frames(hurt / 2);
    witch->shock();
    // By now about one and a half lengths have passed since the first shock, well beyond where
    // that hurt would have ended. State 5 therefore proves that the second shock started the
    // animation over.
    frames(hurt - 2);
    EXPECT_EQ(witch->m_state, 5);
    frames(3);
    EXPECT_EQ(witch->m_state, 1);

    witch->attack();
    frames(fire - 2);
    EXPECT_EQ(witch->m_state, 4);
    frames(3);
    EXPECT_EQ(witch->m_state, 1);
}

TEST_F(CharacterTest, TheWitchShootsFromHerHandAndTheGirlFromTheFixedPoint) {
    Character* witch = make(CHARACTER_WITCH);
    Character* girl = make(CHARACTER_GIRL);
    ASSERT_TRUE(witch->skeleton() && girl->skeleton());
    frames(1);
    EXPECT_TRUE(witch->m_hasHandFire);
    EXPECT_FALSE(girl->m_hasHandFire);
    const engine::spine::Bone* hand = witch->skeleton()->findBone("handfire");
    ASSERT_NE(hand, nullptr);
    const Vec2 at = witch->getHandFirePosition();
    // In Spine a bone's world coordinates are relative to its skeleton, not to the scene, so the
    // expected point is read from the bone itself instead of being written down as a number.
    EXPECT_FLOAT_EQ(at.x, hand->getWorldX());
    EXPECT_FLOAT_EQ(at.y, hand->getWorldY());
    // Rules out that the witch merely got the fixed point that the girl uses.
    EXPECT_NE(at, Character::FIXED_HAND_POSITION);
    EXPECT_GT(at.y, 50.f) << "the hand is up on her arm, not at her feet";
    EXPECT_EQ(girl->getHandFirePosition(), Character::FIXED_HAND_POSITION);
}

// ---------------------------------------------------------- on the play screen

class PlayScreenCharacterTest : public BoardTest {};

// Of the modes tried, just 3 brings the witch. The HUD's node named "character" serves as a
// placeholder: the figure takes over its position and scale, and the node itself is hidden.
TEST_F(PlayScreenCharacterTest, TheHudShowsTheWitchOnModeThreeAndTheGirlElsewhere) {
    for (int mode : {0, 3, 8}) {
        SCOPED_TRACE(mode);
        startSettled({quietGrid(), 20, mode});
        ASSERT_TRUE(m_screen->character);
        EXPECT_EQ(m_screen->character->m_characterType, mode == 3 ? CHARACTER_WITCH : CHARACTER_GIRL);
        EXPECT_EQ(m_screen->character->getParent(), m_screen->hud());
        EXPECT_EQ(m_screen->character->getLocalZOrder(), 2000);
        const engine::Node* mark = m_screen->hud()->getChildByName("character");
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(m_screen->character->getPosition(), mark->getPosition());
        EXPECT_FLOAT_EQ(m_screen->character->getScale(), mark->getScale());
        EXPECT_FALSE(mark->isVisible());
        freshBoard();
    }
}

TEST_F(PlayScreenCharacterTest, ACollectedPieceReachingItsTargetMakesTheGirlJump) {
    startSettled({quietGrid()});
    Character* girl = m_screen->character.get();
    ASSERT_NE(girl, nullptr);
    // Calls the arrival directly, without flying a piece there, and runs no frame afterwards, so
    // the jump has to start within the call. State 6 also shows that the figure is the girl, since
    // the witch ignores a jump.
    m_screen->targetCandyReached(candy(0, 0), nullptr, Vec2(64, 64));
    EXPECT_EQ(girl->m_state, 6);
}

TEST_F(PlayScreenCharacterTest, AShockInFlightHurtsTheFigureShownWhenItLands) {
    // Mode 3 is needed for the witch: the girl ignores a shock, so state 5 could not be reached
    // with her.
    startSettled({quietGrid(), 20, 3});
    // A counted reference, because rebuilding the HUD drops the old figure and the test still
    // reads its parent and state afterwards.
    Ptr<Character> before = m_screen->character;
    // A bullet's flight ends with the shock, as the attack on the witch runs it.
    GameLayer* screen = m_screen;
    // The action runs on the board, which outlives the HUD's figure, and captures the screen
    // instead of the figure. The method pointer is thus applied to whichever figure is shown after
    // 0.5 s.
    board().runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::CallFunc::create([screen] {
                                                   screen->runOnCharacter(&Character::shock);
                                               })));
    frames(10);
    m_screen->initInterface();  // the HUD is built again (a turn of the window)
    ASSERT_NE(m_screen->character, before);
    EXPECT_EQ(before->getParent(), nullptr) << "the old figure is gone";
    // The shock is due 30 frames after it was launched. Ten ran before the rebuild, so it lands
    // about 20 frames into this stretch and the new witch is checked some ten frames into her
    // hurt.
    frames(30);
    EXPECT_EQ(m_screen->character->m_state, 5) << "the figure on screen is hurt";
    EXPECT_NE(before->m_state, 5);
}

}  // namespace
