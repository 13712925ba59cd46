#pragma once
// The level catalogue every lab command plays from.

#include <string>

// Sets the asset search paths and fills the kept catalogue texts from
// DIR/ld.json and DIR/md.json, or from the shipped levels when DIR is empty.
// False, with the reason in `error`, when DIR lacks either file.
bool loadLabCatalogue(const std::string& levelsDir, std::string& error);
