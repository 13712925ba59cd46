/*
 * Records input events as lines of JSON and plays such a recording back at the same frames. While
 * recording, note stamps an event with the director's frame count and appends it to the file;
 * stopRecording adds a closing end line. For playback, readRecording checks the whole file,
 * startReplay takes the result, and playDue sends what is due through the event dispatcher or, for
 * window changes, to a callback. The open file and the replay are globals, so there is one of each
 * at a time.
 */
#include "engine/input/InputJournal.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <utility>

#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"

namespace engine::journal {
namespace {

// unique_ptr calls its deleter only for a non-null pointer, so fclose never sees null here.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct KindName {
    InputEvent::Kind kind;
    const char* name;
};
// Used for both writing and reading, so names survive the round trip. A kind without a row is
// written as "?", which the reader refuses. The names "key" and "resize" also stand literally in
// eventLine and must change together with their rows.
constexpr KindName kKindNames[] = {
    {InputEvent::Kind::TouchBegan, "touch-began"}, {InputEvent::Kind::TouchMoved, "touch-moved"},
    {InputEvent::Kind::TouchEnded, "touch-ended"}, {InputEvent::Kind::TouchCancelled, "touch-cancelled"},
    {InputEvent::Kind::MouseMoved, "mouse-moved"}, {InputEvent::Kind::Key, "key"},
    {InputEvent::Kind::Resize, "resize"},          {InputEvent::Kind::Background, "background"},
    {InputEvent::Kind::Foreground, "foreground"},
};

const char* kindName(InputEvent::Kind kind) {
    for (const KindName& k : kKindNames)
        if (k.kind == kind) return k.name;
    return "?";
}

std::optional<InputEvent::Kind> kindNamed(const std::string& name) {
    for (const KindName& k : kKindNames)
        if (name == k.name) return k.kind;
    return std::nullopt;
}

bool isTouch(InputEvent::Kind kind) {
    return kind == InputEvent::Kind::TouchBegan || kind == InputEvent::Kind::TouchMoved ||
           kind == InputEvent::Kind::TouchEnded || kind == InputEvent::Kind::TouchCancelled;
}

// Null means that no recording is running; resetting it closes the file.
std::unique_ptr<std::FILE, FileCloser> g_record;

struct Replay {
    InputRecording recording;
    // Index of the first event not yet played.
    std::size_t next = 0;
    std::function<void(const InputEvent&)> windowChange;
    bool active = false;
};
Replay g_replay;

// Needs an open file. Flushing after each line keeps what was written so far available if the
// program dies before stopRecording.
void writeLine(const std::string& line) {
    std::fputs(line.c_str(), g_record.get());
    std::fputc('\n', g_record.get());
    std::fflush(g_record.get());
}

std::string eventLine(const InputEvent& e) {
    char text[200];
    // The type must match %llu exactly, and uint64_t may be a different type on some platforms.
    const unsigned long long frame = e.frame;
    const char* name = kindName(e.kind);
    if (isTouch(e.kind)) {
        // Nine significant digits are enough to restore any finite float exactly: 0.1f is written
        // as 0.100000001 and reads back as the same value.
        std::snprintf(text, sizeof text, R"({"frame":%llu,"event":"%s","id":%d,"x":%.9g,"y":%.9g})", frame, name, e.id,
                      double(e.at.x), double(e.at.y));
    } else if (e.kind == InputEvent::Kind::MouseMoved) {
        std::snprintf(text, sizeof text, R"({"frame":%llu,"event":"%s","x":%.9g,"y":%.9g})", frame, name, double(e.at.x),
                      double(e.at.y));
    } else if (e.kind == InputEvent::Kind::Key) {
        std::snprintf(text, sizeof text, R"({"frame":%llu,"event":"key","key":%d,"pressed":%s})", frame, e.key,
                      e.pressed ? "true" : "false");
    } else if (e.kind == InputEvent::Kind::Resize) {
        std::snprintf(text, sizeof text, R"({"frame":%llu,"event":"resize","width":%d,"height":%d})", frame, e.width,
                      e.height);
    } else {
        std::snprintf(text, sizeof text, R"({"frame":%llu,"event":"%s"})", frame, name);
    }
    return text;
}

// Failure only ever clears ok and success leaves it alone, so a caller can chain several reads and
// test once. A fraction or a number outside the int range fails.
int intMember(const rapidjson::Value& v, const char* key, bool& ok) {
    const auto it = v.FindMember(key);
    if (it == v.MemberEnd() || !it->value.IsInt()) {
        ok = false;
        return 0;
    }
    return it->value.GetInt();
}

float floatMember(const rapidjson::Value& v, const char* key, bool& ok) {
    const auto it = v.FindMember(key);
    // IsNumber also accepts integers, which is needed because %.9g writes 12.0 as 12.
    if (it == v.MemberEnd() || !it->value.IsNumber()) {
        ok = false;
        return 0.f;
    }
    return float(it->value.GetDouble());
}

// One event line; false when it is not one (the reason in `why`).
bool parseEvent(const std::string& line, InputEvent& e, bool& isEnd, std::string& why) {
    rapidjson::Document d;
    d.Parse(line.c_str(), line.size());
    if (d.HasParseError() || !d.IsObject()) return (why = "not a JSON object"), false;
    const auto frame = d.FindMember("frame");
    const auto event = d.FindMember("event");
    if (frame == d.MemberEnd() || !frame->value.IsUint64()) return (why = "no frame number"), false;
    if (event == d.MemberEnd() || !event->value.IsString()) return (why = "no event name"), false;
    e.frame = frame->value.GetUint64();
    const std::string name = event->value.GetString();
    isEnd = name == "end";
    // The end line carries only a frame; e.kind keeps its default and must not be used by the
    // caller.
    if (isEnd) return true;
    const auto kind = kindNamed(name);
    if (!kind) return (why = "unknown event \"" + name + "\""), false;
    e.kind = *kind;
    bool ok = true;
    if (isTouch(e.kind)) e.id = intMember(d, "id", ok);
    if (isTouch(e.kind) || e.kind == InputEvent::Kind::MouseMoved) {
        e.at.x = floatMember(d, "x", ok);
        e.at.y = floatMember(d, "y", ok);
    }
    if (e.kind == InputEvent::Kind::Key) {
        e.key = intMember(d, "key", ok);
        const auto pressed = d.FindMember("pressed");
        // The iterator is compared with MemberEnd before it is read. The next line tests ok first
        // for the same reason, since a missing member cannot be dereferenced.
        ok = ok && pressed != d.MemberEnd() && pressed->value.IsBool();
        e.pressed = ok && pressed->value.GetBool();
    }
    if (e.kind == InputEvent::Kind::Resize) {
        e.width = intMember(d, "width", ok);
        e.height = intMember(d, "height", ok);
        // A window size of zero or less is refused here, before it can reach the window callback.
        ok = ok && e.width > 0 && e.height > 0;
    }
    if (!ok) why = "a field of \"" + name + "\" is missing or of the wrong type";
    return ok;
}

// Replayed input enters by the dispatcher's public entry points. Positions are frame pixels
// converted on arrival, so a resize has to be played in its recorded place among the touches.
void dispatch(const InputEvent& e) {
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    switch (e.kind) {
        case InputEvent::Kind::TouchBegan: events->dispatchTouchBegan(e.id, e.at); break;
        case InputEvent::Kind::TouchMoved: events->dispatchTouchMoved(e.id, e.at); break;
        case InputEvent::Kind::TouchEnded: events->dispatchTouchEnded(e.id, e.at); break;
        case InputEvent::Kind::TouchCancelled: events->dispatchTouchCancelled(e.id, e.at); break;
        case InputEvent::Kind::MouseMoved: events->dispatchMouseMoved(e.at); break;
        case InputEvent::Kind::Key: events->dispatchKey(EventKeyboard::KeyCode(e.key), e.pressed); break;
        case InputEvent::Kind::Resize:
        case InputEvent::Kind::Background:
        case InputEvent::Kind::Foreground:
            // Without a callback, window changes are passed over.
            if (g_replay.windowChange) g_replay.windowChange(e);
            break;
    }
}

}  // namespace

