/*
 * Turns the XML text of a particle property list into an emitter configuration or one error line.
 * parseParticlePlist parses the XML, finds the emitter dictionary and has a PlistReader copy its
 * scalar values into a map; the read functions then pull typed settings out of that map, filling
 * in defaults for missing keys. The steps run in a fixed order and stop at the first failure,
 * whose message the reader keeps. An embedded picture passes through decodeBase64 and then
 * inflateGzipOrZlib. The configuration reaches the result once the shared settings and the picture
 * have been accepted.
 */
#include "engine/particles/ParticlePlist.h"

#include <tinyxml2.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <exception>
#include <map>

#include "engine/base/TextScan.h"

namespace engine {
namespace {

using text::trim;
using tinyxml2::XMLElement;

// A value as the plist holds it: a number (real, integer, true, false) or text.
struct PlistValue {
    // Tells which of the two fields below holds the value. The lookups check it, so text asked for
    // as a number counts as missing, and the other way round.
    bool isNumber = false;
    float number = 0.f;
    std::string text;
};

// Sizes, speeds and times beyond this are damage, not an effect.
constexpr double kMaxMagnitude = 1.0e7;

// Empty text is 0 (designers write <real/>); anything else must be a finite
// number within ±kMaxMagnitude.
bool parseNumber(std::string_view raw, float& out) {
    std::string_view s = trim(raw);
    if (s.empty()) {
        out = 0.f;
        return true;
    }
    if (s.front() == '+') s.remove_prefix(1);
    double value = 0.0;
    // NaN compares false with everything and would slip through the magnitude test below, so it
    // has to be refused here.
    if (!text::parseWhole(s, value) || !std::isfinite(value)) return false;
    if (std::fabs(value) > kMaxMagnitude) return false;
    out = static_cast<float>(value);
    return true;
}

// Holds the dictionary's values by key, together with the error of the step that failed. read()
// has to run before the lookups, which otherwise find nothing and give their fallbacks.
class PlistReader {
public:
    // Collects the keys of the emitter dictionary; false with the error set on a fault.
    bool read(const XMLElement* dict) {
        // A plist dictionary is a flat run of siblings: key, value, key, value. The loop pairs
        // each key with the element after it.
        for (const XMLElement* e = dict->FirstChildElement(); e; e = e->NextSiblingElement()) {
            if (std::strcmp(e->Name(), "key") != 0) continue;
            const char* keyText = e->GetText();
            const std::string key = keyText ? keyText : "";
            const XMLElement* value = e->NextSiblingElement();
            // A key at the very end, with nothing after it, fails the whole file.
            if (!value) return fail("key \"" + key + "\" has no value");
            if (!readValue(key, value)) return false;
            // Stand on the value, so that the loop's own step moves to the next key.
            e = value;
        }
        return true;
    }

    // The fallback covers both a missing key and a key that holds text.
    float number(const char* key, float fallback = 0.f) const {
        const auto it = m_values.find(key);
        return it != m_values.end() && it->second.isNumber ? it->second.number : fallback;
    }
    // Counts text values too, so a key can be present while number() still gives its fallback.
    bool has(const char* key) const { return m_values.count(key) != 0; }
    std::string text(const char* key) const {
        const auto it = m_values.find(key);
        return it != m_values.end() && !it->second.isNumber ? it->second.text : std::string();
    }
    // Returns false so that a caller can record the error and leave in one statement.
    bool fail(std::string what) {
        m_error = std::move(what);
        return false;
    }
    const std::string& error() const { return m_error; }

private:
    bool readValue(const std::string& key, const XMLElement* value) {
        const std::string kind = value->Name();
        PlistValue v;
        if (kind == "real" || kind == "integer") {
            const char* t = value->GetText();
            // GetText() is null for an element such as <real/>; it is passed on as empty text,
            // which reads as 0.
            if (!parseNumber(t ? t : "", v.number)) {
                return fail("key \"" + key + "\": <" + kind + "> \"" + std::string(t ? t : "") +
                            "\" is not a number");
            }
            v.isNumber = true;
        } else if (kind == "true" || kind == "false") {
            // Booleans are stored as numbers, so a flag may be written as <true/> or as
            // <integer>1</integer>.
            v.isNumber = true;
            v.number = kind == "true" ? 1.f : 0.f;
        } else if (kind == "string") {
            const char* t = value->GetText();
            v.text = t ? t : "";
        } else {
            return true;  // arrays, dates, nested dictionaries: not emitter keys we read
        }
        // A key that appears twice keeps its last value.
        m_values[key] = std::move(v);
        return true;
    }

