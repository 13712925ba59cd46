/*
 * Turns a short name into the call that opens that dialog on the live map or play screen.
 * openShowcase() first checks the name against the list, then opensOnMap() picks the screen, and
 * the helper returns false when that screen is not running.
 */
#include "game/screens/DialogShowcase.h"

#include <algorithm>
#include <cmath>

#include "game/catalogue/GameGlobals.h"
#include "game/play/GameLayer.h"
#include "game/screens/LevelLayer.h"

namespace dialogs {

const std::vector<std::string>& showcaseNames() {
    static const std::vector<std::string> names = {"target",   "coinshop", "daily", "rate", "complete",
                                                   "continue", "failed",   "quit",  "toolshop"};
    return names;
}

bool opensOnMap(const std::string& name) {
    return name == "target" || name == "coinshop" || name == "daily" || name == "rate";
}

namespace {

bool openOnMap(const std::string& name) {
    LevelLayer* map = LevelLayer::_instance;
    if (!map) return false;
    // The name has been checked already, so the last branch can stand for "rate".
    if (name == "target") map->openTargetLayer();
    else if (name == "coinshop") map->OnBuyCoin(map, engine::Vec2::ZERO);
    else if (name == "daily") map->openDailyBonus();
    else map->openRateLayer();
    return true;
}

bool openOnPlay(const std::string& name) {
    GameLayer* play = GameLayer::getInstance();
    if (!play) return false;
    if (name == "complete") {
        play->starsEarned = 3;
        // Raises the score to at least starPoints[2], rounded, so that it agrees with the three
        // stars set above. With starPoints[2] at 5000.4 a score of 1200 becomes 5000; a higher
        // score is kept.
        g_nScore = std::max(g_nScore, static_cast<int>(std::lround(play->starPoints[2])));
        play->ShowWin();
    } else if (name == "continue") {
        play->failed(STATE_FAILED, 0.f);
    } else if (name == "failed") {
        play->openLoseLife();
    } else if (name == "quit") {
        play->openQuitLayer();
    } else {
        play->openToolShop(TOOL_HAMMER);
    }
    return true;
}

}  // namespace

bool openShowcase(const std::string& name) {
    const auto& names = showcaseNames();
    if (std::find(names.begin(), names.end(), name) == names.end()) return false;
    return opensOnMap(name) ? openOnMap(name) : openOnPlay(name);
}

}  // namespace dialogs
