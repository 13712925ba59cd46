#pragma once
// Asset file access through an ordered search path (the build's generated
// assets first, then the source tree's content). Paths in game code are
// relative ("pic/jewels_common/N1.png", "levels/ld.json").

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    void setSearchPaths(std::vector<std::string> directories);
    // The hosts' search path. An installed program, whose folder joined with
    // `installedData` (a relative path such as "../share/games/sugarlane") is a
    // folder, reads only from there, so a relocated tree works and a copy
    // installed on the build machine never reads the build tree. Otherwise:
    // the build's generated assets, then the source tree's content, then beside
    // the program (its folder, assets/, content/). Empty names are skipped.
    void setDefaultSearchPaths(const std::string& generatedAssets, const std::string& contentDir,
                               const std::string& installedData = {});
    void addSearchPath(const std::string& directory);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    // The first existing file for `relativePath`, or "" when there is none.
    // Absolute paths are returned unchanged when they exist.
    std::string fullPathForFilename(const std::string& relativePath) const;
    // A program that knows no file on the search path is made, removed or
    // replaced while it runs (the lab's bots) says so: each relative path is
    // then looked up once, found or not, instead of asking the file system
    // again for every picture made, and a text file read is kept to be given
    // again. Changing the search path forgets them.
    void setAssetsUnchanging(bool unchanging);
    bool isFileExist(const std::string& relativePath) const;

    // Whole file; nullopt when missing or unreadable.
    std::optional<std::string> getStringFromFile(const std::string& relativePath) const;
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& relativePath) const;
    // Whole file at a path given by the user (a command-line argument):
    // relative to the working folder, never looked up on the search path.
    // nullopt when it cannot be opened or read; logs nothing, the caller says why.
    static std::optional<std::string> readPlainFile(const std::string& path);

    // Writable per-user folder ($XDG_DATA_HOME/sugarlane/ or ~/.local/share/sugarlane/),
    // created on demand, always ending in '/'; overridable for tests. "" when
    // no home folder is known and none was set.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& directory);

    // Folder holding the running program (from /proc/self/exe), ending in '/';
    // "" when unknown. Hosts add it (and its assets/, content/) to the search path.
    static std::string getExecutableDirectory();
    // The per-user data folder by the XDG rules, without creating it: an
    // absolute $XDG_DATA_HOME, else $HOME/.local/share, plus "sugarlane/".
    static std::string defaultWritablePath();

private:
    std::string searchFor(const std::string& relativePath) const;
    void forgetLookups();

    std::vector<std::string> m_searchPaths;
    std::string m_writablePath;
    bool m_assetsUnchanging = false;
    mutable std::unordered_map<std::string, std::string> m_lookedUp;  // relative path -> full path or ""
    mutable std::unordered_map<std::string, std::string> m_texts;     // relative path -> its text, once read
};

}  // namespace engine
