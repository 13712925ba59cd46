// Reading the curriculum file: a JSON object with "seed", "shapes" and
// "levels". Unknown keys are errors, so a misspelt key never silently does
// nothing.

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "Levelgen.h"

namespace levelgen {

namespace {

using Value = rapidjson::Value;

// Stops at the first key outside the allowed set and names it after the where prefix, as in "level
// 12: unknown key 'colors'". The value must already be known to be an object, since rapidjson
// asserts when members are iterated on anything else, so callers test IsObject first. Only key
// names are judged here; presence and types stay with the caller.
bool checkKeys(const Value& object, const std::set<std::string>& allowed, const std::string& where, std::string& error) {
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
        const std::string key = it->name.GetString();
        if (!allowed.count(key)) {
            error = where + ": unknown key '" + key + "'";
            return false;
        }
    }
    return true;
}

// The exact spellings matter beyond this file: aimOf and windowOf in Tuning.cpp fall through to
// the comfortable numbers for a name they don't know, so a new band has to be added there too.
bool isBand(const std::string& s) { return s == "comfortable" || s == "medium" || s == "hard" || s == "very_hard"; }

bool readCourse(const Value& v, Course& course, std::string& error) {
    // The two ways to fail are told apart by the error text: checkKeys fills it in, while a
    // non-object short-circuits before checkKeys and leaves it empty. This relies on the caller
    // passing in an empty error.
    if (!v.IsObject() || !checkKeys(v, {"first", "last", "pattern", "families"}, "course", error)) {
        if (error.empty()) error = "course must be an object";
        return false;
    }
    // Each HasMember and IsInt test comes before the matching read because rapidjson asserts on a
    // missing member or a wrong type. Equal numbers are allowed, so first 5 and last 5 is a course
    // of one level. The comma expression in the return assigns the message, then yields false.
    if (!v.HasMember("first") || !v["first"].IsInt() || !v.HasMember("last") || !v["last"].IsInt() || v["first"].GetInt() < 1 ||
        v["last"].GetInt() < v["first"].GetInt())
        return error = "course: first and last must be level numbers, first <= last", false;
    course.first = v["first"].GetInt();
    course.last = v["last"].GetInt();
    // The empty string needs its own test because find_first_not_of finds nothing wrong in it.
    // "ccmh" passes, while "cxm" is refused for its second letter.
    if (!v.HasMember("pattern") || !v["pattern"].IsString() || std::string(v["pattern"].GetString()).empty() ||
        std::string(v["pattern"].GetString()).find_first_not_of("cmhv") != std::string::npos)
        return error = "course: pattern must be letters c, m, h and v", false;
    course.pattern = v["pattern"].GetString();
    if (!v.HasMember("families") || !v["families"].IsArray()) return error = "course: families must be an array", false;
    // Families are appended in file order, and that order carries meaning: it is the order in
    // which they are taught.
    for (const Value& f : v["families"].GetArray()) {
        if (!f.IsObject() || !checkKeys(f, {"family", "teach", "lesson"}, "course family", error)) return false;
        if (!f.HasMember("family") || !f["family"].IsString() || !f.HasMember("teach") || !f["teach"].IsInt())
            return error = "course: each family needs a name (family) and a level (teach)", false;
        CourseFamily family{f["family"].GetString(), f["teach"].GetInt(), ""};
        if (f.HasMember("lesson") && f["lesson"].IsString()) family.lesson = f["lesson"].GetString();
        course.families.push_back(family);
    }
    return true;
}

// Appends to out without clearing it, so callers pass a vector that is still empty. If a later
// element is not a string, the ones before it remain in out, and the caller has to give up on the
// whole result. An empty array is accepted.
bool readStrings(const Value& v, std::vector<std::string>& out, const std::string& where, std::string& error) {
    if (!v.IsArray()) {
        error = where + " must be an array of strings";
        return false;
    }
    for (const Value& s : v.GetArray()) {
        if (!s.IsString()) {
            error = where + " must be an array of strings";
            return false;
        }
        out.emplace_back(s.GetString());
    }
    return true;
}

// Keys that are absent leave the defaults of BoardPlan in place, so an empty object is a valid
// full board fed from the top. It serves both the entries of "boards" and the single board that
// readLevel gathers from a level's own keys; where tells the two apart in messages.
bool readBoard(const Value& v, BoardPlan& board, const std::string& where, std::string& error) {
    if (!v.IsObject()) {
        error = where + " must be an object";
        return false;
    }
    // These twelve names appear again in readLevel, in its allowed keys and in the test that
    // copies board keys. A new board key must go into all three, or it is refused in one form of
    // level or accepted and then dropped.
    if (!checkKeys(v, {"shape", "place", "plant", "fixed", "exits", "fall", "generators", "drop", "weights", "road", "moving", "rotation"}, where,
                   error))
        return false;
    if (v.HasMember("shape")) {
        if (!v["shape"].IsString()) return error = where + ": shape must be a string", false;
        board.shape = v["shape"].GetString();
    }
    if (v.HasMember("place")) {
        const Value& list = v["place"];
        if (!list.IsArray()) return error = where + ": place must be an array", false;
        for (const Value& p : list.GetArray()) {
            if (!p.IsObject() || !p.HasMember("piece") || !p.HasMember("at") || !p["piece"].IsString() || !p["at"].IsString())
                return error = where + ": each place needs string keys piece and at", false;
            board.place.push_back({p["piece"].GetString(), p["at"].GetString()});
        }
    }
    if (v.HasMember("plant") && !readStrings(v["plant"], board.plant, where + ": plant", error)) return false;
    // The flag name picks the field: "fixed" sets fixedPattern and whatever else is in the list
    // sets exits, so a third flag would need its own case.
    for (const char* flag : {"fixed", "exits"}) {
        if (!v.HasMember(flag)) continue;
        if (!v[flag].IsBool()) return error = where + ": " + flag + " must be true or false", false;
        (std::string(flag) == "fixed" ? board.fixedPattern : board.exits) = v[flag].GetBool();
    }
    // Pairs each key with the field it fills, which lets one loop do the type check for all of
    // them. The contents are stored as written; nothing here parses them.
    const std::pair<const char*, std::string*> texts[] = {{"fall", &board.fall},     {"generators", &board.generators}, {"drop", &board.drop},
                                                          {"weights", &board.weights}, {"road", &board.road},             {"moving", &board.moving},
                                                          {"rotation", &board.rotation}};
    for (const auto& [text, field] : texts) {
        if (!v.HasMember(text)) continue;
        if (!v[text].IsString()) return error = where + ": " + text + " must be a string", false;
        *field = v[text].GetString();
    }
    return true;
}

bool readLevel(const Value& v, LevelPlan& level, std::string& error) {
    if (!v.IsObject() || !v.HasMember("gid") || !v["gid"].IsInt()) {
        error = "each level needs an integer gid";
        return false;
    }
    // Read ahead of everything else so that each later message can name the level.
    level.gid = v["gid"].GetInt();
    const std::string where = "level " + std::to_string(level.gid);
    if (!checkKeys(v, {"gid", "lesson", "mode", "moves", "colours", "targets", "stars", "boards", "shape", "place", "plant", "fixed",
                       "exits", "fall", "generators", "drop", "weights", "road", "moving", "rotation", "band", "families"},
                   where, error))
        return false;
    if (v.HasMember("lesson") && v["lesson"].IsString()) level.lesson = v["lesson"].GetString();
    if (v.HasMember("band")) {
        if (!v["band"].IsString() || !isBand(v["band"].GetString()))
            return error = where + ": band must be comfortable, medium, hard or very_hard", false;
        level.band = v["band"].GetString();
    }
    if (v.HasMember("families") && !readStrings(v["families"], level.families, where + ": families", error)) return false;
    // The final else takes whatever is not mode or moves, so a key added to this list needs a
    // branch of its own before it.
    for (const char* key : {"mode", "moves", "colours"}) {
        if (!v.HasMember(key)) continue;
        if (!v[key].IsInt()) return error = where + ": " + key + " must be an integer", false;
        const int n = v[key].GetInt();
        if (std::string(key) == "mode") level.mode = n;
        else if (std::string(key) == "moves") level.moves = n;
        else level.colours = n;
    }
    // Tested after the loop and not inside it, so the bound holds for the default as well: a level
    // without the key keeps 5 and passes, while 2 or 7 is refused.
    if (level.colours < 3 || level.colours > 6) return error = where + ": colours must be 3..6", false;
    if (!v.HasMember("targets") || !readStrings(v["targets"], level.targets, where + ": targets", error)) {
        // Still empty only when the key itself is absent; readStrings sets its own message when
        // the value has the wrong form.
        if (error.empty()) error = where + ": targets missing";
        return false;
    }
    if (v.HasMember("stars")) {
        const Value& s = v["stars"];
        if (!s.IsArray() || s.Size() != 3 || !s[0].IsInt() || !s[1].IsInt() || !s[2].IsInt())
            return error = where + ": stars must be three integers", false;
        level.stars = std::array<int, 3>{s[0].GetInt(), s[1].GetInt(), s[2].GetInt()};
    }
    if (v.HasMember("boards")) {
        if (!v["boards"].IsArray() || v["boards"].Empty()) return error = where + ": boards must be a non-empty array", false;
        int n = 0;
        for (const Value& b : v["boards"].GetArray()) {
            BoardPlan board;
            // The counter is raised before use, so boards are numbered from 1 in messages, as in
            // "level 12 board 2".
            if (!readBoard(b, board, where + " board " + std::to_string(++n), error)) return false;
            level.boards.push_back(board);
        }
    } else {
        // A single board described by the level's own keys.
        rapidjson::Document copy;
        // A new Document holds null, and members can only be added to an object. The separate
        // object exists because readBoard would refuse the level's other keys, such as gid and
        // targets.
        copy.SetObject();
        // Both name and value are copied with the allocator of the new document. The name has to
        // be, as key dies at the end of each turn, and copying the value leaves the level being
        // read untouched.
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            const std::string key = it->name.GetString();
            if (key == "shape" || key == "place" || key == "plant" || key == "fixed" || key == "exits" || key == "fall" ||
                key == "generators" || key == "drop" || key == "weights" || key == "road" || key == "moving" || key == "rotation")
                copy.AddMember(Value(key.c_str(), copy.GetAllocator()), Value(it->value, copy.GetAllocator()), copy.GetAllocator());
        }
        BoardPlan board;
        // A level with no board keys at all hands over an empty object and still gets one board,
        // made of the defaults.
        if (!readBoard(copy, board, where, error)) return false;
        level.boards.push_back(board);
    }
    return true;
}

}  // namespace

