// One entry per family of generated assets. Each writes its files through
// the Output and may run on its own thread.
#pragma once

#include "Output.h"

namespace artgen {

void drawCandies(Output& out);      // plain, striped, bomb, snow and colour-wipe candies
void drawBlockers(Output& out);     // every other catalogue picture
void drawBoardTiles(Output& out);   // board and border tiles, markers, belts, lights
void drawHudPictures(Output& out);  // digit strips, stars, score arc, buttons, background
void drawMessages(Output& out);     // praise and notice banners
void drawEffects(Output& out);      // bursts, glows, pieces, rings, trails
void writeAnimations(Output& out);  // animation layouts, their timelines and pictures
void writeHudLayouts(Output& out);  // the play screen's landscape and portrait HUD
void writeParticles(Output& out);   // particle systems and their textures
void writeSkeletons(Output& out);   // the girl and the witch
void drawIcons(Output& out);        // the program's icon for the desktop (hicolor PNGs and SVG)
void writeMapScreens(Output& out);  // the level map, its overlay and marker, the loading screen, the cover
void writeDialogs(Output& out);     // the dialogs: level start and end, shops, daily bonus, rating
void drawStartScreens(Output& out);  // the tutorial's overlay tile and hand
// The small target icons, made from the pieces' pictures: after the families.
void drawTargetIcons(Output& out);

}  // namespace artgen
