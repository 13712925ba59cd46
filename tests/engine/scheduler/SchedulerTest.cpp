/*
 * Checks when scheduled callbacks run and what they may do to their own schedule or owner while
 * running. A test schedules on a node under a key, steps frames of 1/60 s and compares the frame
 * numbers or counts it collected. Within a frame, work posted from other threads comes first and
 * the scheduled callbacks after it. The frame count is the director's, so a test that expects
 * absolute frame numbers has to start from a fresh director.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scheduler/Scheduler.h"
#include "../support/EngineFixture.h"

namespace engine {
namespace {

using test::EngineFixture;

class SchedulerTest : public EngineFixture {
protected:
    // The total counts finished frames, so inside a callback the current one is still missing from
    // it.
    uint64_t frame() const { return director()->getTotalFrames() + 1; }  // the frame being run
};

TEST_F(SchedulerTest, IntervalRepeatAndDelayGiveTheseFrames) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<uint64_t> frames;
    };
    // Repeats come on top of the first call, so 2 repeats make 3 calls. Half a second is 30
    // frames. A delay replaces the first interval instead of adding to it: 0.25 s gives frame 15,
    // then 15 + 30 = 45.
    const Case cases[] = {
        {"every 0.5 s, 2 repeats", 0.5f, 2, 0.f, {30, 60, 90}},
        {"delay 0.25 then every 0.5 s", 0.5f, 1, 0.25f, {15, 45}},
        {"every frame, 3 repeats", 0.f, 3, 0.f, {1, 2, 3, 4}},
        {"once after 1 s", 0.f, 0, 1.f, {60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the frame count back to zero, so that each case counts from frame 1.
        Director::resetForTests();
        Ptr<Node> node = Node::create();
        std::vector<uint64_t> frames;
        node->schedule([&](float) { frames.push_back(frame()); }, c.interval, c.repeat, c.delay, "k");
        step(200);
        EXPECT_EQ(frames, c.frames);
        // After its last repeat the callback is taken off, and the key is free again.
        EXPECT_FALSE(node->isScheduled("k"));
    }
}

TEST_F(SchedulerTest, PauseHoldsTimeAndResumeGoesOn) {
    Ptr<Node> node = Node::create();
    std::vector<uint64_t> frames;
    node->schedule([&](float) { frames.push_back(frame()); }, 0.5f, "k");
    step(20);
    node->pause();
    step(100);
    node->resume();
    step(10);
    EXPECT_EQ(frames, (std::vector<uint64_t>{130}));  // 20 + 10 unpaused frames = 0.5 s
}

TEST_F(SchedulerTest, UpdateRunsEveryFrameWithTheTimeScale) {
    struct Counter : Node {
        float total = 0.f;
        int calls = 0;
        void update(float dt) override {
            total += dt;
            ++calls;
        }
    };
    Ptr<Counter> counter = makeRef<Counter>();
    counter->scheduleUpdate();
    director()->getScheduler()->setTimeScale(2.f);
    step(30);
    EXPECT_EQ(counter->calls, 30);
    // The scale stretches dt and not the number of calls: 30 * 2 / 60 = 1.
    EXPECT_NEAR(counter->total, 1.f, 1e-4f);
    counter->unscheduleUpdate();
    step(5);
    EXPECT_EQ(counter->calls, 30);
}

TEST_F(SchedulerTest, CallbackMayUnscheduleOrRescheduleItself) {
    Ptr<Node> node = Node::create();
    int a = 0, b = 0;
    node->schedule([&](float) {
        if (++a == 2) node->unschedule("a");
    }, 0.f, "a");
    node->schedule([&](float) {
        ++b;
        // Scheduling under a key in use replaces the entry. Frame 1 makes b 1, and the replacement
        // adds 100 half a second later; had the every-frame entry lived on, b would have kept
        // growing.
        node->scheduleOnce([&](float) { b += 100; }, 0.5f, "b");  // replaces itself
    }, 0.f, "b");
    step(40);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 101);
}

TEST_F(SchedulerTest, CallbackMayRemoveItsOwnLastOwner) {
    Scene* scene = runScene();
    bool destroyed = false;
    auto* probe = test::DestructionProbe::create(&destroyed);
    probe->setTag(42);
    scene->addChild(probe);
    step();  // the scene is the only owner now
    int tagAfterRemoval = 0;
    // The raw pointer is deliberate: a captured Ptr would be one more owner, and the removal would
    // no longer drop the last one.
    probe->schedule([probe, &tagAfterRemoval](float) {
        probe->removeFromParent();
        tagAfterRemoval = probe->getTag();  // still alive for the rest of the call
    }, 0.f, "k");
    step();
    EXPECT_EQ(tagAfterRemoval, 42);
    EXPECT_TRUE(destroyed);
}

TEST_F(SchedulerTest, MainThreadQueueRunsAtTheStartOfTheNextFrame) {
    Scheduler& scheduler = *director()->getScheduler();
    std::atomic<int> posted{0};
    std::vector<int> seen;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                // The vector has no lock and needs none, as the posted functions run later on the
                // main thread. The counter is raised by four threads at once and so is atomic.
                scheduler.runOnMainThread([&] { seen.push_back(1); });
                ++posted;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_TRUE(seen.empty());  // nothing runs off the frame
    Ptr<Node> node = Node::create();
    std::size_t seenAtFirstUpdate = 0;
    // Due in the same frame as the posted work, this shows the order: all 4 * 100 functions have
    // run before it.
    node->scheduleOnce([&](float) { seenAtFirstUpdate = seen.size(); }, 0.f, "probe");
    step();
    EXPECT_EQ(seenAtFirstUpdate, 400u);
    EXPECT_EQ(posted.load(), 400);
}

}  // namespace
}  // namespace engine
