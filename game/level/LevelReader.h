#pragma once
// Internal to the level loader: the text readers that fill one GameData
// record, each reporting a malformed value with one log line that names the
// level, the board and the key, then keeping that value's default.

#include <string>
#include <string_view>

#include "game/level/LevelsData.h"

namespace level_detail {

// A whole decimal integer (surrounding blanks allowed, nothing else); false
// when the text is empty, not a number or out of the int range.
bool parseInt(std::string_view text, int& value);

// One decimal digit; false for any other character.
bool parseDigit(char c, int& value);

class LevelReader {
public:
    // `context` names the level and board in every log line ("level 5 board 1").
    LevelReader(GameData& data, std::string context);

    void readTargets(std::string_view collectData);
    void readWeights(std::string_view dropBlockProb);
    void readCells(std::string_view boardData);
    void joinSquares();
    void readRoad(std::string_view road, bool lastOfSeveralBoards);
    void countFirstTargetOnBoard();
    void removeFloorUnderGingerbread();
    void readDropRules(std::string_view drop);

    // One piece token (no flags, no random candy): false when it is a
    // malformed fish or route token, which then places nothing.
    bool readBlockToken(std::string_view token, BlockData& piece);

    void fault(const char* key, const char* format, ...) __attribute__((format(printf, 3, 4)));

private:
    void readCell(int index, std::string_view entry);
    void placePiece(int pos, const BlockData& piece);
    void placeChain(int pos, const BlockData& piece);
    void dropRoutesWithoutFarEnd();
    // Drops (one log line each) rails leading off the board, to a cell that is
    // no rail, or to a cell another rail already leads to: a piece carried
    // there would stand in no cell or two pieces in one.
    void dropBadRails();
    // The ":" list of one drop rule: kept items go into `rule`, back to front.
    void readDropItems(std::string_view list, DropRule& rule);
    bool readRoadCell(std::string_view part, const char* which, int& column, int& row);
    int roadSide(int column, int row) const;
    bool isCell(int column, int row) const;

    GameData& m_data;
    std::string m_context;
};

}  // namespace level_detail