// Fills a local Curriculum and returns it only once everything has passed, so a failure part way
// never hands out a half-read one.
std::optional<Curriculum> readCurriculum(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    if (doc.HasParseError()) {
        error = path + ": JSON error at offset " + std::to_string(doc.GetErrorOffset()) + ": " +
                rapidjson::GetParseError_En(doc.GetParseError());
        return std::nullopt;
    }
    // IsUint64 refuses negative and fractional seeds but takes the full 64-bit range. The object
    // test has to come first, for the lookups here and for checkKeys below.
    if (!doc.IsObject() || !doc.HasMember("seed") || !doc["seed"].IsUint64() || !doc.HasMember("levels") || !doc["levels"].IsArray()) {
        error = path + ": want an object with an unsigned seed and a levels array";
        return std::nullopt;
    }
    if (!checkKeys(doc, {"seed", "about", "shapes", "levels", "course"}, path, error)) return std::nullopt;
    Curriculum c;
    c.seed = doc["seed"].GetUint64();
    if (doc.HasMember("shapes")) {
        if (!doc["shapes"].IsObject()) return error = path + ": shapes must be an object", std::nullopt;
        for (auto it = doc["shapes"].MemberBegin(); it != doc["shapes"].MemberEnd(); ++it) {
            std::vector<std::string> rows;
            const std::string name = it->name.GetString();
            if (!readStrings(it->value, rows, "shape " + name, error)) return std::nullopt;
            // The row count is settled first, then each row's width and characters, so what
            // reaches shapes is a full grid of kRows by kColumns.
            if (rows.size() != kRows) return error = "shape " + name + " must have 9 rows", std::nullopt;
            for (const std::string& row : rows)
                if (row.size() != kColumns || row.find_first_not_of(".#") != std::string::npos)
                    return error = "shape " + name + ": each row is 9 characters of '.' (cell) and '#' (hole)", std::nullopt;
            c.shapes[name] = rows;
        }
    }
    // Without this key first and last both stay 0, a value readCourse would never accept, since
    // levels start at 1.
    if (doc.HasMember("course") && !readCourse(doc["course"], c.course, error)) return std::nullopt;
    std::set<int> seen;
    for (const Value& v : doc["levels"].GetArray()) {
        LevelPlan level;
        if (!readLevel(v, level, error)) return std::nullopt;
        // insert reports false in second when the gid is already in the set, so a repeated level
        // stops the read instead of replacing the earlier one.
        if (!seen.insert(level.gid).second) return error = "level " + std::to_string(level.gid) + " is listed twice", std::nullopt;
        c.levels.push_back(level);
    }
    return c;
}

