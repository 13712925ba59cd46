#pragma once
// The frame clock of a timeline, apart from any node: which frame range
// plays, whether it loops, where it stands, and when its last frame has been
// reached. `ActionTimeline` drives one and applies the frames it reports.

namespace engine {

class TimelinePlayback {
public:
    // Plays frames start..end (inclusive; end is raised to start when below),
    // showing `start` at once.
    void play(int start, int end, bool loop);
    // Shows `frame` and stops there.
    void pauseAt(int frame);
    // Plays nothing; the next advance reports the end once, so whoever waits
    // for the last frame is told on the next engine frame.
    void playNothing();

    void pause() { m_playing = false; }
    // Continues a paused run (no effect after the run ended or on nothing).
    void resume();

    // Moves on by `frames` (engine dt x frame rate x time speed, >= 0).
    // Returns true when the range's last frame was reached in this advance:
    // a run without loop then stops on it; a looping run starts its next pass.
    bool advance(double frames);

    bool isPlaying() const { return m_playing; }
    bool isLooping() const { return m_loop; }
    // The exact position (fractional frames); whole frame = getCurrentFrame().
    double getPosition() const { return m_position; }
    int getCurrentFrame() const;
    int getStartFrame() const { return m_start; }
    int getEndFrame() const { return m_end; }
    // True while a stand-in run (playNothing) waits to report its end.
    bool isPendingEnd() const { return m_pendingEnd; }

private:
    int m_start = 0;
    int m_end = 0;
    double m_position = 0.0;
    bool m_loop = false;
    bool m_playing = false;
    bool m_pendingEnd = false;
};

}  // namespace engine
