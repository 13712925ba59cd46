// The piece codes and candy colours the pictures are drawn for. The codes
// follow the board's catalogue order (type 1 first); the colours follow the
// candy colour index 0..5.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace artgen {

const std::vector<std::string>& pieceCodes();  // 125 codes, type 1..125
const std::vector<std::string>& colorNames();  // "red" .. "purple"
Rgb candyColor(int colorIndex);                // body colour of candy colour 0..5
Rgb effectColor(int colorIndex);               // the tint the board gives effects

}  // namespace artgen