    std::map<std::string, PlistValue> m_values;
    std::string m_error;
};

// Compares before any cast to integer, so a fractional or negative value is refused instead of
// being turned into some other factor.
bool isKnownBlendFactor(float f) {
    static const uint32_t kFactors[] = {BlendFunc::ZERO,      BlendFunc::ONE,
                                        BlendFunc::SRC_COLOR, BlendFunc::ONE_MINUS_SRC_COLOR,
                                        BlendFunc::SRC_ALPHA, BlendFunc::ONE_MINUS_SRC_ALPHA,
                                        BlendFunc::DST_ALPHA, BlendFunc::ONE_MINUS_DST_ALPHA,
                                        BlendFunc::DST_COLOR, BlendFunc::ONE_MINUS_DST_COLOR};
    for (uint32_t k : kFactors) {
        if (f == float(k)) return true;
    }
    return false;
}

// Joins prefix and channel into the key: "startColor" and "Red" look up "startColorRed". The
// fallback applies to each channel alone, so a file may give only some of them.
Color4F readColor(const PlistReader& r, const std::string& prefix, float fallback) {
    auto c = [&](const char* channel) { return r.number((prefix + channel).c_str(), fallback); };
    return {c("Red"), c("Green"), c("Blue"), c("Alpha")};
}

void readGravityMode(const PlistReader& r, ParticleEmitterConfig& c) {
    auto& g = c.gravity;
    g.gravity = {r.number("gravityx"), r.number("gravityy")};
    g.speed = r.number("speed");
    g.speedVar = r.number("speedVariance");
    g.radialAccel = r.number("radialAcceleration");
    g.radialAccelVar = r.number("radialAccelVariance");
    g.tangentialAccel = r.number("tangentialAcceleration");
    g.tangentialAccelVar = r.number("tangentialAccelVariance");
    g.rotationIsDir = r.number("rotationIsDir") != 0.f;
}

// Particles travel from the max radius to the min radius, so max becomes the start and min the
// end. Nothing requires max to be the larger one.
void readRadiusMode(const PlistReader& r, ParticleEmitterConfig& c) {
    auto& rm = c.radius;
    rm.startRadius = r.number("maxRadius");
    rm.startRadiusVar = r.number("maxRadiusVariance");
    rm.endRadius = r.number("minRadius");
    rm.endRadiusVar = r.number("minRadiusVariance");
    rm.rotatePerSecond = r.number("rotatePerSecond");
    rm.rotatePerSecondVar = r.number("rotatePerSecondVariance");
}

bool readCommon(PlistReader& r, ParticleEmitterConfig& c) {
    const float maxParticles = r.number("maxParticles");
    // A missing key reads as 0 and fails here as well. 0.5 is refused, while 1.9 passes and is cut
    // to 1 below.
    if (!(maxParticles >= 1.f)) return r.fail("maxParticles must be at least 1");
    // The limit is applied while the value is still a float: 25000 becomes 10000.
    c.maxParticles = maxParticles > float(ParticleEmitterConfig::kMaxParticles)
                         ? ParticleEmitterConfig::kMaxParticles
                         : static_cast<int>(maxParticles);
    c.duration = r.number("duration", -1.f);
    c.life = r.number("particleLifespan");
    c.lifeVar = r.number("particleLifespanVariance");
    if (r.has("emissionRate")) {
        c.emissionRate = r.number("emissionRate");
    } else {
        // Without a rate of its own, the emitter gets the one that just keeps the pool full: 200
        // particles living 4 s give 50 per second. A life of 0 would divide by zero, so it gives
        // no emission.
        c.emissionRate = c.life > 0.f ? float(c.maxParticles) / c.life : 0.f;
    }
    if (c.emissionRate < 0.f) c.emissionRate = 0.f;
    c.angle = r.number("angle");
    c.angleVar = r.number("angleVariance");
    c.sourcePositionVar = {r.number("sourcePositionVariancex"), r.number("sourcePositionVariancey")};
    c.startSize = r.number("startParticleSize");
    c.startSizeVar = r.number("startParticleSizeVariance");
    // A missing key gives -1, which keeps the start size; an explicit 0 shrinks the particle to
    // nothing.
    c.endSize = r.number("finishParticleSize", -1.f);
    c.endSizeVar = r.number("finishParticleSizeVariance");
    c.startSpin = r.number("rotationStart");
    c.startSpinVar = r.number("rotationStartVariance");
    c.endSpin = r.number("rotationEnd");
    c.endSpinVar = r.number("rotationEndVariance");
    c.startColor = readColor(r, "startColor", 1.f);
    c.startColorVar = readColor(r, "startColorVariance", 0.f);
    c.endColor = readColor(r, "finishColor", 1.f);
    c.endColorVar = readColor(r, "finishColorVariance", 0.f);

    const float src = r.number("blendFuncSource", float(BlendFunc::SRC_ALPHA));
    const float dst = r.number("blendFuncDestination", float(BlendFunc::ONE_MINUS_SRC_ALPHA));
    if (!isKnownBlendFactor(src) || !isKnownBlendFactor(dst)) {
        return r.fail("blendFuncSource/blendFuncDestination is not a blend factor");
    }
    // The check above makes these casts exact.
    c.blend = {static_cast<uint32_t>(src), static_cast<uint32_t>(dst)};

    const float mode = r.number("emitterType");
    if (mode != 0.f && mode != 1.f) return r.fail("emitterType must be 0 (gravity) or 1 (radius)");
    c.mode = mode == 0.f ? ParticleEmitterConfig::Mode::Gravity : ParticleEmitterConfig::Mode::Radius;
    // A value other than 1 or 2 falls back to Free, whereas an unknown emitterType fails the file.
    const float positionType = r.number("positionType");
    c.positionType = positionType == 1.f   ? ParticleEmitterConfig::PositionType::Relative
                     : positionType == 2.f ? ParticleEmitterConfig::PositionType::Grouped
                                           : ParticleEmitterConfig::PositionType::Free;
    return true;
}

// Keeps the file name even when a picture is embedded, so the caller can fall back to it. A
// damaged embedded picture fails the whole file, with or without a name.
bool readTexture(PlistReader& r, ParticleEmitterConfig& c) {
    c.textureFileName = r.text("textureFileName");
    const std::string data = r.text("textureImageData");
    if (trim(data).empty()) return true;
    std::vector<uint8_t> packed;
    if (!decodeBase64(data, packed)) return r.fail("textureImageData is not base64");
    if (!inflateGzipOrZlib(packed, c.textureImageData)) {
        return r.fail("textureImageData is not a gzip or zlib stream");
    }
    return true;
}

// Accepts a bare <dict> root as well as one wrapped in <plist>. Null means that neither was found.
const XMLElement* findEmitterDict(const tinyxml2::XMLDocument& doc) {
    const XMLElement* root = doc.RootElement();
    if (!root) return nullptr;
    if (std::strcmp(root->Name(), "dict") == 0) return root;
    if (std::strcmp(root->Name(), "plist") != 0) return nullptr;
    return root->FirstChildElement("dict");
}

// Takes both the standard alphabet (+ and /) and the URL one (- and _). Returns -1 for any other
// byte.
int base64Digit(unsigned char ch) {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A';
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') return ch - '0' + 52;
    if (ch == '+' || ch == '-') return 62;
    if (ch == '/' || ch == '_') return 63;
    return -1;
}

}  // namespace

// Collects six bits per digit and emits a byte whenever eight are there. For "TWFu", T (19) and W
// (22) give 1238; shifted right by the 4 spare bits that is 77, the letter M. After a failure, out
// may hold the bytes decoded so far.
bool decodeBase64(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    uint32_t bits = 0;
    int bitCount = 0;
    bool padding = false;
    for (const char raw : text) {
        const auto ch = static_cast<unsigned char>(raw);
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') continue;
        if (ch == '=') {
            padding = true;
            continue;
        }
        const int digit = base64Digit(ch);
        // Once padding has begun, only more padding or white space may follow.
        if (digit < 0 || padding) return false;
        // Bits already written out are never cleared; they drift off the top of the unsigned
        // value, and the mask below ignores them.
        bits = (bits << 6) | uint32_t(digit);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(static_cast<uint8_t>((bits >> bitCount) & 0xFFu));
        }
    }
    return bitCount < 6;  // a lone trailing digit carries no whole byte
}

