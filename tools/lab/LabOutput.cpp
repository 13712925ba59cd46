/*
 * Turns one state of the lab's board into output, either as a JSON object or as plain text with a
 * grid. Both renderers collect through the same helpers, one for the pieces on a cell, one for
 * details their codes leave out and one for effect counts, so the two forms agree. LabJson is a
 * thin chaining layer over a rapidjson writer in which a null key means an array element. The
 * effect counts are differences against totals kept in a static, and taking them moves that
 * baseline. A state should therefore be rendered by one of the two functions, once; a second
 * rendering of the same state would show its effects as zero.
 */
#include "LabOutput.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "game/app/GameApp.h"
#include "game/play/PlayDialog.h"
#include "game/screens/DialogLayer.h"
#include "game/board/BlockerPieces.h"
#include "game/board/GameBoard.h"
#include "game/board/SubBoard.h"
#include "game/catalogue/PieceTypes.h"
#include "game/catalogue/GameGlobals.h"
#include "game/effects/AnimationManager.h"
#include "game/effects/Character.h"
#include "game/effects/Smoke.h"
#include "game/play/GameLayer.h"
#include "game/screens/TutorialLayer.h"

namespace {

// ---- effects and character since the previous state ----------------------

// What the effects and the character did since the state printed before
// (the set-up state counts from the board's creation). Counts belong to the
// shown board's manager and the shown figure: a manager or figure not seen
// before counts from zero.
struct EffectCounts {
    std::array<int, ANIMATION_TYPE_COUNT> played{};  // pool nodes taken, by kind
    std::array<int, Smoke::FAMILY_COUNT> trails{};   // trails started, by family
    // A current size, like characterState below, not a difference since the previous state.
    int pool = 0;                                    // pool nodes of the shown board's manager
    // While this is false the character fields below keep their defaults and neither renderer
    // prints them.
    bool hasCharacter = false;
    int characterKind = CHARACTER_GIRL;
    int characterState = 0;
    int jump = 0, attack = 0, shock = 0;  // states entered
};

// Totals at the previous state, and whose they were.
struct EffectTotals {
    // Kept for comparing identity; the previous pointers are never dereferenced, so the objects
    // they named may be gone by then.
    const AnimationManager* manager = nullptr;
    const Character* character = nullptr;
    std::array<int, ANIMATION_TYPE_COUNT> taken{};
    std::array<int, Smoke::FAMILY_COUNT> trails{};
    // Indexed by the character's state number, so the size has to match the loop bound in
    // effectsSincePreviousState and cover the STATE_ constants read there.
    std::array<int, 7> entered{};
};

// Takes fresh totals, subtracts the remembered ones and then stores the fresh ones as the next
// baseline. With 5 nodes of a kind taken before and 8 now, played is 3. The call changes state, so
// calling it between two printed states takes counts away from the later one.
EffectCounts effectsSincePreviousState(const GameLayer& screen, const GameBoard& board) {
    static EffectTotals previous;
    EffectTotals now;
    EffectCounts out;
    now.manager = board.m_animManager.get();
    // Without a manager the totals and the pool stay zero.
    if (now.manager) {
        for (int k = 0; k < ANIMATION_TYPE_COUNT; ++k) now.taken[k] = now.manager->takenCount(k);
        out.pool = now.manager->poolNodeCount();
    }
    // A new manager starts its own count, so the old totals must not be subtracted: 2 taken by the
    // new one after 5 by the old would otherwise give -3. This also covers the manager
    // disappearing, where the fresh totals are zero.
    if (now.manager != previous.manager) previous.taken.fill(0);
    // Trail counts come from a static function of Smoke and belong to no manager, so they are not
    // reset when the board changes.
    for (int f = 0; f < Smoke::FAMILY_COUNT; ++f) now.trails[f] = Smoke::startedCount(Smoke::Family(f));
    now.character = screen.character.get();
    if (now.character) {
        for (int s = 0; s < 7; ++s) now.entered[s] = now.character->enteredCount(s);
        out.hasCharacter = true;
        out.characterKind = now.character->m_characterType;
        out.characterState = now.character->m_state;
    }
    // Same rule as for the manager: a different figure, or none, is measured from zero.
    if (now.character != previous.character) previous.entered.fill(0);
    for (int k = 0; k < ANIMATION_TYPE_COUNT; ++k) out.played[k] = now.taken[k] - previous.taken[k];
    for (int f = 0; f < Smoke::FAMILY_COUNT; ++f) out.trails[f] = now.trails[f] - previous.trails[f];
    out.jump = now.entered[Character::STATE_JUMPING] - previous.entered[Character::STATE_JUMPING];
    out.attack = now.entered[Character::STATE_ATTACKING] - previous.entered[Character::STATE_ATTACKING];
    out.shock = now.entered[Character::STATE_HURT] - previous.entered[Character::STATE_HURT];
    // Must stay after the subtractions, which still need the old totals.
    previous = now;
    return out;
}

// Indexed by Smoke::Family, so the order has to follow that enum.
const char* const kTrailNames[Smoke::FAMILY_COUNT] = {"colour", "chocolate", "bubble"};
// A kind other than CHARACTER_WITCH gets the first name.
const char* characterName(int kind) { return characName[kind == CHARACTER_WITCH ? 1 : 0]; }

// Kinds that did not play are left out of "played", while the trail families are written even at
// zero. Without a figure the "character" object is absent rather than null.
void writeEffects(LabJson& json, const EffectCounts& e) {
    json.beginObject("effects").beginObject("played");
    // The temporary string supplies a terminated key and lives to the end of the statement, by
    // which time the key has been written.
    for (int k = 0; k < ANIMATION_TYPE_COUNT; ++k)
        if (e.played[k] != 0) json.field(std::string(animationKindName(k)).c_str(), e.played[k]);
    json.endObject().beginObject("trails");
    for (int f = 0; f < Smoke::FAMILY_COUNT; ++f) json.field(kTrailNames[f], e.trails[f]);
    json.endObject().field("pool", e.pool).endObject();
    if (!e.hasCharacter) return;
    json.beginObject("character")
        .field("kind", characterName(e.characterKind))
        .field("state", e.characterState)
        .field("jump", e.jump)
        .field("attack", e.attack)
        .field("shock", e.shock)
        .endObject();
}

// The text twin of writeEffects, with the word "none" when no kind played. The character line
// appears just when there is a figure.
std::string effectsText(const EffectCounts& e) {
    std::string out = "  effects";
    bool any = false;
    for (int k = 0; k < ANIMATION_TYPE_COUNT; ++k) {
        if (e.played[k] == 0) continue;
        out += " " + std::string(animationKindName(k)) + " " + std::to_string(e.played[k]);
        any = true;
    }
    if (!any) out += " none";
    out += "  trails";
    for (int f = 0; f < Smoke::FAMILY_COUNT; ++f) out += std::string(" ") + kTrailNames[f] + " " + std::to_string(e.trails[f]);
    out += "  pool " + std::to_string(e.pool) + "\n";
    if (e.hasCharacter) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "  character %s state %d  jump %d attack %d shock %d\n", characterName(e.characterKind),
                      e.characterState, e.jump, e.attack, e.shock);
        out += buf;
    }
    return out;
}

