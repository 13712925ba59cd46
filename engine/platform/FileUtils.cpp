/*
 * Turns relative asset names into full paths by trying an ordered list of folders, and reads whole
 * files from the path found. Text and binary reads both resolve their name in
 * fullPathForFilename(). While assets are declared unchanging, const lookups fill two mutable maps
 * without a lock, so concurrent callers need their own synchronisation. Changing the folder list
 * or that setting empties both maps. The per-user data folder is worked out separately, from an
 * override or the environment.
 */
#include "engine/platform/FileUtils.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <memory>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// An empty name stays empty, because adding a slash would turn "no folder" into the root folder.
std::string withTrailingSlash(std::string directory) {
    if (!directory.empty() && directory.back() != '/') directory.push_back('/');
    return directory;
}

bool isRegularFile(const std::string& path) {
    // The error_code overload makes a missing or inaccessible path answer false instead of
    // throwing.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string homeDirectory() {
    // An unset, empty or relative HOME falls through to the user's entry in the password database.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    return {};
}

// Reads a whole file in binary mode; false when it cannot be opened or read.
template <class Container>
bool readWholeFile(const std::string& path, Container& out) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return false;
    // Cleared only after the open succeeded, so a failed open leaves the caller's container as it
    // was.
    out.clear();
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) out.insert(out.end(), buffer, buffer + n);
    // fread returns 0 both at the end and on an error, and ferror tells them apart. An empty file
    // is therefore a success with no content.
    return std::ferror(file.get()) == 0;
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setSearchPaths(std::vector<std::string> directories) {
    m_searchPaths.clear();
    // addSearchPath() forgets lookups only when it adds a folder, so an empty list needs this
    // call.
    forgetLookups();
    for (auto& d : directories) addSearchPath(d);
}

void FileUtils::setDefaultSearchPaths(const std::string& generatedAssets, const std::string& contentDir,
                                      const std::string& installedData) {
    m_searchPaths.clear();
    forgetLookups();
    const std::string exe = getExecutableDirectory();
    if (!exe.empty() && !installedData.empty()) {
        std::error_code ec;
        // Resolves the ".." parts: "/opt/game/bin/" with "../share/games/sugarlane" gives
        // "/opt/game/share/games/sugarlane". Parts that don't exist are no error here, hence the
        // folder test that follows.
        const fs::path installed = fs::weakly_canonical(fs::path(exe) / installedData, ec);
        if (!ec && fs::is_directory(installed, ec)) {
            addSearchPath(installed.string());
            return;
        }
    }
    addSearchPath(generatedAssets);
    addSearchPath(contentDir);
    if (!exe.empty()) {
        addSearchPath(exe + "assets");
        addSearchPath(exe + "content");
        addSearchPath(exe);
    }
}

// Earlier folders win a lookup, and a repeated folder keeps its first position. The slash is added
// before comparing, so "content" and "content/" count as the same folder.
void FileUtils::addSearchPath(const std::string& directory) {
    if (directory.empty()) return;
    const std::string d = withTrailingSlash(directory);
    for (const auto& existing : m_searchPaths) {
        if (existing == d) return;
    }
    m_searchPaths.push_back(d);
    forgetLookups();
}

void FileUtils::forgetLookups() {
    m_lookedUp.clear();
    m_texts.clear();
}

void FileUtils::setAssetsUnchanging(bool unchanging) {
    m_assetsUnchanging = unchanging;
    forgetLookups();
}

std::string FileUtils::fullPathForFilename(const std::string& relativePath) const {
    if (relativePath.empty()) return {};
    // Absolute paths skip the remembered lookups and are checked on disk at each call.
    if (relativePath.front() == '/') return isRegularFile(relativePath) ? relativePath : std::string{};
    if (!m_assetsUnchanging) return searchFor(relativePath);
    if (auto it = m_lookedUp.find(relativePath); it != m_lookedUp.end()) return it->second;
    // A miss is stored too, as "", so a file created later stays unfound until the lookups are
    // forgotten.
    return m_lookedUp.emplace(relativePath, searchFor(relativePath)).first->second;
}

std::string FileUtils::searchFor(const std::string& relativePath) const {
    for (const auto& directory : m_searchPaths) {
        std::string candidate = directory + relativePath;
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& relativePath) const {
    return !fullPathForFilename(relativePath).empty();
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& relativePath) const {
    // Only names resolved through the search path are kept; the text of an absolute path is read
    // afresh each time.
    const bool keep = m_assetsUnchanging && !relativePath.empty() && relativePath.front() != '/';
    if (keep)
        if (auto it = m_texts.find(relativePath); it != m_texts.end()) return it->second;
    const std::string path = fullPathForFilename(relativePath);
    if (path.empty()) return std::nullopt;
    std::string text;
    if (!readWholeFile(path, text)) {
        log::error("cannot read file %s", path.c_str());
        return std::nullopt;
    }
    // Reached only after a complete read, so a failed one is tried again at the next call.
    if (keep) m_texts.emplace(relativePath, text);
    return text;
}

std::optional<std::string> FileUtils::readPlainFile(const std::string& path) {
    std::string text;
    if (!readWholeFile(path, text)) return std::nullopt;
    return text;
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& relativePath) const {
    const std::string path = fullPathForFilename(relativePath);
    if (path.empty()) return std::nullopt;
    std::vector<char> raw;
    if (!readWholeFile(path, raw)) {
        log::error("cannot read file %s", path.c_str());
        return std::nullopt;
    }
    return std::vector<uint8_t>(raw.begin(), raw.end());
}

std::string FileUtils::defaultWritablePath() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return withTrailingSlash(xdg) + "sugarlane/";
    }
    const std::string home = homeDirectory();
    if (home.empty()) return {};
    return withTrailingSlash(home) + ".local/share/sugarlane/";
}

std::string FileUtils::getWritablePath() const {
    const std::string path = m_writablePath.empty() ? defaultWritablePath() : m_writablePath;
    if (path.empty()) return {};
    std::error_code ec;
    fs::create_directories(path, ec);
    // The path is returned even when the folder could not be created, so callers still have to
    // handle a failed write.
    if (ec) log::errorOnce("writable:" + path, "cannot create data folder " + path + ": " + ec.message());
    return path;
}

void FileUtils::setWritablePath(const std::string& directory) {
    // An empty name stays empty and brings back the default folder.
    m_writablePath = withTrailingSlash(directory);
}

std::string FileUtils::getExecutableDirectory() {
    std::error_code ec;
    // The link names the program file itself, so "/opt/game/bin/sugarlane" yields
    // "/opt/game/bin/".
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return withTrailingSlash(exe.parent_path().string());
}

}  // namespace engine