// Extra keys are let through on purpose: tuneTable writes band, runs, wins and short into the same
// table. It also calls this function before indexing the file again without checks of its own, so
// loosening the tests here would expose it. Entries are stored as they are read, so those before a
// bad one remain in tuning after a failure.
bool readTuning(const std::string& path, Curriculum& curriculum, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return error = "cannot read " + path, false;
    std::ostringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("levels") || !doc["levels"].IsArray())
        return error = path + ": want an object with a levels array", false;
    for (const Value& v : doc["levels"].GetArray()) {
        if (!v.IsObject() || !v.HasMember("level") || !v["level"].IsInt() || !v.HasMember("moves") || !v["moves"].IsInt() ||
            !v.HasMember("stars") || !v["stars"].IsArray() || v["stars"].Size() != 3)
            return error = path + ": each entry needs level, moves and three stars", false;
        Tuned t;
        t.moves = v["moves"].GetInt();
        for (int k = 0; k < 3; ++k) {
            if (!v["stars"][k].IsInt()) return error = path + ": stars must be integers", false;
            t.stars[k] = v["stars"][k].GetInt();
        }
        // The limits match the range in which tuneTable moves relief, so 5 becomes 3 and -4
        // becomes -2. An absent key leaves 0, the unchanged design.
        if (v.HasMember("relief") && v["relief"].IsInt()) t.relief = std::clamp(v["relief"].GetInt(), -2, 3);
        // Only the first star is compared with 1, as the strict rise carries the others above it.
        // 300, 1500, 2500 passes; 300, 300, 2500 does not.
        if (t.moves < 1 || t.stars[0] < 1 || t.stars[0] >= t.stars[1] || t.stars[1] >= t.stars[2])
            return error = path + ": level " + std::to_string(v["level"].GetInt()) + " needs moves >= 1 and rising stars", false;
        // A level listed twice keeps its last entry, unlike in the curriculum, where a repeat is
        // an error.
        curriculum.tuning[v["level"].GetInt()] = t;
    }
    return true;
}

}  // namespace levelgen
