#pragma once
// Stand-ins for the backends: a renderer that "rasterises" (so the director
// builds draw lists) without drawing, and an image decoder that reads a tiny
// text format "W H" into a blank picture of that size.

#include <sstream>
#include <string>

#include "engine/render/Renderer.h"

namespace engine::test {

class RecordingRenderer : public Renderer {
public:
    Ptr<Texture> createTexture(const Image& image, const std::string& key) override {
        ++texturesMade;
        return makeRef<Texture>(image.width, image.height, nullptr, key);
    }
    bool render(const DrawList& list, Size framePixels, Color4B clearColor) override {
        (void)list;
        (void)framePixels;
        (void)clearColor;
        ++framesRendered;
        return true;
    }
    int texturesMade = 0;
    int framesRendered = 0;
};

class SizeOnlyDecoder : public ImageDecoder {
public:
    bool decode(const std::vector<uint8_t>& bytes, Image& out) override {
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        int w = 0, h = 0;
        if (!(in >> w >> h) || w <= 0 || h <= 0) return false;
        out.width = w;
        out.height = h;
        out.rgba.assign(std::size_t(w) * std::size_t(h) * 4, 255);
        return true;
    }
    bool resample(const Image& source, const Rect& part, int width, int height, Image& out) override {
        if (source.empty() || part.size.width <= 0.f || width <= 0 || height <= 0) return false;
        out.width = width;
        out.height = height;
        out.rgba.assign(std::size_t(width) * std::size_t(height) * 4, 255);
        return true;
    }
};

// Text is (half the size per byte) × size, rendered as a blank picture.
class FixedWidthFonts : public FontRasterizer {
public:
    bool renderText(const std::string& text, const std::string& fontName, float pixelSize, Image& out) override {
        ++rendered;
        const Size s = measureText(text, fontName, pixelSize);
        out.width = int(s.width);
        out.height = int(s.height);
        out.rgba.assign(std::size_t(out.width) * std::size_t(out.height) * 4, 255);
        return out.width > 0;
    }
    Size measureText(const std::string& text, const std::string&, float pixelSize) override {
        return Size(float(text.size()) * pixelSize / 2.f, pixelSize);
    }
    int rendered = 0;
};

inline Ptr<Texture> fakeTexture(int w, int h, const std::string& key = "fake") {
    return makeRef<Texture>(w, h, nullptr, key);
}

}  // namespace engine::test
