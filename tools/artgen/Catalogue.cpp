/*
 * Supplies the piece codes and colour tables shared by the painters and the contact sheet. A
 * code's place in the list carries meaning: its index plus one is the piece type. The two colour
 * functions and colorNames share one index, so entry 0 is red in all three.
 */
#include "Catalogue.h"

namespace artgen {

namespace {

// Only append to this list or keep its order, since an inserted code shifts the type of every
// later one. N1 is type 1, N1H is type 7 and N0L is type 25.
std::vector<std::string> buildCodes() {
    std::vector<std::string> codes;
    for (int c = 1; c <= 6; ++c) codes.push_back("N" + std::to_string(c));
    for (int c = 1; c <= 6; ++c) {
        for (const char* v : {"H", "V", "B"}) codes.push_back("N" + std::to_string(c) + v);
    }
    for (const char* s : {"N0L", "N0W", "BG1"}) codes.push_back(s);
    for (int i = 1; i <= 5; ++i) codes.push_back("O2." + std::to_string(i));
    for (int i = 1; i <= 6; ++i) codes.push_back("BK" + std::to_string(i));
    for (const char* s : {"FOAM", "SAFE0", "SAFE1", "CANDLE0", "CANDLE1"}) codes.push_back(s);
    for (int i = 1; i <= 6; ++i) codes.push_back("K" + std::to_string(i));
    for (int i = 1; i <= 5; ++i) codes.push_back("ROOM" + std::to_string(i));
    for (const char* s : {"candy_milk", "B1", "B2", "J", "RB", "O5", "O1"}) codes.push_back(s);
    for (int c = 1; c <= 6; ++c) {
        std::string base = "O3." + std::to_string(c);
        codes.push_back(base);
        codes.push_back(base + ".1");
        codes.push_back(base + ".2");
    }
    for (const char* s : {"UM", "N0D.1", "N0D.2", "N0D.3", "O4", "O7"}) codes.push_back(s);
    for (int i = 1; i <= 6; ++i) codes.push_back("TN" + std::to_string(i));
    for (const char* s : {"O6", "YARN", "YARN.1", "YARN.2", "YARN.3", "O8"}) codes.push_back(s);
    // The suffix is the outer loop, so the order is O8.H1, O8.H2, O8.H3, then O8.H1.C1 and so on,
    // taking types 98 to 115.
    for (const char* hidden : {"", ".C1", ".B1", ".B2", ".B3", ".T1"}) {
        for (int h = 1; h <= 3; ++h) codes.push_back("O8.H" + std::to_string(h) + hidden);
    }
    codes.push_back("CH");
    for (int i = 0; i <= 5; ++i) codes.push_back("L" + std::to_string(i));
    for (const char* s : {"WR", "WT", "ROUTE"}) codes.push_back(s);
    return codes;
}

}  // namespace

const std::vector<std::string>& pieceCodes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> codes = buildCodes();
    return codes;
}

const std::vector<std::string>& colorNames() {
    static const std::vector<std::string> names = {"red", "orange", "yellow", "green", "blue", "purple"};
    return names;
}

Rgb candyColor(int colorIndex) {
    // Indexes from 6 up wrap round, as they do in candyPath, so shape and colour stay paired.
    static const uint32_t body[6] = {0xe8283a, 0xff8a1c, 0xffd21f, 0x3cc63a, 0x2f7df0, 0xa543e8};
    return hex(body[colorIndex % 6]);
}

Rgb effectColor(int colorIndex) {
    static const uint32_t tint[6] = {0xd51a00, 0xfa9100, 0xffda00, 0x31c60f, 0x215eeb, 0xa701f9};
    return hex(tint[colorIndex % 6]);
}

}  // namespace artgen
