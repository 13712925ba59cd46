/*
 * Points the shared settings store at a settings.db in a fresh temporary folder for this object's
 * lifetime. If open was not called or failed to make the folder, m_folder stays empty and the
 * destructor leaves the store alone.
 */
#include "ScratchStore.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"

namespace sugarlane {

namespace fs = std::filesystem;

bool ScratchStore::open(const std::vector<SettingOverride>& settings, std::string& error, bool copyPlayersProgress) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "sugarlane-set-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so pattern holds the real folder name afterwards.
    if (ec || mkdtemp(pattern.data()) == nullptr) {
        error = "--set: cannot make a temporary folder for the copy of the saved progress";
        return false;
    }
    m_folder = pattern;
    const fs::path own = fs::path(engine::FileUtils::getInstance().getWritablePath()) / "settings.db";
    const fs::path copy = fs::path(m_folder) / "settings.db";
    if (copyPlayersProgress && fs::exists(own, ec)) fs::copy_file(own, copy, ec);  // a failed copy starts from defaults
    engine::SettingsStore::getInstance().open(copy.string());
    applySettingOverrides(settings);
    return true;
}

ScratchStore::~ScratchStore() {
    if (m_folder.empty()) return;
    // Closed first, so the store no longer uses the file when its folder is deleted.
    engine::SettingsStore::getInstance().close();
    std::error_code ec;
    fs::remove_all(m_folder, ec);
}

}  // namespace sugarlane
