/*
 * Turns manifest text into value sets and path rows, then into the full list of paths. Expansion
 * works on the finished result of parsing, so a set may be defined below the rows that use it.
 * Malformed lines are collected as messages instead of stopping the parse. The remaining helpers
 * map game paths to generated files and read or list what is on disk.
 */
#include "AssetManifest.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace assets_test {

Manifest readManifest(const std::string& text) {
    Manifest m;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("@set ", 0) == 0) {
            std::istringstream words(line.substr(5));
            std::string name, value;
            words >> name;
            while (words >> value) m.sets[name].push_back(value);
            // A set without values still gets an entry in the map, so a row that uses it expands
            // to no paths at all.
            if (name.empty() || m.sets[name].empty()) m.error.push_back("empty set: " + line);
            continue;
        }
        if (line.find(' ') != std::string::npos) m.error.push_back("space in row: " + line);
        m.rows.push_back(line);
    }
    return m;
}

namespace {

// Replaces the first placeholder with each value in turn and recurses for the rest. With a = x, y
// and b = 1, 2 the row "{a}{b}" gives x1, x2, y1, y2.
void expandOne(const Manifest& m, const std::string& row, std::vector<std::string>& out) {
    size_t open = row.find('{');
    if (open == std::string::npos) {
        out.push_back(row);
        return;
    }
    size_t close = row.find('}', open);
    // When there is no '}', substr takes the rest of the row as the name; the check of `close`
    // below discards that lookup.
    auto set = m.sets.find(row.substr(open + 1, close - open - 1));
    if (close == std::string::npos || set == m.sets.end()) {
        out.push_back(row);  // left unexpanded: it will match no file
        return;
    }
    for (const std::string& v : set->second)
        expandOne(m, row.substr(0, open) + v + row.substr(close + 1), out);
}

}  // namespace

std::vector<std::string> expandRows(const Manifest& m) {
    std::vector<std::string> out;
    for (const std::string& row : m.rows) expandOne(m, row, out);
    return out;
}

std::string fileForGamePath(const std::string& path) {
    const std::string ext = ".csb";
    if (path.size() > ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0) {
        return path.substr(0, path.size() - ext.size()) + ".layout.json";
    }
    return path;
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> listFiles(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file()) files.push_back(fs::relative(it->path(), root).generic_string());
    }
    // Directory order is unspecified; sorting lets two listings be compared directly.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace assets_test
