#pragma once
// Small readers for numbers in text files (atlases, particle plists): no
// locale, no exceptions, and a value only when the whole field is one.

#include <charconv>
#include <string_view>
#include <system_error>

namespace engine::text {

// `s` without leading and trailing spaces, tabs, carriage returns and newlines.
inline std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n";
    const auto first = s.find_first_not_of(ws);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(ws);
    return s.substr(first, last - first + 1);
}

// True and `out` set when all of `s` is one number of type T (no spaces, no
// '+'); false and `out` unspecified otherwise, including for "".
template <class T>
bool parseWhole(std::string_view s, T& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace engine::text
