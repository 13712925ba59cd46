#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
namespace {

// An object of N payload bytes that fills them with its own mark and can
// tell whether anything else wrote over them.
class Base : public Ref {
public:
    virtual bool intact() const = 0;
};

template <std::size_t N>
class Sized : public Base {
public:
    explicit Sized(unsigned char mark) : m_mark(mark) { std::memset(m_bytes, mark, N); }
    bool intact() const override {
        for (unsigned char b : m_bytes)
            if (b != m_mark) return false;
        return true;
    }

private:
    unsigned char m_mark;
    unsigned char m_bytes[N];
};

Base* make(int kind, unsigned char mark) {
    switch (kind % 6) {
        case 0: return new Sized<1>(mark);
        case 1: return new Sized<20>(mark);
        case 2: return new Sized<33>(mark);
        case 3: return new Sized<200>(mark);
        case 4: return new Sized<1000>(mark);
        default: return new Sized<5000>(mark);  // larger than any kept block
    }
}

// Blocks freed by objects of one size and taken again by objects of other
// sizes never overlap a live object, and every object is counted once.
TEST(RefReuseTest, ReusedBlocksNeverOverlapLiveObjects) {
    const int64_t liveBefore = Ref::liveCount();
    std::vector<Base*> live;
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 12; ++i) live.push_back(make(round * 7 + i, static_cast<unsigned char>(round * 12 + i)));
        // Free every other one, oldest first, so the next round reuses them.
        std::vector<Base*> kept;
        for (std::size_t i = 0; i < live.size(); ++i) {
            ASSERT_TRUE(live[i]->intact()) << "object " << i << " of round " << round;
            if (i % 2 == 0) {
                live[i]->release();
            } else {
                kept.push_back(live[i]);
            }
        }
        live.swap(kept);
    }
    EXPECT_EQ(Ref::liveCount(), liveBefore + int64_t(live.size()));
    for (Base* object : live) {
        EXPECT_TRUE(object->intact());
        object->release();
    }
    EXPECT_EQ(Ref::liveCount(), liveBefore);
}

}  // namespace
}  // namespace engine