// Layer names: the kind names in lower case without their prefix.
const char* const kLayerNames[BOARD_LAYER_COUNT] = {"",      "fish",   "milk",  "floor", "",          "candy",    "blocker",
                                                    "cover", "tunnel", "chain", "lock",  "wall_right", "wall_top", "route"};

// Codes of the pieces covering `pos`, by layer (empty where the layer has none).
std::vector<std::pair<int, std::string>> layersAt(const GameBoard& board, int pos) {
    // Filled in ascending kind order, which boardStateText relies on when it reorders the codes.
    // Kind 0 is skipped, as it has no layer name.
    std::vector<std::pair<int, std::string>> out;
    for (int kind = 1; kind < BOARD_LAYER_COUNT; ++kind) {
        // A figure is looked up by the cells it covers, so it can be reported on a cell other than
        // the one it is stored under. The other kinds are looked up at the position itself.
        const CandyBlock* piece = kind == KIND_FISH ? board.figureCovering(pos) : board.getObject(kind, pos);
        if (piece) out.emplace_back(kind, candyInfo(piece->m_type).name);
    }
    return out;
}

// What a cell's codes do not show: a chain's links and group, the keys a
// room still expects, an umbrella's segments, whether milk still flows.
// Where a rail cell's belt leads, an armed pinata.
struct PieceState {
    const CandyChain* chain = nullptr;
    const CandyRoom* room = nullptr;
    const CandyUmbrella* umbrella = nullptr;
    const CandyBlock* milk = nullptr;
    // NO_CELL means that no belt starts on this cell.
    int railTo = board::NO_CELL;
    bool armed = false;
    // Decides whether the JSON cell gets a "piece" object. Settled milk counts here as well, so a
    // milk cell has one even though the text form leaves it out.
    bool any() const { return chain || room || umbrella || milk || railTo != board::NO_CELL || armed; }
};