bool inflateGzipOrZlib(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, std::size_t maxOutput) {
    out.clear();
    // An empty input is a failure, as is a valid stream that unpacks to nothing (see the return).
    if (in.empty()) return false;
    z_stream stream{};
    // 15 window bits + 32: detect a gzip or a zlib header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    uint8_t chunk[16384];
    int status = Z_OK;
    // Unpacks one chunk per pass. Errors set status and leave the loop instead of returning, so
    // that inflateEnd always frees zlib's state.
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        const std::size_t produced = sizeof chunk - stream.avail_out;
        // Tested before the append, so out never grows past maxOutput, however far a small input
        // would expand.
        if (out.size() + produced > maxOutput) {
            status = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (status == Z_OK && produced == 0 && stream.avail_in == 0) {
            status = Z_BUF_ERROR;  // truncated stream
        }
    }
    inflateEnd(&stream);
    // A stream that broke off or went over the limit leaves no partial output behind.
    if (status != Z_STREAM_END) out.clear();
    return status == Z_STREAM_END && !out.empty();
}

ParticleParseResult parseParticlePlist(std::string_view text) {
    ParticleParseResult result;
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        result.error = "the file is empty";
        return result;
    }
    try {
        tinyxml2::XMLDocument doc;
        if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
            result.error = std::string("XML error: ") + doc.ErrorStr();
            return result;
        }
        // The elements belong to doc, so dict is valid only while doc lives; the reader copies
        // what it keeps.
        const XMLElement* dict = findEmitterDict(doc);
        if (!dict) {
            result.error = "no <plist><dict> at the root";
            return result;
        }
        PlistReader reader;
        ParticleEmitterConfig config;
        // Evaluated left to right and stopped at the first false, so reader.error() is the message
        // of the step that failed, and the picture is unpacked only after the settings have
        // passed.
        if (reader.read(dict) && readCommon(reader, config) && readTexture(reader, config)) {
            // Only the chosen mode's keys are read, and this step cannot fail; the other mode's
            // settings keep their defaults.
            if (config.mode == ParticleEmitterConfig::Mode::Gravity) {
                readGravityMode(reader, config);
            } else {
                readRadiusMode(reader, config);
            }
            result.config = std::move(config);
        } else {
            result.error = reader.error();
        }
    } catch (const std::exception& e) {
        // Keeps the rule that a result with an error has no config.
        result.config.reset();
        result.error = std::string("cannot read particle file: ") + e.what();
    }
    return result;
}

}  // namespace engine
