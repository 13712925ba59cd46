// Pictures of the play screen's heads-up display that the HUD layouts name.
#pragma once

#include <string>

namespace artgen {

// Paths under img_res/ui/gameui/ drawn by drawHudPictures and used by the layouts.
inline const std::string kGameUi = "img_res/ui/gameui/";

}  // namespace artgen
