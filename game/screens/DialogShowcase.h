#pragma once
// Opens one dialog by a short name on the screen that holds it, for looking
// at it (the desktop's --dialog) and for headless screenshots:
//   on the map:         target, coinshop, daily, rate
//   on the play screen: complete, continue, failed, quit, toolshop
// "complete" is a three-star win of the level in play with its real
// bookkeeping; the caller runs it on a store that may be changed.

#include <string>
#include <vector>

namespace dialogs {

// The names above, in that order.
const std::vector<std::string>& showcaseNames();
// True for the names that open on the map (the others need the play screen).
bool opensOnMap(const std::string& name);
// Opens `name` on the live map or play screen; false when the name is
// unknown or its screen is not running.
bool openShowcase(const std::string& name);

}  // namespace dialogs
