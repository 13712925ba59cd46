#pragma once
// Reads tools/artgen/manifest.txt: value sets and path rows, expanded into
// the list of files the asset generator must write.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace assets_test {

struct Manifest {
    std::map<std::string, std::vector<std::string>> sets;
    std::vector<std::string> rows;   // as written, with {set} placeholders
    std::vector<std::string> error;  // one line per malformed row
};

Manifest readManifest(const std::string& text);
// Every path the rows stand for, as game code names them ("x.csb").
std::vector<std::string> expandRows(const Manifest& m);
// The file the generator writes for a game path ("x.csb" -> "x.layout.json").
std::string fileForGamePath(const std::string& path);

// A whole file ("" when it cannot be read).
std::string readFile(const std::filesystem::path& p);
// Every regular file below `root`, as sorted relative paths with '/'.
std::vector<std::string> listFiles(const std::filesystem::path& root);

}  // namespace assets_test
