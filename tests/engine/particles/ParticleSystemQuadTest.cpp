/*
 * Runs particle systems in a test scene, frame by frame, and checks what they count, draw and log.
 * A test makes a system from a fixture plist or from the small config that still() builds, adds it
 * to the scene, advances time with frames(), and then reads the counters or takes the drawing from
 * drawnBy() as a DrawList. A frame lasts 1/60 s, so the expected numbers are rate, life and
 * duration counted in frames. Where a seed matters it is set before the first frame, because
 * births draw from the generator.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/particles/ParticleSystemQuad.h"
#include "tests/engine/support/MediaTestSupport.h"
#include "tests/engine/support/Unwatched.h"

namespace engine {
namespace {

class ParticleSystemQuadTest : public testing::MediaTest {
protected:
    // Fields not set here keep their defaults, and the tests lean on two of them: a particle does
    // not drift from where it was born, and emission has no end.
    static ParticleEmitterConfig still(int maxParticles, float rate, float life) {
        ParticleEmitterConfig c;
        c.maxParticles = maxParticles;
        c.emissionRate = rate;
        c.life = life;
        c.startSize = 4.f;
        return c;
    }
    // Quad n takes the vertices 4n to 4n + 3, and their mean is its centre even when the quad is
    // turned. The index is not checked, so a caller asserts the number of vertices first.
    static Vec2 centreOfQuad(const DrawList& list, std::size_t quad) {
        Vec2 sum;
        for (std::size_t i = 0; i < 4; ++i) sum += list.vertices()[4 * quad + i].position;
        return sum / 4.f;
    }
};

TEST_F(ParticleSystemQuadTest, EmitsRateTimesDurationThenPlaysOutAndRemovesItself) {
    // burst.plist: 100 per second for 0.3 s, each living 0.99 s, pool of 50. A particle ages
    // in the frame it is born too, so one born in frame k dies in frame k + 59.
    Ptr<ParticleSystemQuad> system = ParticleSystemQuad::create("particles/burst.plist");
    ASSERT_TRUE(system);
    system->setAutoRemoveOnFinish(true);
    m_scene->addChild(system.get());
    struct Step {
        int frame;  // total frames run (1/60 s each)
        int emitted;
        int alive;
        bool active;
        bool attached;
    };
    // A frame owes 100 / 60 = 1.67 particles and the fraction carries over: 1 after frame 1, 10
    // after frame 6, 30 after frame 18, where the 0.3 s end. By frame 60 the particle of frame 1
    // has aged 60 / 60 = 1 s, past its 0.99 s, which leaves 29. Frames 1 to 11 gave 11 * 1.67 =
    // 18, rounded down.
    const Step steps[] = {
        {1, 1, 1, true, true},          {6, 10, 10, true, true},   {12, 20, 20, true, true},
        {18, 30, 30, false, true},      {40, 30, 30, false, true}, {60, 30, 29, false, true},
        {70, 30, 30 - 18, false, true},  // the 18 born in frames 1..11 have died  {85, 30, 0, false, false},
    };
    int done = 0;
    for (const Step& s : steps) {
        // The rows hold totals, so the difference to the row before is run; the frame numbers have
        // to rise from row to row.
        frames(s.frame - done);
        done = s.frame;
        SCOPED_TRACE(s.frame);
        EXPECT_EQ(system->getEmittedCount(), s.emitted);
        EXPECT_EQ(system->getParticleCount(), s.alive);
        EXPECT_EQ(system->isActive(), s.active);
        EXPECT_EQ(system->getParent() != nullptr, s.attached);
    }
    // The message is evaluated only when the check fails, and then the log holds a line for
    // front() to return.
    EXPECT_TRUE(m_log.empty()) << m_log.front();
}

TEST_F(ParticleSystemQuadTest, AFullPoolEmitsNoBurstWhenItDrains) {
    // One birth per frame fills the pool of 5 by frame 5, and a life of 0.5 s is 30 frames, so the
    // pool is still full at frame 10.
    Ptr<ParticleSystemQuad> system = ParticleSystemQuad::createWithConfig(still(5, 60.f, 0.5f), nullptr);
    m_scene->addChild(system.get());
    frames(10);
    EXPECT_EQ(system->getParticleCount(), 5);
    frames(20);  // the first five died at 0.5 s; new ones come one per frame, not all at once
    // An upper bound, since rounding may move a death by a frame: the first five plus room for
    // three replacements.
    EXPECT_LE(system->getEmittedCount(), 5 + 2 + 1);
    EXPECT_TRUE(system->isActive()) << "duration -1 emits for ever";
}

TEST_F(ParticleSystemQuadTest, StopKeepsLiveParticlesAndResetStartsAgain) {
    Ptr<ParticleSystemQuad> system = ParticleSystemQuad::createWithConfig(still(100, 60.f, 1.f), nullptr);
    m_scene->addChild(system.get());
    frames(10);
    system->stopSystem();
    frames(10);
    // Without the stop, 20 frames would have emitted 20. The ten born so far live for 60 frames,
    // so they are still there.
    EXPECT_EQ(system->getEmittedCount(), 10);
    EXPECT_EQ(system->getParticleCount(), 10);
    EXPECT_NE(system->getParent(), nullptr) << "not asked to remove itself";
    system->resetSystem();
    EXPECT_EQ(system->getParticleCount(), 0);
    frames(3);
    // The count restarts as well: 3, not 10 + 3.
    EXPECT_EQ(system->getEmittedCount(), 3);
}

TEST_F(ParticleSystemQuadTest, FreeParticlesStayWhereTheyWereBornWhenTheEmitterMoves) {
    struct Case {
        ParticleEmitterConfig::PositionType type;
        Vec2 expectedCentre;
    };
    // Centres are in the emitter's own space. A free particle born at 200 lies at 200 - 300 = -100
    // once the emitter stands at 300; a grouped one moves along and stays at 0.
    const Case cases[] = {
        {ParticleEmitterConfig::PositionType::Free, {-100.f, 0.f}},
        {ParticleEmitterConfig::PositionType::Grouped, {0.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        ParticleEmitterConfig config = still(1, 60.f, 10.f);
        config.positionType = c.type;
        Ptr<ParticleSystemQuad> system = ParticleSystemQuad::createWithConfig(config, nullptr);
        system->setPosition(200.f, 100.f);
        m_scene->addChild(system.get());
        frames(1);
        // No frame runs between this move and the drawing, so the offset has to come out right
        // from the new position alone.
        system->setPosition(300.f, 100.f);
        const DrawList list = drawnBy(*system);
        ASSERT_EQ(list.vertices().size(), 4u);
        EXPECT_NEAR(centreOfQuad(list, 0).x, c.expectedCentre.x, 1e-3f);
        EXPECT_NEAR(centreOfQuad(list, 0).y, c.expectedCentre.y, 1e-3f);
        // Leaves the scene empty, so that the next case runs with one system in it.
        system->removeFromParent();
    }
}

TEST_F(ParticleSystemQuadTest, RadiusModeParticlesCircleAtTheirRadius) {
    Ptr<ParticleSystemQuad> system = ParticleSystemQuad::create("particles/orbit_embedded.plist");
    ASSERT_TRUE(system);
    m_scene->addChild(system.get());
    frames(2);  // 40 per second: the first is born in frame 2, at radius 40, moving to 5 in 0.5 s
    const DrawList list = drawnBy(*system);
    ASSERT_GE(list.vertices().size(), 4u);
    // The radius shrinks by 35 in 0.5 s, which is 70 per second, and the particle has aged one
    // frame: 40 - 1.17 = 38.83. Its turning does not change the distance from the centre.
    EXPECT_NEAR(centreOfQuad(list, 0).length(), 40.f - 70.f / 60.f, 1e-2f);
}

TEST_F(ParticleSystemQuadTest, DrawsQuadsInTheStartColourWithTheFilesBlend) {
    Ptr<ParticleSystemQuad> system = ParticleSystemQuad::create("particles/burst.plist");
    ASSERT_TRUE(system);
    m_scene->addChild(system.get());
    frames(1);
    const DrawList list = drawnBy(*system);
    // The whole system goes out as one command, and the index 0 used below depends on there being
    // one.
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].blend, BlendFunc::ADDITIVE);
    EXPECT_EQ(list.commands()[0].texture, system->getTexture());
    const Color4B c = list.vertices()[0].color;
    EXPECT_EQ(c.r, 255);
    EXPECT_NEAR(c.g, 204, 2);  // 0.8 fading towards 1 over a second
    EXPECT_NEAR(c.b, 51, 15);
}

TEST_F(ParticleSystemQuadTest, SameSeedSameParticles) {
    DrawList lists[2];
    for (DrawList& list : lists) {
        Ptr<ParticleSystemQuad> system = ParticleSystemQuad::create("particles/burst.plist");
        ASSERT_TRUE(system);
        system->setRandomSeed(1234);
        m_scene->addChild(system.get());
        frames(10);
        list = drawnBy(*system);
        // The two systems must not share the scene; the second run has to start as the first did.
        system->removeFromParent();
    }
    ASSERT_EQ(lists[0].vertices().size(), lists[1].vertices().size());
    for (std::size_t i = 0; i < lists[0].vertices().size(); ++i) {
        // Compared exactly, without a tolerance: the same seed gives the same draws, and the same
        // arithmetic then gives the same floats.
        EXPECT_EQ(lists[0].vertices()[i].position, lists[1].vertices()[i].position);
    }
}

// Unseen, a system skips its particles' motion and looks, but every particle
// lives as long as when seen: the generator moves on by the same draws.
TEST_F(ParticleSystemQuadTest, UnseenParticlesLiveAndDieAsSeenOnes) {
    struct Case {
        const char* name;
        ParticleEmitterConfig::Mode mode;
        float endSize;  // -1: the size stays, one draw fewer
    };
    const Case cases[] = {
        {"gravity, size stays", ParticleEmitterConfig::Mode::Gravity, -1.f},
        {"gravity, size changes", ParticleEmitterConfig::Mode::Gravity, 8.f},
        {"radius", ParticleEmitterConfig::Mode::Radius, 8.f},
    };
    struct Frame {
        int alive, emitted;
        bool attached;
        bool operator==(const Frame&) const = default;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Half a second at 60 per second makes 30 births, fewer than the pool of 40, so a full
        // pool does not hold back emission. The longest life is 0.5 + 0.4 s, so the last particle
        // is gone by about 1.4 s or frame 84, within the 100 frames that are run.
        ParticleEmitterConfig config = still(40, 60.f, 0.5f);
        config.lifeVar = 0.4f;
        config.duration = 0.5f;
        config.mode = c.mode;
        config.endSize = c.endSize;
        // Both runs take the same config and seed and start with a new system. The local Ptr keeps
        // the system readable after it has left the scene.
        auto run = [&] {
            Ptr<ParticleSystemQuad> system = ParticleSystemQuad::createWithConfig(config, nullptr);
            system->setRandomSeed(77);
            system->setAutoRemoveOnFinish(true);
            m_scene->addChild(system.get());
            std::vector<Frame> out;
            for (int f = 0; f < 100; ++f) {
                frames(1);
                out.push_back({system->getParticleCount(), system->getEmittedCount(), system->getParent() != nullptr});
            }
            return out;
        };
        const std::vector<Frame> seen = run();
        // Declared after the seen run and destroyed at the end of the loop body, so the next case
        // begins watched again.
        const testing::Unwatched unwatched;
        const std::vector<Frame> unseen = run();
        ASSERT_EQ(seen.size(), unseen.size());
        for (std::size_t f = 0; f < seen.size(); ++f) EXPECT_TRUE(seen[f] == unseen[f]) << "frame " << f + 1;
        EXPECT_FALSE(seen.back().attached) << "the run covers the system's removal";
    }
}

TEST_F(ParticleSystemQuadTest, PicturesFromBesideThePlistOrEmbedded) {
    Ptr<ParticleSystemQuad> named = ParticleSystemQuad::create("particles/burst.plist");
    ASSERT_TRUE(named);
    ASSERT_NE(named->getTexture(), nullptr) << "spark.png beside the plist";
    EXPECT_EQ(named->getTexture()->getPixelsWide(), 4);
    Ptr<ParticleSystemQuad> embedded = ParticleSystemQuad::create("particles/orbit_embedded.plist");
    ASSERT_TRUE(embedded);
    ASSERT_NE(embedded->getTexture(), nullptr);
    EXPECT_EQ(embedded->getTexture()->getPixelsHigh(), 4);
    // The log has no line about the named file, so its absence did not matter.
    EXPECT_EQ(logLinesWith("missing_on_purpose"), 0) << "the embedded picture wins";
}

// Effects ask for the same file again and again (a sparkle per hint): the
// fault is told once, not once per attempt.
TEST_F(ParticleSystemQuadTest, MissingOrMalformedFilesGiveNullAndOneLine) {
    struct Case {
        const char* path;
        const char* fault;
    };
    const Case cases[] = {
        {"particles/nothing_here.plist", "missing"},
        {"particles/broken.plist", "speed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The two paths differ, so a fault already told for the first does not silence the second;
        // clearing the log lets both cases expect exactly one line.
        m_log.clear();
        EXPECT_EQ(ParticleSystemQuad::create(c.path), nullptr);
        ASSERT_EQ(m_log.size(), 1u);
        EXPECT_NE(m_log[0].find(c.path), std::string::npos) << m_log[0];
        EXPECT_NE(m_log[0].find(c.fault), std::string::npos) << m_log[0];
        EXPECT_EQ(ParticleSystemQuad::create(c.path), nullptr);
        EXPECT_EQ(m_log.size(), 1u) << "a second attempt logs nothing more";
    }
}

}  // namespace
}  // namespace engine