// Pointers in the result refer to the board's own pieces and are valid just as long as those
// pieces are. A cell without pieces gives the default state, because dynamic_cast of a null
// pointer is null.
PieceState pieceStateAt(const GameBoard& board, int pos) {
    PieceState s;
    s.chain = dynamic_cast<const CandyChain*>(board.getObject(KIND_CHAIN, pos));
    // Rooms and umbrellas both sit in the blocker layer, so one lookup serves both casts and the
    // pinata test.
    const CandyBlock* blocker = board.getObject(KIND_BLOCKER, pos);
    s.room = dynamic_cast<const CandyRoom*>(blocker);
    s.umbrella = dynamic_cast<const CandyUmbrella*>(blocker);
    s.milk = board.getObject(KIND_MILK, pos);
    s.armed = blocker && pt::isPinata(blocker->m_type) && blocker->m_armed;
    // The level may be null. The rail's value encodes its destination, which is unpacked into
    // column and row and rebuilt as a board position.
    if (board.m_level)
        if (auto it = board.m_level->rails.find(pos); it != board.m_level->rails.end())
            s.railTo = board::makePos(railDestinationColumn(it->second), railDestinationRow(it->second));
    return s;
}

// Names the shown segments in index order: with segments 0 and 3 shown, the result holds the
// colours at 0 and 3. An empty result means that none is shown.
std::vector<std::string> shownSegments(const CandyUmbrella& umbrella) {
    std::vector<std::string> out;
    for (int i = 0; i < 5; ++i)
        if (umbrella.segmentShown(i)) out.emplace_back(CandyUmbrella::segmentColours()[i]);
    return out;
}

// Writes the "piece" object unconditionally, so the caller checks any() first to avoid empty ones.
void writePieceState(LabJson& json, const PieceState& s) {
    json.beginObject("piece");
    if (s.chain)
        json.beginObject("chain").field("right", s.chain->linksRight()).field("up", s.chain->linksUp()).field("group", s.chain->m_group).endObject();
    if (s.room) json.beginObject("blocker").field("keys", s.room->m_keysExpected).endObject();
    // Shares the key "blocker" with the room, since both describe the cell's one blocker piece. A
    // reader tells them apart by "keys" against "segments".
    if (s.umbrella) {
        json.beginObject("blocker").beginArray("segments");
        for (const std::string& colour : shownSegments(*s.umbrella)) json.field(nullptr, std::string_view(colour));
        // The segments array has to be closed before "complete" and "fired", which belong to the
        // blocker object around it.
        json.endArray().field("complete", s.umbrella->m_complete).field("fired", s.umbrella->m_fired).endObject();
    }
    if (s.milk) json.beginObject("milk").field("flowing", s.milk->m_moving).endObject();
    // The destination as [column, row]; the starting cell is the one this object is nested in.
    if (s.railTo != board::NO_CELL)
        json.beginArray("rail").field(nullptr, board::posColumn(s.railTo)).field(nullptr, board::posRow(s.railTo)).endArray();
    if (s.armed) json.field("armed", true);
    json.endObject();
}

