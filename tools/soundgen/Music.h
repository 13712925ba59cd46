// The music: a small sequencer (notes on beats, played by a handful of
// synthesised instruments, panned into stereo) and the game's original
// tunes. A looping track is a whole number of bars; notes that ring past
// its end are folded back onto its start, so the loop runs on without a
// seam. A jingle keeps its ringing tail instead.
#pragma once

#include <string>
#include <vector>

#include "Synth.h"

namespace soundgen {

enum class Instrument { Bell, Marimba, Bass, Pad, Chip, Pluck, Kick, Snare, Hat, Shaker };

struct NoteEvent {
    double beat = 0;       // from the track's start
    double length = 1;     // beats held
    double pitch = 60;     // MIDI note (drums ignore it)
    float velocity = 0.8f; // 0..1
    Instrument instrument = Instrument::Bell;
    float pan = 0.f;       // -1 left .. 1 right
};

struct Song {
    double bpm = 120;
    int beatsPerBar = 4;
    int bars = 8;
    bool loops = true;
    double tailSeconds = 0;  // a jingle's ringing end
    std::vector<NoteEvent> notes;

    double secondsPerBeat() const { return 60.0 / bpm; }
    double loopSeconds() const { return bars * beatsPerBar * secondsPerBeat(); }
};

struct MusicTrack {
    const char* path;  // "music/menu.ogg"
    Song (*compose)(Rng& rng);
};

// Every music file, the stage-clear jingle (an MP3) included.
const std::vector<MusicTrack>& musicTracks();

// The finished stereo samples of a track: rendered from its own seed,
// peak at -2.5 dB (room for the encoder's overshoot).
Stereo renderTrack(const MusicTrack& track);
Stereo renderSong(const Song& song, Rng& rng);

}  // namespace soundgen
