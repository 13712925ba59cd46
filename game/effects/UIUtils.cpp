/*
 * Splits text, measures the direction between two points and writes integers with commas, in
 * functions that keep no state and do not call one another.
 */
#include "game/effects/UIUtils.h"

#include <cmath>
#include <cstdio>

std::vector<std::string> componentsSeparatedByString(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    // An empty separator would match at `start` without moving it forward, so the loop below would
    // never end.
    if (separator.empty()) {
        if (!text.empty()) pieces.push_back(text);
        return pieces;
    }
    std::string::size_type start = 0;
    while (start <= text.size()) {
        const std::string::size_type found = text.find(separator, start);
        const std::string::size_type end = found == std::string::npos ? text.size() : found;
        if (end > start) pieces.push_back(text.substr(start, end - start));
        if (found == std::string::npos) break;
        start = found + separator.size();
    }
    return pieces;
}

std::string getResPath(const std::string& path) { return path; }

float watchAngle(engine::Vec2 from, engine::Vec2 to) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    if (dx == 0.f) {
        if (dy > 0.f) return 90.f;
        if (dy < 0.f) return 270.f;
        return 0.f;
    }
    // atan gives only -90 to 90, so the signs of dx and dy pick the quadrant: (-1, -1) gives 45 +
    // 180 = 225, and (1, -1) gives -45 + 360 = 315.
    float angle = std::atan(dy / dx) * 180.f / 3.1415927f;
    if (dx < 0.f) angle += 180.f;
    if (dy < 0.f && dx > 0.f) angle += 360.f;
    // A vanishing negative dy rounds up to exactly 360; keep the half-open range.
    return angle >= 360.f ? angle - 360.f : angle;
}

std::string getCommaStr(int value) {
    char digits[16];
    // Formatting the magnitude in 64 bits keeps INT_MIN representable.
    const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    const int length = std::snprintf(digits, sizeof digits, "%lld", magnitude);
    std::string result;
    for (int i = 0; i < length; ++i) {
        result.insert(result.begin(), digits[length - 1 - i]);
        // i counts from the last digit, so a comma follows i = 2, 5 and 8; the length test stops
        // one from leading, as in 123,456.
        if (i != 0 && i < length - 1 && (i + 1) % 3 == 0) result.insert(result.begin(), ',');
    }
    if (value < 0) result.insert(result.begin(), '-');
    return result;
}
