/*
 * Turns KEY=N texts into integer settings, writes them to the store in one batch, and can replace
 * the wall clock with one driven by the director's running time.
 */
#include "game/app/LaunchOverrides.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/SettingsStore.h"

namespace {
constexpr size_t kMaxKeyLength = 64;
}

std::optional<SettingOverride> parseSettingOverride(std::string_view text, std::string& error) {
    const auto equals = text.find('=');
    // Without an equals sign this is the whole text, and the test below then refuses it.
    const std::string_view key = text.substr(0, equals);
    const bool keyOk = equals != std::string_view::npos && !key.empty() && key.size() <= kMaxKeyLength &&
                       std::all_of(key.begin(), key.end(), [](char c) {
                           // The cast is required because isalnum is undefined for negative char
                           // values.
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                       });
    if (!keyOk) {
        error = "--set: \"" + std::string(text) + "\" is not KEY=N (a key of letters, digits and _)";
        return std::nullopt;
    }
    const std::string_view number = text.substr(equals + 1);
    int value = 0;
    const char* end = number.data() + number.size();
    auto [p, ec] = std::from_chars(number.data(), end, value);
    // Comparing p with the end refuses trailing characters, so "12x" fails, as does "1=2" from
    // "A=1=2". A minus sign is accepted, a plus sign is not.
    if (number.empty() || ec != std::errc() || p != end) {
        error = "--set: \"" + std::string(number) + "\" for " + std::string(key) + " is not a 32-bit whole number";
        return std::nullopt;
    }
    return SettingOverride{std::string(key), value};
}

void applySettingOverrides(const std::vector<SettingOverride>& overrides) {
    if (overrides.empty()) return;
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    // A key given twice ends with its last value.
    for (const SettingOverride& o : overrides) store.setIntegerForKey(o.key, o.value);
    store.flush();
}

void startClockAt(int64_t secondsSince1970) {
    // The start time is captured by value because the callback outlives this call. It answers in
    // milliseconds: a start of 100 after 1.5 seconds gives 101500.
    engine::WallClock::set([secondsSince1970] {
        const double elapsed = engine::Director::getInstance()->getTotalTime();
        return secondsSince1970 * 1000 + static_cast<int64_t>(elapsed * 1000.0);
    });
}
