/*
 * Hands each signed change to the application object if there is one, else range-checks the index
 * and updates the globals directly.
 */
#include "game/play/Wallet.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/app/GameApp.h"
#include "game/catalogue/GameGlobals.h"

namespace wallet {

namespace {
void warnNoApp() {
    engine::log::errorOnce("wallet-no-app", "payments: no application object, the owned counts and coins of this run are not saved");
}
}  // namespace

void changeTool(int tool, int delta) {
    if (g_App) {
        g_App->changeTool(tool, delta);
    } else if (tool >= 0 && tool < TOOL_COUNT) {
        warnNoApp();
        // Nothing stops this count at 0: actOnTool checks for at least 1 before a tool spends -1.
        g_ToolInfos[tool].count += delta;
    }
}

void changeBooster(int booster, int delta) {
    if (g_App) {
        g_App->changeBooster(booster, delta);
    } else if (booster >= 0 && booster < BOOSTER_COUNT) {
        warnNoApp();
        g_BoosterInfos[booster].count += delta;
    }
}

void changeGold(int delta) {
    if (g_App) {
        g_App->changeGold(delta);
    } else {
        warnNoApp();
        // With 30 coins, a delta of -50 gives max(0, -20), so 0.
        g_nCoin = std::max(0, g_nCoin + delta);
    }
}

}  // namespace wallet
