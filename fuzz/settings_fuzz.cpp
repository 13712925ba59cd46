// Fuzz target for the settings store opened on any file: whatever bytes the
// file holds (a damaged database, another file, a half-written journal's
// victim), opening gives the stored values or defaults, reads and writes
// work, and a flush either stores the values or keeps them pending; never a
// crash. After a successful flush, a reopened store reads back what was set.
//
// Input: the bytes of the store's file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

// A folder of this process's own (a damaged file is moved aside beside the
// store), removed at exit. Plain characters, so that it outlives every
// object destroyed at exit.
char g_folder[4096];

const char* scratchFolder() {
    if (g_folder[0]) return g_folder;
    engine::log::setStderrEnabled(false);
    const std::string pattern = (fs::temp_directory_path() / "sugarlane-settings-fuzz-XXXXXX").string();
    if (pattern.size() >= sizeof g_folder) std::abort();
    pattern.copy(g_folder, pattern.size());
    if (!mkdtemp(g_folder)) std::abort();
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_folder, ec);
    });
    return g_folder;
}

void emptyFolder(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path folder = scratchFolder();
    emptyFolder(folder);
    const std::string file = (folder / "settings.db").string();
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    store.open(file);
    // The reads the game makes at start, of every kind.
    store.getIntegerForKey("Coins", 50);
    store.getBoolForKey("BGM", true);
    store.getDataForKey("time_rate");
    store.setIntegerForKey("Coins", 77);
    store.setDataForKey("time_rate", {1, 2, 3, 4, 5, 6, 7, 8});
    store.deleteValueForKey("LS1");
    const bool stored = store.flush();
    if (store.getIntegerForKey("Coins", 0) != 77) __builtin_trap();
    store.close();
    if (stored) {
        store.open(file);
        if (store.getIntegerForKey("Coins", 0) != 77 || store.getDataForKey("time_rate").size() != 8 || store.hasKey("LS1"))
            __builtin_trap();
        store.close();
    }
    emptyFolder(folder);
    return 0;
}
