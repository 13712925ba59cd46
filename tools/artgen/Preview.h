// A preview of a board as the game composes it from the generated tiles:
// quarter tiles and frame pieces placed by the board's own rules, pieces
// anchored as the board anchors them. For checking the art, not a capture
// of the running game.
#pragma once

#include <string>

namespace artgen {

// Reads the pictures from `assetDir`; false (one line on stderr) on failure.
bool writeBoardPreview(const std::string& assetDir, const std::string& file);

}  // namespace artgen