bool startRecording(const std::string& path, const std::string& headerJson, std::string& error) {
    // Mode "w" empties an existing file. A recording still open is closed by the reset without an
    // end line, even when the new file cannot be opened.
    g_record.reset(std::fopen(path.c_str(), "w"));
    if (!g_record) {
        error = "cannot write the recording \"" + path + "\"";
        return false;
    }
    // The header must fit on one line, because readRecording takes exactly the first line for it.
    writeLine(headerJson);
    return true;
}

bool isRecording() { return g_record != nullptr; }

void note(InputEvent event) {
    if (!g_record) return;
    // Whatever frame the caller set is overwritten.
    event.frame = Director::getInstance()->getTotalFrames();
    writeLine(eventLine(event));
}

void stopRecording() {
    if (!g_record) return;
    char text[64];
    // The end line keeps quiet frames after the last event: with the last event at 120 and the end
    // at 300, the replay lasts until 300 and not 121.
    std::snprintf(text, sizeof text, R"({"frame":%llu,"event":"end"})",
                  static_cast<unsigned long long>(Director::getInstance()->getTotalFrames()));
    writeLine(text);
    g_record.reset();
}

std::optional<InputRecording> readRecording(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the recording \"" + path + "\"";
        return std::nullopt;
    }
    InputRecording recording;
    std::string line;
    if (!std::getline(in, line)) {
        error = "\"" + path + "\" is empty, not a recording";
        return std::nullopt;
    }
    rapidjson::Document header;
    header.Parse(line.c_str(), line.size());
    if (header.HasParseError() || !header.IsObject()) {
        error = "\"" + path + "\" line 1: the header is not a JSON object";
        return std::nullopt;
    }
    recording.header = line;
    bool ended = false;
    for (int number = 2; !ended && std::getline(in, line); ++number) {
        if (line.empty()) continue;
        InputEvent e;
        std::string why;
        if (!parseEvent(line, e, ended, why)) {
            error = "\"" + path + "\" line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        const uint64_t last = recording.events.empty() ? 0 : recording.events.back().frame;
        // Equal frames are allowed, as several events may share one. The end line is tested too,
        // so endFrame is never below the last event.
        if (e.frame < last) {
            error = "\"" + path + "\" line " + std::to_string(number) + ": frame numbers go backwards";
            return std::nullopt;
        }
        if (ended) recording.endFrame = e.frame;
        else recording.events.push_back(e);
    }
    // Without an end line the replay ends one frame after the last event, so an event at 120 gives
    // 121.
    if (!ended) recording.endFrame = recording.events.empty() ? 0 : recording.events.back().frame + 1;
    return recording;
}

void startReplay(InputRecording recording, std::function<void(const InputEvent&)> windowChange) {
    g_replay = Replay{std::move(recording), 0, std::move(windowChange), true};
}

// Stays true after the last event has been played, until stopReplay.
bool isReplaying() { return g_replay.active; }

void playDue(uint64_t framesRun) {
    if (!g_replay.active) return;
    const std::vector<InputEvent>& events = g_replay.recording.events;
    // An event may start the next one's frame (a resize); the cursor moves first.
    while (g_replay.next < events.size() && events[g_replay.next].frame <= framesRun) {
        // A copy, because a listener may stop the replay and empty the list during dispatch. The
        // loop then ends, as next and the size are both 0.
        const InputEvent e = events[g_replay.next++];
        dispatch(e);
    }
}

uint64_t replayEndFrame() { return g_replay.active ? g_replay.recording.endFrame : 0; }

void stopReplay() { g_replay = Replay{}; }

}  // namespace engine::journal
