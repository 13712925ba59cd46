// Fuzz target for the desktop program's command line: any arguments give
// options or an error, never a crash, and options taken as good always
// name a usable frame size.
//
// Input: the arguments after the program name, each ended by a NUL byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"sugarlane"};
    std::string word;
    for (std::size_t i = 0; i < size && words.size() < 64; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    if (!word.empty()) words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);
    const sugarlane::ParseResult r = sugarlane::parseOptions(static_cast<int>(words.size()), argv.data());
    if (r.error.empty() && (r.options.width <= 0 || r.options.height <= 0)) __builtin_trap();
    return 0;
}