// The array is written even when the board has no sub-boards. "rect" is [x, y, width, height] in
// whole numbers, and "atFirst" and "turns" are both given whichever way the sub-board moves.
void writeSubBoards(LabJson& json, const GameBoard& board) {
    json.beginArray("subboards");
    for (const engine::Ptr<SubBoard>& sub : board.m_subBoards) {
        const engine::Rect& r = sub->rect;
        json.beginObject()
            .beginArray("rect")
            .field(nullptr, int(r.origin.x))
            .field(nullptr, int(r.origin.y))
            .field(nullptr, int(r.size.width))
            .field(nullptr, int(r.size.height))
            .endArray()
            .field("rotating", sub->rotating)
            .field("atFirst", sub->atFirstPlace)
            .field("turns", sub->turns())
            .field("armed", sub->armed)
            .endObject();
    }
    json.endArray();
}

// The belts as one line (each rail cell and where it leads), one line per sub-board.
std::string movingBoardLines(const GameBoard& board) {
    std::string out;
    auto cell = [](int pos) { return std::to_string(board::posColumn(pos)) + "," + std::to_string(board::posRow(pos)); };
    // With no level or no rails the whole "belts" line is dropped. A belt from column 2, row 3 to
    // column 2, row 4 reads "2,3>2,4".
    if (board.m_level && !board.m_level->rails.empty()) {
        out += "  belts";
        for (const auto& [pos, rail] : board.m_level->rails)
            out += " " + cell(pos) + ">" + cell(board::makePos(railDestinationColumn(rail), railDestinationRow(rail)));
        out += "\n";
    }
    for (const engine::Ptr<SubBoard>& sub : board.m_subBoards) {
        const engine::Rect& r = sub->rect;
        char buf[160];
        // A turning sub-board reports its turns and a sliding one which of its two places it is
        // at. The temporary string behind c_str() lives until snprintf has returned.
        std::snprintf(buf, sizeof buf, "  subboard %s at %d,%d size %dx%d %s%s\n", sub->rotating ? "turning" : "sliding", int(r.origin.x),
                      int(r.origin.y), int(r.size.width), int(r.size.height),
                      sub->rotating ? ("turns " + std::to_string(sub->turns())).c_str() : sub->atFirstPlace ? "at first place" : "at second place",
                      sub->armed ? ", armed" : "");
        out += buf;
    }
    return out;
}

// One line per cell with such state, below the grid (settled milk is left out: it is most of a milk board).
std::string pieceStateLines(const GameBoard& board) {
    // Collects a cell's details in one string and adds a line just when something was collected,
    // for example "  3,4: chain right group 2". Belts are left to movingBoardLines, so a plain
    // rail cell gives no line here.
    std::string out;
    for (int i = 0; i < board::CELL_COUNT; ++i) {
        const int pos = board::posOfIndex(i);
        if (!board.isBoardCell(pos)) continue;
        const PieceState s = pieceStateAt(board, pos);
        std::string line;
        if (s.chain) {
            line += " chain";
            if (s.chain->linksRight()) line += " right";
            if (s.chain->linksUp()) line += " up";
            line += " group " + std::to_string(s.chain->m_group);
        }
        if (s.room) line += " room keys " + std::to_string(s.room->m_keysExpected);
        if (s.umbrella) {
            line += " umbrella segments";
            const std::vector<std::string> segments = shownSegments(*s.umbrella);
            if (segments.empty()) line += " none";
            // The first name follows a space and later ones a comma, giving "segments a,b".
            for (std::size_t k = 0; k < segments.size(); ++k) line += (k ? "," : " ") + segments[k];
            if (s.umbrella->m_complete) line += " complete";
            if (s.umbrella->m_fired) line += " fired";
        }
        if (s.milk && s.milk->m_moving) line += " milk flowing";
        if (s.armed) line += " armed";
        if (!line.empty()) out += "  " + std::to_string(board::posColumn(pos)) + "," + std::to_string(board::posRow(pos)) + ":" + line + "\n";
    }
    return out;
}

