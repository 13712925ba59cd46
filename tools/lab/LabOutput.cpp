#include "LabOutput.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/board/GameBoard.h"
#include "game/board/PieceTypes.h"
#include "game/catalogue/GameGlobals.h"
#include "game/play/GameLayer.h"

namespace {

// Layer names: the kind names in lower case without their prefix.
const char* const kLayerNames[BOARD_LAYER_COUNT] = {"",      "fish",   "milk",  "floor", "",          "candy",    "blocker",
                                                    "cover", "tunnel", "chain", "lock",  "wall_right", "wall_top", "route"};

// Codes of the pieces covering `pos`, by layer (empty where the layer has none).
std::vector<std::pair<int, std::string>> layersAt(const GameBoard& board, int pos) {
    std::vector<std::pair<int, std::string>> out;
    for (int kind = 1; kind < BOARD_LAYER_COUNT; ++kind) {
        const CandyBlock* piece = nullptr;
        if (kind == KIND_FISH) {
            for (int s = 0; s < board::CELL_COUNT && !piece; ++s) {
                const CandyBlock* fish = board.m_objects[KIND_FISH].getBySerial(s);
                if (!fish) continue;
                const int c = board::posColumn(pos), r = board::posRow(pos);
                const int fc = board::posColumn(fish->m_pos), fr = board::posRow(fish->m_pos);
                if (c >= fc && c < fc + fish->m_width && r <= fr && r > fr - fish->m_height) piece = fish;
            }
        } else {
            piece = board.getObject(kind, pos);
        }
        if (piece) out.emplace_back(kind, candyInfo(piece->m_type).name);
    }
    return out;
}

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\"";
}

}  // namespace

std::string boardStateJson(const GameLayer& screen, const GameBoard& board, int boardNumber, const LabSwap* swap) {
    char buf[256];
    std::string out;
    std::snprintf(buf, sizeof buf,
                  "{\"level\":%d,\"board\":%d,\"score\":%d,\"moves\":%d,\"state\":%d,\"ended\":%s,\"won\":%s,\"stars\":%d,"
                  "\"bonus\":%s,",
                  board.m_level->level, boardNumber, g_nScore, screen.movesLeft, screen.playState,
                  screen.endDialogOpen ? "true" : "false", screen.endDialogOpen && screen.levelWon ? "true" : "false",
                  screen.starsEarned, screen.bonusRunning ? "true" : "false");
    out += buf;
    out += "\"targets\":[";
    for (int t = 0; t < screen.targetCount; ++t) {
        std::snprintf(buf, sizeof buf, "%s{\"type\":%s,\"required\":%d,\"collected\":%d}", t ? "," : "",
                      jsonString(candyInfo(screen.targetTypes[t]).name).c_str(), screen.targetRequired[t],
                      screen.targetCollected[t]);
        out += buf;
    }
    out += "],";
    if (swap) {
        std::snprintf(buf, sizeof buf, "\"swap\":{\"col\":%d,\"row\":%d,\"dir\":%d,\"result\":%d%s},", swap->column, swap->row,
                      swap->direction, swap->result, swap->skipped ? ",\"skipped\":true" : "");
        out += buf;
    }
    out += "\"cells\":[";
    bool first = true;
    for (int i = 0; i < board::CELL_COUNT; ++i) {
        const int pos = board::posOfIndex(i);
        if (!board.isBoardCell(pos)) continue;
        std::snprintf(buf, sizeof buf, "%s{\"col\":%d,\"row\":%d,\"layers\":{", first ? "" : ",", i % 9, i / 9);
        out += buf;
        first = false;
        bool firstLayer = true;
        for (const auto& [kind, code] : layersAt(board, pos)) {
            out += (firstLayer ? "" : ",") + jsonString(kLayerNames[kind]) + ":" + jsonString(code);
            firstLayer = false;
        }
        out += "}}";
    }
    out += "]}";
    return out;
}

std::string boardStateText(const GameLayer& screen, const GameBoard& board, int boardNumber, const LabSwap* swap) {
    char buf[256];
    std::string out;
    std::snprintf(buf, sizeof buf, "level %d board %d  score %d  moves %d  stars %d  state %d%s%s\n", board.m_level->level,
                  boardNumber, g_nScore, screen.movesLeft, screen.starsEarned, screen.playState,
                  screen.bonusRunning ? "  bonus played" : "",
                  screen.endDialogOpen ? (screen.levelWon ? "  ended: won" : "  ended: failed") : "");
    out += buf;
    for (int t = 0; t < screen.targetCount; ++t) {
        std::snprintf(buf, sizeof buf, "  target %s %d/%d\n", candyInfo(screen.targetTypes[t]).name, screen.targetCollected[t],
                      screen.targetRequired[t]);
        out += buf;
    }
    if (swap) {
        if (swap->skipped)
            std::snprintf(buf, sizeof buf, "swap %d,%d,%d skipped (level ended)\n", swap->column, swap->row, swap->direction);
        else
            std::snprintf(buf, sizeof buf, "swap %d,%d,%d -> %d\n", swap->column, swap->row, swap->direction, swap->result);
        out += buf;
    }
    // One field per cell: its layers' codes joined by "/", candy layer first; "##" a hole, ".." an empty cell.
    std::vector<std::string> fields(board::CELL_COUNT);
    std::size_t width = 2;
    for (int i = 0; i < board::CELL_COUNT; ++i) {
        const int pos = board::posOfIndex(i);
        if (!board.isBoardCell(pos)) {
            fields[i] = "##";
            continue;
        }
        auto layers = layersAt(board, pos);
        std::stable_partition(layers.begin(), layers.end(), [](const auto& l) { return l.first == KIND_CANDY || l.first == KIND_BLOCKER; });
        std::string field;
        for (const auto& [kind, code] : layers) field += (field.empty() ? "" : "/") + code;
        fields[i] = field.empty() ? ".." : field;
        width = std::max(width, fields[i].size());
    }
    for (int row = 8; row >= 0; --row) {
        std::snprintf(buf, sizeof buf, "%d |", row);
        out += buf;
        for (int column = 0; column < 9; ++column) {
            const std::string& f = fields[row * 9 + column];
            out += " " + f + std::string(width - f.size(), ' ');
        }
        out += "\n";
    }
    out += "   ";
    for (int column = 0; column < 9; ++column) {
        std::snprintf(buf, sizeof buf, " %-*d", int(width), column);
        out += buf;
    }
    out += "\n";
    return out;
}
