#pragma once
// Board state as the lab prints it: one JSON object per line, or a grid a
// person can read (row 8 at the top).

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/app/RecordingBridgeHost.h"

class GameBoard;
class GameLayer;

struct LabSwap {
    int column = 0;
    int row = 0;
    int direction = 0;
    int result = -2;   // canSwapCandy code; -2 = the touch never reached it
    bool skipped = false;  // given after the level had ended
};

// A tool step: --arm NAME clicks the tool's HUD button; --tool NAME C,R
// arms it that way unless it is armed, then taps the centre of cell (C, R).
struct LabToolUse {
    int tool = 0;      // TOOL_TYPE
    bool arm = false;  // --arm, else --tool
    int column = 0;
    int row = 0;
    int result = -2;       // processTool's code for the tap; -2 = the board refused the touch
    bool shop = false;     // none owned: the tool shop opened (the lab closed it), no tap
    bool skipped = false;  // given after the level had ended
};

// A press step: --press NAME presses that button of the topmost dialog.
struct LabPress {
    std::string name;
    bool pressed = false;  // a shown, enabled button of that name took the press
    bool skipped = false;  // given after a dialog had left the level
    int leftFor = -1;      // the LAYER_ID a dialog left the level for, -1 while it stays
};

// What the run made heard and asked of the host side since the previous
// state (the first state: since the level opened).
struct LabEvents {
    std::optional<std::string> music;  // the track playing now ("music/bg_mode_penguin.ogg"), none: null
    std::vector<std::string> sounds;   // effect files started, in order
    std::vector<BridgeCall> bridge;    // calls to the host side, in order
};

// The lab's names of the tools (TOOL_TYPE order), "none" for TOOL_NONE.
const char* labToolName(int tool);

// `swap` and `tool` null for the state after set-up; at most one is given.
// Without `events` the music, sounds and bridge keys are left out.
std::string boardStateJson(const GameLayer& screen, const GameBoard& board, int boardNumber, const LabSwap* swap,
                           const LabToolUse* tool = nullptr, const LabEvents* events = nullptr,
                           const LabPress* press = nullptr);
std::string boardStateText(const GameLayer& screen, const GameBoard& board, int boardNumber, const LabSwap* swap,
                           const LabToolUse* tool = nullptr, const LabEvents* events = nullptr,
                           const LabPress* press = nullptr);

// One JSON value written through RapidJSON's writer, members in the order of
// the calls: a key is one field() line. Strings are escaped as JSON wants
// (quotes, backslashes and control characters); numbers are whole numbers,
// except places and sizes (double), rounded to two decimals.
// Objects and arrays opened must be closed before text() is read.
class LabJson {
public:
    LabJson& field(const char* key, int value);
    LabJson& field(const char* key, double value);
    LabJson& field(const char* key, bool value);
    LabJson& field(const char* key, std::string_view value);
    LabJson& field(const char* key, const char* value) { return field(key, std::string_view(value)); }
    // A whole number as an integer, any other as a decimal (0.5).
    LabJson& number(const char* key, double value);
    LabJson& null(const char* key);
    // A nested object or array; key null for an array element or the top value.
    LabJson& beginObject(const char* key = nullptr);
    LabJson& endObject();
    LabJson& beginArray(const char* key);
    LabJson& endArray();
    // The text so far (the whole value once every object and array is closed).
    std::string text() const { return {m_buffer.GetString(), m_buffer.GetSize()}; }

private:
    void key(const char* key);

    rapidjson::StringBuffer m_buffer;
    rapidjson::Writer<rapidjson::StringBuffer> m_writer{m_buffer};
};