// Adds its keys to the object already open in the caller. Music is null when none is set, while
// sounds and bridge become empty arrays.
void writeEvents(LabJson& json, const LabEvents& events) {
    if (events.music) json.field("music", *events.music);
    else json.null("music");
    json.beginArray("sounds");
    for (const std::string& path : events.sounds) json.field(nullptr, std::string_view(path));
    json.endArray().beginArray("bridge");
    for (const BridgeCall& call : events.bridge) {
        json.beginObject().field("call", call.call).beginArray("args");
        // Uses number() because field() would round a fractional argument to two decimals.
        for (double arg : call.args) json.number(nullptr, arg);
        json.endArray().endObject();
    }
    json.endArray();
}

// Shows music as "none" when unset and drops the sounds line when there are none. Bridge calls
// take one line apiece, such as "call(1,0.5)".
std::string eventLines(const LabEvents& events) {
    std::string out = "  music " + events.music.value_or("none") + "\n";
    if (!events.sounds.empty()) {
        out += "  sounds";
        for (const std::string& path : events.sounds) out += " " + path;
        out += "\n";
    }
    for (const BridgeCall& call : events.bridge) {
        out += "  bridge " + call.call + "(";
        for (std::size_t i = 0; i < call.args.size(); ++i) {
            char number[32];
            // %g keeps six significant digits, so 1234567 prints as 1.23457e+06; the JSON form
            // keeps the whole number.
            std::snprintf(number, sizeof number, "%g", call.args[i]);
            out += (i ? "," : "") + std::string(number);
        }
        out += ")\n";
    }
    return out;
}

}  // namespace

// Array elements have no key, and rapidjson expects Key() just inside an object, so a null pointer
// writes nothing. Inside an object a key must be passed.
void LabJson::key(const char* key) {
    if (key) m_writer.Key(key);
}

LabJson& LabJson::field(const char* key, int value) {
    // The parameter hides the method of the same name, hence the explicit this.
    this->key(key);
    m_writer.Int(value);
    return *this;
}

LabJson& LabJson::field(const char* key, double value) {
    this->key(key);
    // Rounds to two decimals: 3.14159 becomes 314.159, then 314, then 3.14. JSON has no NaN or
    // infinity, so those are written as 0.
    m_writer.Double(std::isfinite(value) ? std::round(value * 100.0) / 100.0 : 0.0);
    return *this;
}

LabJson& LabJson::field(const char* key, bool value) {
    this->key(key);
    m_writer.Bool(value);
    return *this;
}

LabJson& LabJson::field(const char* key, std::string_view value) {
    this->key(key);
    // The length is passed along because a string_view need not end in a null character.
    m_writer.String(value.data(), rapidjson::SizeType(value.size()));
    return *this;
}

// Writes whole values without a fraction and leaves others unrounded: 5.0 becomes 5 and 2.5 stays
// 2.5.
LabJson& LabJson::number(const char* key, double value) {
    this->key(key);
    // The bound is 2 to the power 31, which keeps the cast to int within range; larger whole
    // values are written as doubles.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 2147483648.0) {
        m_writer.Int(static_cast<int>(value));
    } else {
        m_writer.Double(value);
    }
    return *this;
}

LabJson& LabJson::null(const char* key) {
    this->key(key);
    m_writer.Null();
    return *this;
}

// Opens a nested object that the caller must close with endObject(). The nesting is not tracked by
// type, so the order of the closing calls in a chain is what keeps the output well formed.
LabJson& LabJson::beginObject(const char* key) {
    this->key(key);
    m_writer.StartObject();
    return *this;
}

LabJson& LabJson::endObject() {
    m_writer.EndObject();
    return *this;
}

// Elements added until the matching endArray() take a null key.
LabJson& LabJson::beginArray(const char* key) {
    this->key(key);
    m_writer.StartArray();
    return *this;
}

LabJson& LabJson::endArray() {
    m_writer.EndArray();
    return *this;
}

// The names are in tool number order. A number outside the range gives "none", which is also what
// the "armed" field shows when g_curToolType names no tool.
const char* labToolName(int tool) {
    static const char* const names[TOOL_COUNT] = {"bomb", "crane", "hammer", "shuffle"};
    return tool >= 0 && tool < TOOL_COUNT ? names[tool] : "none";
}

