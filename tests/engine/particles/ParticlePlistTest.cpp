/*
 * Feeds property lists, from fixture files and from strings built in place, to parseParticlePlist
 * and checks the result it hands back. That result holds either a config or an error text, so a
 * test asserts the config first and prints the error if it is absent. The first two tests read
 * whole sample files; the later ones narrow down to the spelling of a number, broken input, the
 * pool limit, and the base64 and inflate steps that an embedded picture passes through.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/particles/ParticlePlist.h"
#include "tests/engine/support/FixtureFiles.h"

namespace engine {
namespace {

std::string fixture(const std::string& name) { return testing::readFixtureFile("particles/" + name); }

// Wraps a run of key and value elements in a complete document, so that a test can vary one value
// and know that nothing around it is malformed.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

TEST(ParticlePlist, ReadsTheGravityEmitterOfTheSampleFile) {
    const ParticleParseResult r = parseParticlePlist(fixture("burst.plist"));
    ASSERT_TRUE(r.config) << r.error;
    const ParticleEmitterConfig& c = *r.config;
    EXPECT_EQ(c.maxParticles, 50);
    EXPECT_FLOAT_EQ(c.emissionRate, 100.f);
    EXPECT_FLOAT_EQ(c.duration, 0.3f);
    EXPECT_FLOAT_EQ(c.life, 0.99f);
    EXPECT_FLOAT_EQ(c.angle, 90.f);
    EXPECT_FLOAT_EQ(c.angleVar, 20.f);
    EXPECT_EQ(c.mode, ParticleEmitterConfig::Mode::Gravity);
    EXPECT_FLOAT_EQ(c.gravity.speed, 120.f);
    EXPECT_EQ(c.gravity.gravity, Vec2(0.f, -200.f));
    EXPECT_FLOAT_EQ(c.startSize, 16.f);
    EXPECT_FLOAT_EQ(c.endSize, 2.f);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.8f);
    EXPECT_FLOAT_EQ(c.endColor.a, 0.f);
    EXPECT_FLOAT_EQ(c.endColor.r, 1.f) << "a missing colour key keeps white";
    EXPECT_EQ(c.blend, BlendFunc::ADDITIVE);
    EXPECT_EQ(c.textureFileName, "spark.png");
    EXPECT_TRUE(c.textureImageData.empty());
}

TEST(ParticlePlist, ReadsTheRadiusEmitterAndInflatesTheEmbeddedPicture) {
    const ParticleParseResult r = parseParticlePlist(fixture("orbit_embedded.plist"));
    ASSERT_TRUE(r.config) << r.error;
    const ParticleEmitterConfig& c = *r.config;
    EXPECT_EQ(c.mode, ParticleEmitterConfig::Mode::Radius);
    EXPECT_EQ(c.maxParticles, 20) << "<real>20.0</real> counts as well as an integer";
    EXPECT_FLOAT_EQ(c.duration, -1.f);
    // With 20 particles and a derived rate of 40, the life in the sample has to be 20 / 40 = 0.5
    // s.
    EXPECT_FLOAT_EQ(c.emissionRate, 40.f) << "no emissionRate: maxParticles / life";
    EXPECT_FLOAT_EQ(c.radius.startRadius, 40.f);
    EXPECT_FLOAT_EQ(c.radius.startRadiusVar, 0.f);
    EXPECT_FLOAT_EQ(c.radius.endRadius, 5.f);
    EXPECT_FLOAT_EQ(c.radius.rotatePerSecond, 180.f);
    EXPECT_EQ(c.blend, BlendFunc::ALPHA_NON_PREMULTIPLIED) << "default blend";
    const std::vector<uint8_t> pngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // std::equal below reads eight bytes of the picture with no bound of its own, so the length
    // has to be asserted first.
    ASSERT_GE(c.textureImageData.size(), pngSignature.size());
    EXPECT_TRUE(std::equal(pngSignature.begin(), pngSignature.end(), c.textureImageData.begin()));
    // The signature shows that the data was inflated to a PNG at all; comparing with the file
    // shows that no byte was lost or added after it.
    const std::string png = fixture("spark.png");
    EXPECT_EQ(c.textureImageData, std::vector<uint8_t>(png.begin(), png.end()));
}

TEST(ParticlePlist, NumberForms) {
    struct Case {
        const char* element;
        bool ok;
        float value;
    };
    // The last two rows fix the range: 9999999 is accepted, while -1e8 is refused although a float
    // can hold it. 9999999 lies below 2^24, so a float stores it exactly. 1e999 is beyond even a
    // double.
    const Case cases[] = {
        {"<real>2.5</real>", true, 2.5f},
        {"<integer>7</integer>", true, 7.f},
        {"<real/>", true, 0.f},
        {"<real></real>", true, 0.f},
        {"<integer/>", true, 0.f},
        {"<real> -3 </real>", true, -3.f},
        {"<real>1e2</real>", true, 100.f},
        {"<real>+4</real>", true, 4.f},
        {"<true/>", true, 1.f},
        {"<false/>", true, 0.f},
        {"<real>abc</real>", false, 0.f},
        {"<integer>3x</integer>", false, 0.f},
        {"<real>nan</real>", false, 0.f},
        {"<real>1e999</real>", false, 0.f},
        {"<real>-1e8</real>", false, 0.f},
        {"<integer>9999999</integer>", true, 9999999.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // maxParticles is valid and comes first, so a refusal can only be due to angle, and the
        // error has to name that key.
        const ParticleParseResult r = parseParticlePlist(
            plist(std::string("<key>maxParticles</key><integer>5</integer><key>angle</key>") + c.element));
        ASSERT_EQ(bool(r.config), c.ok) << r.error;
        if (c.ok) {
            EXPECT_FLOAT_EQ(r.config->angle, c.value);
        } else {
            EXPECT_NE(r.error.find("angle"), std::string::npos) << r.error;
        }
    }
}

TEST(ParticlePlist, MalformedFilesGiveOneErrorLine) {
    // The string aGVsbG8= is sound base64 for "hello": it gets past the decoder and fails one step
    // later, because "hello" is not compressed data. The row with !!! already fails in the
    // decoder.
    const std::string cases[] = {
        "",
        "not xml at all",
        "<plist><dict><key>maxParticles</key><integer>5</integer>",  // unclosed
        "<plist><array/></plist>",
        plist("<key>angle</key><real>1</real>"),  // no maxParticles
        "<plist><dict><key>maxParticles</key><integer>0</integer></dict></plist>",
        "<plist><dict><key>maxParticles</key><integer>5</integer><key>emitterType</key><integer>3</integer></"
        "dict></plist>",
        "<plist><dict><key>maxParticles</key><integer>5</integer><key>blendFuncSource</key><integer>12</"
        "integer></dict></plist>",
        "<plist><dict><key>maxParticles</key><integer>5</integer><key>textureImageData</key><string>!!!</"
        "string></dict></plist>",
        "<plist><dict><key>maxParticles</key><integer>5</integer><key>textureImageData</"
        "key><string>aGVsbG8=</string></dict></plist>",
        "<plist><dict><key>maxParticles</key></dict></plist>",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const ParticleParseResult r = parseParticlePlist(text);
        EXPECT_FALSE(r.config);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(ParticlePlist, ClampsAHugePoolAndSkipsUnknownValueKinds) {
    // 5000000 is below the 9999999 that NumberForms accepts, so it is the pool limit that acts
    // here. The angle stands after the array: reading 45 shows that the array was passed over
    // whole, its inner real included.
    const ParticleParseResult r = parseParticlePlist(plist(
        "<key>maxParticles</key><integer>5000000</integer><key>frames</key><array><real>1</real></array>"
        "<key>angle</key><real>45</real>"));
    ASSERT_TRUE(r.config) << r.error;
    EXPECT_EQ(r.config->maxParticles, ParticleEmitterConfig::kMaxParticles);
    EXPECT_FLOAT_EQ(r.config->angle, 45.f);
}

TEST(ParticlePlist, Base64AndInflateRefuseDamage) {
    std::vector<uint8_t> out;
    // The seven digits carry 42 bits, which make five bytes with two bits to spare; the line break
    // between them counts for nothing.
    EXPECT_TRUE(decodeBase64("aGVs\nbG8=", out));
    EXPECT_EQ(std::string(out.begin(), out.end()), "hello");
    EXPECT_FALSE(decodeBase64("aGVsbG8=x", out)) << "digits after padding";
    // One digit carries six bits, too few for a byte.
    EXPECT_FALSE(decodeBase64("a", out)) << "a lone digit";
    EXPECT_FALSE(inflateGzipOrZlib({}, out));
    // A gzip header takes ten bytes and this input ends after four.
    EXPECT_FALSE(inflateGzipOrZlib({0x1f, 0x8b, 0x08, 0x00}, out)) << "truncated gzip";
}

}  // namespace
}  // namespace engine
