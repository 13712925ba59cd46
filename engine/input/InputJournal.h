#pragma once
// A run's input as JSON lines, so that a run can be played again frame-exact.
//
// Recording: the first line is a header the program writes (a JSON object
// with what it needs to start the same run: seeds, level, saved progress),
// then one line per input event with the number of frames the director had
// run when it arrived: touches and the mouse as the event dispatcher got them
// (frame pixels, y down), keys as engine key codes, and the window's changes
// (size, background, foreground) as the hosts report them. The last line
// holds the frame count at which the run ended.
//
//   {"frame":120,"event":"touch-began","id":0,"x":512.5,"y":300}
//   {"frame":122,"event":"key","key":6,"pressed":true}
//   {"frame":300,"event":"resize","width":576,"height":1024}
//   {"frame":900,"event":"end"}
//
// Playing back: before each frame the director asks for the events recorded
// after that many frames and hands them to the dispatcher (window changes to
// the host's handler), in their order. The frame clock, the seeds and the
// header's start state make the rest of the run the same.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

struct InputEvent {
    enum class Kind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, MouseMoved, Key, Resize, Background, Foreground };
    uint64_t frame = 0;
    Kind kind = Kind::TouchBegan;
    int id = 0;            // touch id
    Vec2 at;               // frame pixels, y down
    int key = 0;           // EventKeyboard::KeyCode
    bool pressed = false;  // key pressed (else released)
    int width = 0;         // resize, frame pixels
    int height = 0;
};

struct InputRecording {
    std::string header;  // the first line as written (a JSON object)
    std::vector<InputEvent> events;
    uint64_t endFrame = 0;
};

namespace journal {

// Starts writing `path` with `headerJson` as its first line. False, with one
// line in `error`, when the file cannot be made. Every line is flushed as it
// is written, so a run that is killed keeps what it did up to then.
bool startRecording(const std::string& path, const std::string& headerJson, std::string& error);
bool isRecording();
// The dispatcher and the hosts note each event here; nothing unless recording.
void note(InputEvent event);
// Writes the end line at the director's frame count and closes the file.
void stopRecording();

// Reads a recording; nothing, with one line in `error`, when the file is
// missing or a line is not an event of the journal. A file without its end
// line (a killed run) ends at its last event.
std::optional<InputRecording> readRecording(const std::string& path, std::string& error);

// Plays `recording`'s events from now on. Window changes go to
// `windowChange` (the host resizes its frame and tells the application).
void startReplay(InputRecording recording, std::function<void(const InputEvent&)> windowChange);
bool isReplaying();
// The director calls this before every frame it is asked to run; the events
// recorded after `framesRun` frames (and any earlier ones still due) go out.
void playDue(uint64_t framesRun);
// Frame count at which the recording ended; 0 when not replaying.
uint64_t replayEndFrame();
void stopReplay();

}  // namespace journal
}  // namespace engine