namespace {

// The overlay as the player sees it: the step shown (0 before the first),
// the clear cells a touch reaches and the half-lit ones, each [column, row].
void writeTutorial(LabJson& json, const TutorialLayer* tutorial) {
    // Without a tutorial layer the object is still written, with visible false, step 0 and two
    // empty arrays.
    const bool visible = tutorial && tutorial->isVisible();
    json.beginObject("tutorial").field("visible", visible).field("step", tutorial ? tutorial->currentStep() : 0);
    const TUTORIAL_DATA* step = tutorial ? tutorial->shownStep() : nullptr;
    // Turns two digit characters into a cell: "34" becomes [3, 4]. One character per coordinate
    // limits it to 0 through 9.
    const auto cell = [&json](const char* p) {
        json.beginArray(nullptr).field(nullptr, p[0] - '0').field(nullptr, p[1] - '0').endArray();
    };
    json.beginArray("clear");
    // The swap string holds two cells back to back, so "3444" gives [3, 4] and [4, 4]. It needs at
    // least four digits.
    if (step) {
        cell(step->swap);
        cell(step->swap + 2);
    }
    json.endArray().beginArray("half");
    // Walks the string two characters at a time and stops at its end. Testing p[0] first means
    // p[1] is not read past the terminator, and an odd last character is ignored.
    if (step)
        for (const char* p = step->highlight; p[0] && p[1]; p += 2) cell(p);
    json.endArray().endObject();
}

}  // namespace

namespace {

// The level is over once the complete or the failed dialog is open; the
// out-of-moves dialog only offers more moves.
bool endDialogShown(const GameLayer& screen) {
    // Looks for the open dialogs by tag and does not ask screen.ended(), which is a separate
    // condition that boardStateJson uses for "failCause".
    return screen.getChildByTag(COMPLETE_DIALOG_TAG) || screen.getChildByTag(LOSE_LIFE_TAG);
}

}  // namespace

// Swap, tool, events and press describe what led to this state. A null pointer leaves out the
// matching keys.
std::string boardStateJson(const GameLayer& screen, const GameBoard& board, int boardNumber, const LabSwap* swap,
                           const LabToolUse* tool, const LabEvents* events, const LabPress* press) {
    LabJson json;
    json.beginObject()
        .field("level", board.levelNumber())
        .field("board", boardNumber)
        .field("score", g_nScore)
        .field("moves", screen.moves())
        .field("state", screen.state())
        .field("ended", endDialogShown(screen))
        .field("won", screen.endedWon())
        .field("continueOffered", screen.getChildByTag(CONTINUE_DIALOG_TAG) != nullptr);
    json.beginArray("dialogs");
    // The cast is needed because openDialogsOn takes a non-const pointer; here it is used just to
    // read the dialogs' tags.
    for (DialogLayer* dialog : openDialogsOn(const_cast<GameLayer*>(&screen))) json.field(nullptr, dialog->getTag());
    json.endArray().field("sequenceDay", g_App ? g_App->getSequenceDay() : 0);
    // Why a lost level ended: "moves" (the budget ran out) or "no_move" (no
    // shuffle could give the board a move, so more moves would not help).
    if (screen.ended() && !screen.endedWon()) json.field("failCause", screen.failCause == FAIL_NO_MOVE_ON_BOARD ? "no_move" : "moves");
    json.field("stars", screen.stars())
        .field("bonus", screen.bonusPlayed())
        .field("coins", g_nCoin);
    json.beginObject("owned");
    // Tools and boosters share one flat object, so a booster's name must differ from the tool
    // names.
    for (int t = 0; t < TOOL_COUNT; ++t) json.field(labToolName(t), g_ToolInfos[t].count);
    for (const BoosterInfo& booster : g_BoosterInfos) json.field(booster.name, booster.count);
    json.endObject().field("armed", labToolName(g_curToolType));
    writeTutorial(json, board.tutorial());
    json.beginArray("targets");
    for (const GameLayer::TargetState& target : screen.targets())
        json.beginObject()
            .field("type", candyInfo(target.type).name)
            .field("required", target.required)
            .field("collected", target.collected)
            .endObject();
    json.endArray();
    if (swap) {
        json.beginObject("swap")
            .field("col", swap->column)
            .field("row", swap->row)
            .field("dir", swap->direction)
            .field("result", swap->result);
        if (swap->skipped) json.field("skipped", true);
        json.endObject();
    }
    // Arming a tool is written as a plain "arm" name with its flags beside it in the state object,
    // while using one on a cell gets a "tool" object of its own.
    if (tool && tool->arm) {
        json.field("arm", labToolName(tool->tool));
        if (tool->shop) json.field("shop", true);
        if (tool->skipped) json.field("skipped", true);
    } else if (tool) {
        json.beginObject("tool").field("name", labToolName(tool->tool)).field("col", tool->column).field("row", tool->row);
        // Skipped wins over shop, and a result appears just when neither is set, so a reader never
        // finds a result for a tool that was not used.
        if (tool->skipped) json.field("skipped", true);
        else if (tool->shop) json.field("shop", true);
        else json.field("result", tool->result);
        json.endObject();
    }
    if (press) {
        json.beginObject("press").field("name", std::string_view(press->name)).field("pressed", press->pressed);
        if (press->skipped) json.field("skipped", true);
        // A negative value means the press did not leave for another screen, and the key is
        // omitted.
        if (press->leftFor >= 0) json.field("leftFor", press->leftFor);
        json.endObject();
    }
    // Moves the effects baseline, so it must run once per state.
    writeEffects(json, effectsSincePreviousState(screen, board));
    if (events) writeEvents(json, *events);
    json.beginArray("cells");
    for (int i = 0; i < board::CELL_COUNT; ++i) {
        const int pos = board::posOfIndex(i);
        // Holes get no entry at all; a board cell without pieces is written with an empty "layers"
        // object.
        if (!board.isBoardCell(pos)) continue;
        json.beginObject().field("col", board::posColumn(pos)).field("row", board::posRow(pos)).beginObject("layers");
        for (const auto& [kind, code] : layersAt(board, pos)) json.field(kLayerNames[kind], code);
        json.endObject();
        if (const PieceState state = pieceStateAt(board, pos); state.any()) writePieceState(json, state);
        json.endObject();
    }
    json.endArray();
    writeSubBoards(json, board);
    // Closes the root object, without which the text would be incomplete JSON.
    json.endObject();
    return json.text();
}

