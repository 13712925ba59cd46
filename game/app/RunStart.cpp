/*
 * Turns the starting conditions of a run into one JSON object and back, and puts saved progress
 * into the settings store. runStartJson and parseRunStart mirror each other field by field, with
 * writeProgress and readProgress doing the same for the typed store entries, so a change on one
 * side needs its match on the other. Parsing leaves the store alone: applying the parsed progress
 * is a separate call to restoreProgress.
 */
#include "game/app/RunStart.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

using Start = GameApp::LaunchOptions::Start;
using Stored = engine::SettingsStore::Stored;

// Read in both directions, by startScreenName and startScreenNamed. The texts end up in
// recordings, so renaming one makes headers that hold the old word unreadable.
constexpr std::pair<Start, const char*> kScreens[] = {
    {Start::Splash, "splash"}, {Start::Menu, "menu"}, {Start::Map, "map"}, {Start::Play, "play"}, {Start::Loading, "loading"}};

// The journal's own mark, so another JSON file is not taken for a recording.
constexpr const char* kFormat = "sugarlane-input-journal";
// Compared for equality when parsing, so raising it turns away every header written before.
constexpr int kVersion = 1;

// Two lower-case digits per byte, high half first: 63 becomes "3f".
std::string hex(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// The reverse of hex, and as strict: an odd length, an upper-case digit or any other character
// gives nothing. "3f" gives 3 * 16 + 15 = 63, and an empty text gives an empty list.
std::optional<std::vector<uint8_t>> unhex(const std::string& text) {
    if (text.size() % 2 != 0) return std::nullopt;
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::vector<uint8_t> out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = digit(text[i]), lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(uint8_t(hi * 16 + lo));
    }
    return out;
}

// The member name beside the key ("bytes", "bool" or "int") carries the kind of the value, and
// readProgress picks the kind by it. The map is sorted, so equal progress gives equal text.
void writeProgress(rapidjson::Writer<rapidjson::StringBuffer>& w, const std::map<std::string, Stored>& progress) {
    w.Key("progress");
    w.StartArray();
    for (const auto& [key, v] : progress) {
        w.StartObject();
        w.Key("key");
        w.String(key.c_str(), rapidjson::SizeType(key.size()));
        if (v.kind == Stored::Kind::Bytes) {
            w.Key("bytes");
            w.String(hex(v.bytes).c_str());
        } else if (v.kind == Stored::Kind::Boolean) {
            w.Key("bool");
            w.Bool(v.number != 0);
        } else {
            w.Key("int");
            w.Int64(v.number);
        }
        w.EndObject();
    }
    w.EndArray();
}

// Stops at the first bad entry and may leave `out` partly filled; parseRunStart then drops the
// whole result. If a key comes twice, the later entry wins.
bool readProgress(const rapidjson::Value& list, std::map<std::string, Stored>& out) {
    if (!list.IsArray()) return false;
    for (const rapidjson::Value& item : list.GetArray()) {
        if (!item.IsObject() || !item.HasMember("key") || !item["key"].IsString()) return false;
        Stored v;
        if (item.HasMember("int") && item["int"].IsInt64()) {
            // Only the number is set here: the kind stays the one a new Stored starts with.
            v.number = item["int"].GetInt64();
        } else if (item.HasMember("bool") && item["bool"].IsBool()) {
            v.kind = Stored::Kind::Boolean;
            v.number = item["bool"].GetBool() ? 1 : 0;
        } else if (item.HasMember("bytes") && item["bytes"].IsString()) {
            auto bytes = unhex(item["bytes"].GetString());
            if (!bytes) return false;
            v.kind = Stored::Kind::Bytes;
            v.bytes = std::move(*bytes);
        } else {
            return false;
        }
        out[item["key"].GetString()] = std::move(v);
    }
    return true;
}

}  // namespace

const char* startScreenName(Start screen) {
    for (const auto& [s, name] : kScreens)
        if (s == screen) return name;
    // A value missing from the table is written as "splash", which startScreenNamed can read back.
    return "splash";
}

std::optional<Start> startScreenNamed(const std::string& name) {
    for (const auto& [s, n] : kScreens)
        if (name == n) return s;
    return std::nullopt;
}

