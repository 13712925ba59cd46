#include "engine/layout/TimelinePlayback.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr double kStep = 10.0 / 60.0;  // one engine frame at 10 timeline frames per second

// Advances `steps` engine frames; returns how many of them reached the end.
int run(TimelinePlayback& p, int steps, double frames = kStep) {
    int ends = 0;
    for (int i = 0; i < steps; ++i) ends += p.advance(frames) ? 1 : 0;
    return ends;
}

TEST(TimelinePlayback, SingleRunEndsOnceOnItsLastFrame) {
    TimelinePlayback p;
    p.play(0, 10, false);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(p.getCurrentFrame(), 0);
    EXPECT_EQ(run(p, 59), 0);  // 59/60 s: frame 9
    EXPECT_EQ(p.getCurrentFrame(), 9);
    EXPECT_TRUE(p.advance(kStep));  // the 60th step lands exactly on frame 10
    EXPECT_EQ(p.getCurrentFrame(), 10);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(run(p, 120), 0);  // stays on the last frame and never fires again
    EXPECT_EQ(p.getCurrentFrame(), 10);
}

TEST(TimelinePlayback, LoopEndsOncePerPass) {
    TimelinePlayback p;
    p.play(20, 30, true);
    EXPECT_EQ(run(p, 60), 1);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_EQ(p.getCurrentFrame(), 20);  // wrapped to the start
    EXPECT_EQ(run(p, 120), 2);
    EXPECT_GE(p.getCurrentFrame(), 20);
    EXPECT_LE(p.getCurrentFrame(), 30);
}

TEST(TimelinePlayback, OvershootCarriesIntoTheNextPass) {
    TimelinePlayback p;
    p.play(0, 10, true);
    EXPECT_TRUE(p.advance(13.5));
    EXPECT_DOUBLE_EQ(p.getPosition(), 3.5);
}

TEST(TimelinePlayback, SpeedScalesTheAdvance) {
    TimelinePlayback p;
    p.play(0, 10, false);
    EXPECT_EQ(run(p, 29, kStep * 2), 0);
    EXPECT_TRUE(p.advance(kStep * 2));  // twice as fast: 30 engine frames
}

TEST(TimelinePlayback, PauseHoldsTheFrameAndResumeContinues) {
    TimelinePlayback p;
    p.play(0, 10, false);
    run(p, 30);
    p.pause();
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(run(p, 100), 0);
    EXPECT_EQ(p.getCurrentFrame(), 5);
    p.resume();
    EXPECT_EQ(run(p, 30), 1);
    p.resume();  // an ended run stays ended
    EXPECT_FALSE(p.isPlaying());
}

TEST(TimelinePlayback, PauseAtShowsOneFrame) {
    TimelinePlayback p;
    p.play(0, 10, true);
    p.pauseAt(7);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.getCurrentFrame(), 7);
    EXPECT_EQ(run(p, 10), 0);
}

TEST(TimelinePlayback, NothingReportsItsEndOnTheNextAdvanceOnly) {
    TimelinePlayback p;
    p.playNothing();
    EXPECT_FALSE(p.isPlaying());
    EXPECT_TRUE(p.isPendingEnd());
    EXPECT_TRUE(p.advance(0.0));  // even a zero step: the next engine frame
    EXPECT_EQ(run(p, 10), 0);
}

TEST(TimelinePlayback, ZeroLengthRangeEndsOnceEvenWhenLooping) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        TimelinePlayback p;
        p.play(0, 0, loop);
        EXPECT_EQ(run(p, 10), 1);
        EXPECT_FALSE(p.isPlaying());
    }
}

TEST(TimelinePlayback, ReversedRangeIsClamped) {
    TimelinePlayback p;
    p.play(8, 3, false);
    EXPECT_EQ(p.getStartFrame(), 8);
    EXPECT_EQ(p.getEndFrame(), 8);
    EXPECT_TRUE(p.advance(kStep));
}

}  // namespace
}  // namespace engine
