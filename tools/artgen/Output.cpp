/*
 * Writes pictures and text below one root folder and keeps track of how that went. Each writer
 * first sends its relative path through prepare, which creates the parent folders, and ends in
 * record on success or in fail on a detected error. The list of written paths and the success flag
 * are shared between threads and are touched only under the mutex, while the encoding and the file
 * writes run outside it.
 */
#include "Output.h"

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

namespace artgen {

Output::Output(std::filesystem::path root) : m_root(std::move(root)) {}

std::filesystem::path Output::prepare(const std::string& path) {
    std::filesystem::path full = m_root / path;
    std::error_code ec;
    // With an error code this call does not throw on a file system error. It returns false for a
    // folder that already exists, so only ec tells whether it failed.
    std::filesystem::create_directories(full.parent_path(), ec);
    if (ec) fail(path, "cannot create folder: " + ec.message());
    return full;
}

void Output::fail(const std::string& path, const std::string& why) {
    // The mutex is not recursive, so fail must not be called with it held. Holding it while
    // printing also keeps messages from different threads apart.
    std::lock_guard lock(m_mutex);
    std::cerr << "sugarlane-artgen: " << path << ": " << why << "\n";
    // Nothing sets the flag back to true, so one failure marks the whole run.
    m_ok = false;
}

void Output::record(const std::string& path) {
    std::lock_guard lock(m_mutex);
    m_written.push_back(path);
}

void Output::png(const std::string& path, const Canvas& canvas) {
    std::filesystem::path full = prepare(path);
    cairo_surface_flush(canvas.surface());
    cairo_status_t status = cairo_surface_write_to_png(canvas.surface(), full.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        fail(path, cairo_status_to_string(status));
        return;
    }
    record(path);
}

namespace {

struct FileCloser {
    // unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
    // fclose.
    void operator()(FILE* f) const { std::fclose(f); }
};

// Un-premultiplies Cairo's ARGB32 pixels into RGB rows over a white ground.
std::vector<unsigned char> rgbRows(const Canvas& canvas) {
    cairo_surface_flush(canvas.surface());
    const unsigned char* data = cairo_image_surface_get_data(canvas.surface());
    int stride = cairo_image_surface_get_stride(canvas.surface());
    std::vector<unsigned char> rgb(static_cast<size_t>(canvas.width()) * canvas.height() * 3);
    for (int y = 0; y < canvas.height(); ++y) {
        // Rows are stepped by the stride, which may be larger than width * 4. The shifts below
        // work on native 32-bit values, so the byte order of the machine does not matter.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < canvas.width(); ++x) {
            uint32_t p = row[x];
            unsigned a = p >> 24;
            // A premultiplied channel is at most a, so the sum stays within 255. Half-transparent
            // black, with a = 128 and colour 0, becomes 127; a fully transparent pixel becomes
            // 255, plain white.
            unsigned char* out = &rgb[(static_cast<size_t>(y) * canvas.width() + x) * 3];
            // Premultiplied colour plus the white ground showing through.
            out[0] = static_cast<unsigned char>(((p >> 16) & 0xff) + (255 - a));
            out[1] = static_cast<unsigned char>(((p >> 8) & 0xff) + (255 - a));
            out[2] = static_cast<unsigned char>((p & 0xff) + (255 - a));
        }
    }
    return rgb;
}

}  // namespace

void Output::jpeg(const std::string& path, const Canvas& canvas, int quality) {
    std::filesystem::path full = prepare(path);
    std::unique_ptr<FILE, FileCloser> file(std::fopen(full.c_str(), "wb"));
    if (!file) {
        fail(path, "cannot open for writing");
        return;
    }
    std::vector<unsigned char> rgb = rgbRows(canvas);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file.get());
    info.image_width = static_cast<JDIMENSION>(canvas.width());
    info.image_height = static_cast<JDIMENSION>(canvas.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes after,
    // because the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline itself, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(info.next_scanline) * canvas.width() * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    record(path);
}

void Output::text(const std::string& path, const std::string& content) {
    std::filesystem::path full = prepare(path);
    std::ofstream out(full, std::ios::binary);
    out << content;
    // Closing flushes the buffer, so a write that fails only at that point still shows in the
    // check below.
    out.close();
    if (!out) {
        fail(path, "cannot write");
        return;
    }
    record(path);
}

bool Output::ok() const {
    std::lock_guard lock(m_mutex);
    return m_ok;
}

std::vector<std::string> Output::written() const {
    std::lock_guard lock(m_mutex);
    // Sorting a copy makes the result independent of the order in which threads finished. A path
    // written twice is listed twice.
    std::vector<std::string> sorted = m_written;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

}  // namespace artgen
