/*
 * Feeds byte arrays held in memory to the SDL image decoder, so no picture files are needed. One
 * small PNG serves both tests: whole, it must give exact pixels; cut short or altered, it must be
 * refused.
 */
#include "engine/backends/sdl/SdlImageDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// A 3x2 RGBA PNG: red, half-transparent green, transparent blue / (10,20,30,40), white, black.
const std::vector<uint8_t> kTinyPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66, 0x1a, 0x00, 0x00, 0x00,
    0x1b, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x08, 0x1b, 0x40, 0x14, 0x03,
    0x97, 0x88, 0x9c, 0xc6, 0x7f, 0x20, 0x60, 0x00, 0xf2, 0x00, 0x79, 0x95, 0x09, 0xdc, 0xab, 0xa3, 0x0f, 0x93,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST(SdlImageDecoderTest, PngBecomesRgbaRowsTopToBottom) {
    SdlImageDecoder decoder;
    Image image;
    ASSERT_TRUE(decoder.decode(kTinyPng, image));
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    // Two rows of three pixels, 24 bytes without padding. Colours stay unmultiplied: (10,20,30,40)
    // would otherwise come out near (2,3,5,40), and the transparent blue would lose its 255.
    const std::vector<uint8_t> expected = {255, 0, 0, 255, 0,   255, 0,   128, 0, 0, 255, 0,
                                           10,  20, 30, 40, 255, 255, 255, 255, 0, 0, 0,   255};
    EXPECT_EQ(image.rgba, expected);
}

TEST(SdlImageDecoderTest, BadBytesFailAndLeaveTheImageEmpty) {
    SdlImageDecoder decoder;
    std::vector<uint8_t> truncated(kTinyPng.begin(), kTinyPng.begin() + 40);
    std::vector<uint8_t> corrupted = kTinyPng;
    // Changes the 19 bytes from 41 to 59 and keeps the length and the PNG signature, so neither of
    // those can give the damage away.
    for (std::size_t i = 41; i < 60; ++i) corrupted[i] ^= 0x5a;
    const std::vector<std::vector<uint8_t>> cases = {
        {}, {1, 2, 3}, std::vector<uint8_t>(100, 0xff), truncated, corrupted,
        std::vector<uint8_t>{0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 'J', 'F', 'I', 'F'},  // a JPEG header only
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The index names the failing case: 3 is the truncated PNG, 4 the corrupted one.
        SCOPED_TRACE(i);
        Image image;
        // A width left over from earlier use must not survive a failed decode.
        image.width = 5;
        EXPECT_FALSE(decoder.decode(cases[i], image));
        EXPECT_TRUE(image.empty());
        EXPECT_TRUE(image.rgba.empty());
    }
}

}  // namespace
}  // namespace engine
