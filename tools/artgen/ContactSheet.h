// The contact sheet: every candy and blocker picture of an output folder on
// one labelled PNG, for reviewing the art at a glance.
#pragma once

#include <string>

namespace artgen {

// Reads the pictures from `assetDir` and writes the sheet to `file`; false
// (with one line on stderr) when a picture or the file cannot be handled.
bool writeContactSheet(const std::string& assetDir, const std::string& file);

}  // namespace artgen
