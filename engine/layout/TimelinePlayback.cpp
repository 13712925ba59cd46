#include "engine/layout/TimelinePlayback.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Frame steps are sums of dt x rate; 60 steps of 1/60 s at 10 fps must land on
// frame 10, not at 9.99999.
constexpr double kFrameEpsilon = 1e-4;
}  // namespace

void TimelinePlayback::play(int start, int end, bool loop) {
    m_start = std::max(0, start);
    m_end = std::max(m_start, end);
    m_position = m_start;
    m_loop = loop;
    m_playing = true;
    m_pendingEnd = false;
}

void TimelinePlayback::pauseAt(int frame) {
    m_start = std::max(0, frame);
    m_end = m_start;
    m_position = m_start;
    m_loop = false;
    m_playing = false;
    m_pendingEnd = false;
}

void TimelinePlayback::playNothing() {
    m_playing = false;
    m_loop = false;
    m_pendingEnd = true;
}

void TimelinePlayback::resume() {
    if (!m_pendingEnd && m_position + kFrameEpsilon < m_end) m_playing = true;
}

int TimelinePlayback::getCurrentFrame() const {
    return static_cast<int>(std::floor(m_position + kFrameEpsilon));
}

bool TimelinePlayback::advance(double frames) {
    if (m_pendingEnd) {
        m_pendingEnd = false;
        return true;
    }
    if (!m_playing) return false;
    m_position += std::max(0.0, frames);
    if (m_position + kFrameEpsilon < m_end) return false;

    const double length = m_end - m_start;
    if (!m_loop || length <= 0.0) {
        // A zero-length range has nothing to repeat: it ends like a single run.
        m_position = m_end;
        m_playing = false;
        return true;
    }
    const double over = std::max(0.0, m_position - m_end);
    m_position = m_start + std::fmod(over, length);
    return true;
}

}  // namespace engine
