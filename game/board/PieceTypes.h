#pragma once
// The named piece types live in the catalogue, which the level loader and the
// board both use; include "game/catalogue/PieceTypes.h" in new code.
#include "game/catalogue/PieceTypes.h"
