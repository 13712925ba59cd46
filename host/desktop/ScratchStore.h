#pragma once
// --set KEY=N runs on a private copy of the saved progress: the player's
// settings file is copied into a temporary folder, the store is opened there
// and the keys are set. The copy and its folder go away with this object.

#include <string>
#include <vector>

#include "game/app/LaunchOverrides.h"

namespace sugarlane {

class ScratchStore {
public:
    ScratchStore() = default;
    ~ScratchStore();
    ScratchStore(const ScratchStore&) = delete;
    ScratchStore& operator=(const ScratchStore&) = delete;

    // Copies the player's store and applies `settings` to the copy. False
    // with one line in `error` when no temporary folder can be made.
    // Without `copyPlayersProgress` the copy starts empty (a replay fills it).
    bool open(const std::vector<SettingOverride>& settings, std::string& error, bool copyPlayersProgress = true);

private:
    std::string m_folder;
};

}  // namespace sugarlane
