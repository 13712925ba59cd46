#pragma once
// A lab run plays levels to their end, and a won level records itself in
// the saved progress: the run keeps its progress in a store of its own,
// removed at exit, so a designer's lab session never touches a player's.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/platform/SettingsStore.h"

class PrivateProgress {
public:
    PrivateProgress() {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "sugarlane-lab-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "sugarlane-lab: no temporary folder; progress is kept in memory only\n");
            engine::SettingsStore::getInstance().open("");
            return;
        }
        m_folder = pattern;
        engine::SettingsStore::getInstance().open(m_folder + "/settings.db");
    }
    ~PrivateProgress() {
        engine::SettingsStore::getInstance().close();
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    }
    PrivateProgress(const PrivateProgress&) = delete;
    PrivateProgress& operator=(const PrivateProgress&) = delete;

private:
    std::string m_folder;
};