// Follows the JSON form's use of null pointers for swap, tool, events and press. It also takes the
// effect counts, so it moves the same baseline.
std::string boardStateText(const GameLayer& screen, const GameBoard& board, int boardNumber, const LabSwap* swap,
                           const LabToolUse* tool, const LabEvents* events, const LabPress* press) {
    char buf[256];
    std::string out;
    // The ending is chosen in order: an offered continue comes first, then nothing while no end
    // dialog is open, then won, and last the two kinds of failure.
    std::snprintf(buf, sizeof buf, "level %d board %d  score %d  moves %d  stars %d  state %d%s%s\n", board.levelNumber(),
                  boardNumber, g_nScore, screen.moves(), screen.stars(), int(screen.state()),
                  screen.bonusPlayed() ? "  bonus played" : "",
                  screen.getChildByTag(CONTINUE_DIALOG_TAG)   ? "  out of moves: continue offered"
                  : !endDialogShown(screen)                   ? ""
                  : screen.endedWon()                         ? "  ended: won"
                  : screen.failCause == FAIL_NO_MOVE_ON_BOARD ? "  ended: failed, no move on the board"
                                                              : "  ended: failed");
    out += buf;
    for (const GameLayer::TargetState& target : screen.targets()) {
        std::snprintf(buf, sizeof buf, "  target %s %d/%d\n", candyInfo(target.type).name, target.collected, target.required);
        out += buf;
    }
    std::snprintf(buf, sizeof buf, "  coins %d\n  owned", g_nCoin);
    out += buf;
    for (int t = 0; t < TOOL_COUNT; ++t) out += std::string(" ") + labToolName(t) + " " + std::to_string(g_ToolInfos[t].count);
    for (const BoosterInfo& booster : g_BoosterInfos) out += std::string(" ") + booster.name + " " + std::to_string(booster.count);
    out += std::string("\n  armed ") + labToolName(g_curToolType) + "\n";
    out += effectsText(effectsSincePreviousState(screen, board));
    if (press) {
        // Skipped is tested before pressed, so a press that was never tried is not reported as a
        // missing button.
        std::snprintf(buf, sizeof buf, "press %s: %s%s\n", press->name.c_str(),
                      press->skipped ? "skipped (the level was left)" : press->pressed ? "pressed" : "no such button on the top dialog",
                      press->leftFor >= 0 ? (", left for " + std::to_string(press->leftFor)).c_str() : "");
        out += buf;
    }
    if (swap) {
        if (swap->skipped)
            std::snprintf(buf, sizeof buf, "swap %d,%d,%d skipped (level ended)\n", swap->column, swap->row, swap->direction);
        else
            std::snprintf(buf, sizeof buf, "swap %d,%d,%d -> %d\n", swap->column, swap->row, swap->direction, swap->result);
        out += buf;
    }
    if (tool) {
        const char* name = labToolName(tool->tool);
        // The order of the tests matters: skipped before shop, and within each the arm form before
        // the form with a cell. The result is printed in the last branch alone.
        if (tool->skipped && tool->arm) std::snprintf(buf, sizeof buf, "arm %s skipped (level ended)\n", name);
        else if (tool->skipped) std::snprintf(buf, sizeof buf, "tool %s %d,%d skipped (level ended)\n", name, tool->column, tool->row);
        else if (tool->shop && tool->arm) std::snprintf(buf, sizeof buf, "arm %s: none owned, the tool shop opened\n", name);
        else if (tool->shop) std::snprintf(buf, sizeof buf, "tool %s %d,%d: none owned, the tool shop opened\n", name, tool->column, tool->row);
        else if (tool->arm) std::snprintf(buf, sizeof buf, "arm %s\n", name);
        else std::snprintf(buf, sizeof buf, "tool %s %d,%d -> %d\n", name, tool->column, tool->row, tool->result);
        out += buf;
    }
    if (events) out += eventLines(*events);
    // One field per cell: its layers' codes joined by "/", candy layer first; "##" a hole, ".." an empty cell.
    std::vector<std::string> fields(board::CELL_COUNT);
    // Starts at 2, the length of "##" and "..", and grows to the longest field so that the columns
    // line up.
    std::size_t width = 2;
    for (int i = 0; i < board::CELL_COUNT; ++i) {
        const int pos = board::posOfIndex(i);
        if (!board.isBoardCell(pos)) {
            fields[i] = "##";
            continue;
        }
        auto layers = layersAt(board, pos);
        // Brings candy and blocker codes to the front and keeps the rest in layer order: fish,
        // floor, candy, chain becomes candy, fish, floor, chain. A plain partition could shuffle
        // the others.
        std::stable_partition(layers.begin(), layers.end(), [](const auto& l) { return l.first == KIND_CANDY || l.first == KIND_BLOCKER; });
        std::string field;
        for (const auto& [kind, code] : layers) field += (field.empty() ? "" : "/") + code;
        fields[i] = field.empty() ? ".." : field;
        width = std::max(width, fields[i].size());
    }
    // Goes from the highest row down, so row 0 is printed at the bottom.
    for (int row = board::GRID_SIZE - 1; row >= 0; --row) {
        std::snprintf(buf, sizeof buf, "%d |", row);
        out += buf;
        for (int column = 0; column < board::GRID_SIZE; ++column) {
            // The fields were stored by posOfIndex order and are fetched through cellIndex, so the
            // two mappings have to be inverses.
            const std::string& f = fields[board::cellIndex(board::makePos(column, row))];
            out += " " + f + std::string(width - f.size(), ' ');
        }
        out += "\n";
    }
    // Three spaces match the "%d |" in front of a one-digit row, putting the column numbers under
    // their fields.
    out += "   ";
    for (int column = 0; column < board::GRID_SIZE; ++column) {
        // The * takes the width as an int argument, hence the cast from size_t; the minus sign
        // aligns the number left, like the fields above.
        std::snprintf(buf, sizeof buf, " %-*d", int(width), column);
        out += buf;
    }
    out += "\n";
    out += pieceStateLines(board);
    out += movingBoardLines(board);
    return out;
}
