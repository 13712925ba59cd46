#pragma once
// Board state as the lab prints it: one JSON object per line, or a grid a
// person can read (row 8 at the top).

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <string_view>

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

// The lab's names of the tools (TOOL_TYPE order), "none" for TOOL_NONE.
const char* labToolName(int tool);

// `swap` and `tool` null for the state after set-up; at most one is given.
std::string boardStateJson(const GameLayer& screen, const GameBoard& board, int boardNumber, const LabSwap* swap,
                           const LabToolUse* tool = nullptr);
std::string boardStateText(const GameLayer& screen, const GameBoard& board, int boardNumber, const LabSwap* swap,
                           const LabToolUse* tool = nullptr);

// One JSON value written through RapidJSON's writer, members in the order of
// the calls: a key is one field() line. Strings are escaped as JSON wants
// (quotes, backslashes and control characters); numbers are whole numbers.
// Objects and arrays opened must be closed before text() is read.
class LabJson {
public:
    LabJson& field(const char* key, int value);
    LabJson& field(const char* key, bool value);
    LabJson& field(const char* key, std::string_view value);
    LabJson& field(const char* key, const char* value) { return field(key, std::string_view(value)); }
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