std::string runStartJson(const RunStart& start) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("format");
    w.String(kFormat);
    w.Key("version");
    w.Int(kVersion);
    w.Key("program");
    w.String(start.program.c_str());
    w.Key("seed");
    w.Int64(start.seed);
    w.Key("now");
    w.Int64(start.now);
    w.Key("width");
    w.Int(start.width);
    w.Key("height");
    w.Int(start.height);
    w.Key("level");
    w.Int(start.level);
    w.Key("screen");
    w.String(startScreenName(start.screen));
    w.Key("levels");
    w.String(start.levelsDir.c_str());
    w.Key("boosters");
    w.StartArray();
    for (int b : start.boosters) w.Int(b);
    w.EndArray();
    w.Key("dialog");
    w.String(start.dialog.c_str());
    w.Key("bridge");
    w.String(start.bridgeCall.c_str());
    w.Key("fakeAds");
    w.Bool(start.fakeAds);
    writeProgress(w, start.progress);
    w.EndObject();
    return {buffer.GetString(), buffer.GetSize()};
}

std::optional<RunStart> parseRunStart(const std::string& json, std::string& error) {
    rapidjson::Document d;
    d.Parse(json.c_str(), json.size());
    // The order of the tests matters: rapidjson's operator[] needs an object that has the member,
    // and GetString needs a string, so each test guards the next.
    if (d.HasParseError() || !d.IsObject() || !d.HasMember("format") || !d["format"].IsString() ||
        std::string(d["format"].GetString()) != kFormat) {
        error = "the first line is not the start of a recorded run";
        return std::nullopt;
    }
    // Checked before the other fields, so a header of another version gets its own message and not
    // the one about a missing field.
    if (!d.HasMember("version") || !d["version"].IsInt() || d["version"].GetInt() != kVersion) {
        error = "the recording is of another version of the journal";
        return std::nullopt;
    }
    RunStart s;
    auto text = [&d](const char* key, std::string& out) {
        if (!d.HasMember(key) || !d[key].IsString()) return false;
        out = d[key].GetString();
        return true;
    };
    // Checks for a 64-bit integer, then casts to the type of the field it fills, so one helper
    // serves both the int64_t and the int fields.
    auto integer = [&d](const char* key, auto& out) {
        if (!d.HasMember(key) || !d[key].IsInt64()) return false;
        out = static_cast<std::remove_reference_t<decltype(out)>>(d[key].GetInt64());
        return true;
    };
    std::string screen;
    // The chain stops at the first field that fails. fakeAds and boosters are only checked for
    // type here; their values are read below, once everything else has passed.
    bool ok = text("program", s.program) && integer("seed", s.seed) && integer("now", s.now) &&
              integer("width", s.width) && integer("height", s.height) && integer("level", s.level) &&
              text("screen", screen) && text("levels", s.levelsDir) && text("dialog", s.dialog) &&
              text("bridge", s.bridgeCall) && d.HasMember("fakeAds") && d["fakeAds"].IsBool() &&
              d.HasMember("boosters") && d["boosters"].IsArray() && d.HasMember("progress") &&
              readProgress(d["progress"], s.progress);
    const auto start = startScreenNamed(screen);
    // Level 0 is allowed, as it stands for the saved open level, while a width or height of 0 is
    // refused.
    ok = ok && start && s.width > 0 && s.height > 0 && s.level >= 0;
    if (ok) {
        s.screen = *start;
        s.fakeAds = d["fakeAds"].GetBool();
        for (const rapidjson::Value& b : d["boosters"].GetArray()) {
            // One id outside 0..2 rejects the whole header, not just that booster.
            if (!b.IsInt() || b.GetInt() < 0 || b.GetInt() > 2) ok = false;
            else s.boosters.push_back(b.GetInt());
        }
    }
    if (!ok) {
        error = "the start of the recorded run lacks a field or has one of the wrong type";
        return std::nullopt;
    }
    return s;
}

// A key that is in both the store and the map is overwritten, not removed first. The kind picks
// the setter, so each value goes back as the type it was recorded with.
void restoreProgress(const std::map<std::string, Stored>& progress) {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    for (const auto& [key, v] : store.values())
        if (!progress.count(key)) store.deleteValueForKey(key);
    for (const auto& [key, v] : progress) {
        if (v.kind == Stored::Kind::Bytes) store.setDataForKey(key, v.bytes);
        else if (v.kind == Stored::Kind::Boolean) store.setBoolForKey(key, v.number != 0);
        else store.setIntegerForKey(key, int(v.number));
    }
    store.flush();
}
