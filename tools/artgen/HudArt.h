// Pictures of the play screen's heads-up display that the HUD layouts name.
#pragma once

#include <cairo.h>

#include <string>

namespace artgen {

// Paths under img_res/ui/gameui/ drawn by drawHudPictures and used by the layouts.
inline const std::string kGameUi = "img_res/ui/gameui/";

// A tool (0 bomb, 1 crane, 2 hammer, 3 shuffle) as its HUD button shows it:
// the pink round button with the tool on it, `size` pixels square at (0, 0).
void paintToolBadge(cairo_t* cr, int tool, double size);

}  // namespace artgen
