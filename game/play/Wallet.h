#pragma once
// Payments of the play screen and its dialogs: owned tools, owned boosters
// and coins, through the application object's operations (which save at
// once). Without an application object (a bare test screen) the counts
// change in memory only, logged once. Coins never go below 0.

namespace wallet {

void changeTool(int tool, int delta);
void changeBooster(int booster, int delta);
void changeGold(int delta);

}  // namespace wallet
