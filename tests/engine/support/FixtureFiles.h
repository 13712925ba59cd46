#pragma once
// Whole files read for the parser tests; a missing file reads as "" (the
// parser's own error then names the fault).

#include <fstream>
#include <sstream>
#include <string>

namespace engine::testing {

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// `relative` is below tests/engine/fixtures, e.g. "skeleton/hero.atlas".
inline std::string readFixtureFile(const std::string& relative) {
    return readWholeFile(std::string(SUGARLANE_TEST_DATA) + "/engine/fixtures/" + relative);
}

}  // namespace engine::testing
