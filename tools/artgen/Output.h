// Output: writes the generated files under one root folder and remembers
// every relative path written. Thread-safe; a failed write is reported once
// on stderr and makes ok() false.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "Canvas.h"

namespace artgen {

class Output {
public:
    explicit Output(std::filesystem::path root);

    void png(const std::string& path, const Canvas& canvas);
    // JPEG through libjpeg-turbo (Cairo writes only PNG); alpha is dropped.
    void jpeg(const std::string& path, const Canvas& canvas, int quality = 90);
    void text(const std::string& path, const std::string& content);
    // Reports a file that could not be made; ok() turns false.
    void fail(const std::string& path, const std::string& why);

    const std::filesystem::path& root() const { return m_root; }
    bool ok() const;
    std::vector<std::string> written() const;  // sorted

private:
    std::filesystem::path prepare(const std::string& path);
    void record(const std::string& path);

    std::filesystem::path m_root;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_written;
    bool m_ok = true;
};

}  // namespace artgen
