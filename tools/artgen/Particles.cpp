// Particle systems (property lists in the common emitter format) and their
// textures: the sparkle tail of hints and arrivals, the burst of a star.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Families.h"
#include "Shapes.h"

namespace artgen {

namespace {

using Keys = std::vector<std::pair<std::string, double>>;

// Builds the property list as text, with the entries in the order given and the texture name last.
// Nothing is escaped, so keys and the texture path must not contain XML characters such as & or <.
std::string plist(const Keys& numbers, const std::string& texture) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : numbers) {
        char buf[64];
        // Whole numbers are written as reals too: 40 becomes 40.0000.
        std::snprintf(buf, sizeof buf, "%.4f", value);
        out += "  <key>" + key + "</key>\n  <real>" + buf + "</real>\n";
    }
    out += "  <key>textureFileName</key>\n  <string>" + texture + "</string>\n</dict>\n</plist>\n";
    return out;
}

// Returns the colour entries that both emitters append to their own: a start colour and a finish
// colour, with alpha going from 1 to 0 so that particles fade out. Only the red, green and blue of
// the start colour get a variance.
Keys colours(double r0, double g0, double b0, double r1, double g1, double b1) {
    return {{"startColorRed", r0},          {"startColorGreen", g0},
            {"startColorBlue", b0},         {"startColorAlpha", 1},
            {"finishColorRed", r1},         {"finishColorGreen", g1},
            {"finishColorBlue", b1},        {"finishColorAlpha", 0},
            {"startColorVarianceRed", 0.1}, {"startColorVarianceGreen", 0.1},
            {"startColorVarianceBlue", 0.1}};
}

// Draws in white only, so the texture brings no hue of its own; the colours are given in the
// property lists.
void particleTexture(Output& out, const std::string& path, bool star) {
    Canvas cv(32, 32);
    cairo_t* cr = cv.cr();
    circle(cr, 16, 16, 16);
    // The gradient reaches zero alpha at radius 16, exactly the edge of the 32-pixel canvas, so
    // the glow has no visible border.
    setRadialGradient(cr, 16, 16, 0, 16, 16, 16, {{0, Rgb{1, 1, 1}, 1}, {1, Rgb{1, 1, 1}, 0}});
    cairo_fill(cr);
    if (star) {
        // The fill above has cleared the circle from the path, so the star starts on an empty one
        // and lies over the glow.
        roundedPolygon(cr, starPoints(16, 17, 14, 6, 5, 0), 1.5);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
    }
    out.png(path, cv);
}

}  // namespace

// The texture paths appear twice, once where the picture is written and once inside the property
// list, and must stay the same in both. They are full asset paths, not relative to the list's
// folder.
void writeParticles(Output& out) {
    particleTexture(out, "pic/particle/tail_dot.png", false);
    particleTexture(out, "pic/particle/star_dot.png", true);

    // The angle of 90 with a variance of 180 covers the full circle, so particles leave in every
    // direction. Speeds range from 30 to 90, and sizes start between 16 and 36 and shrink to 4.
    Keys tail = {{"maxParticles", 40},
                 {"duration", 0.6},
                 {"particleLifespan", 0.6},
                 {"particleLifespanVariance", 0.2},
                 {"angle", 90},
                 {"angleVariance", 180},
                 {"speed", 60},
                 {"speedVariance", 30},
                 {"sourcePositionVariancex", 20},
                 {"sourcePositionVariancey", 20},
                 {"startParticleSize", 26},
                 {"startParticleSizeVariance", 10},
                 {"finishParticleSize", 4},
                 {"rotationStart", 0},
                 {"rotationEnd", 180},
                 {"blendFuncSource", 770},
                 {"blendFuncDestination", 1},
                 {"emitterType", 0},
                 {"gravityx", 0},
                 {"gravityy", -40},
                 {"positionType", 0}};
    for (auto& kv : colours(1.0, 0.95, 0.6, 1.0, 0.6, 0.85)) tail.push_back(kv);
    out.text("pic/particle/Tail_particle.plist", plist(tail, "pic/particle/tail_dot.png"));

    // A shorter and stronger emission than the tail: 0.25 seconds instead of 0.6, with speeds from
    // 140 to 300. Lifespans reach 1.2 seconds, so particles are still visible well after the
    // emission has ended.
    Keys star = {{"maxParticles", 30},
                 {"duration", 0.25},
                 {"particleLifespan", 0.9},
                 {"particleLifespanVariance", 0.3},
                 {"angle", 90},
                 {"angleVariance", 180},
                 {"speed", 220},
                 {"speedVariance", 80},
                 {"sourcePositionVariancex", 4},
                 {"sourcePositionVariancey", 4},
                 {"startParticleSize", 40},
                 {"startParticleSizeVariance", 12},
                 {"finishParticleSize", 8},
                 {"rotationStart", 0},
                 {"rotationStartVariance", 180},
                 {"rotationEnd", 360},
                 {"blendFuncSource", 770},
                 {"blendFuncDestination", 1},
                 {"emitterType", 0},
                 {"gravityx", 0},
                 {"gravityy", -300},
                 {"positionType", 0}};
    // The colours are appended before plist is called, since it writes only what the vector holds
    // at that moment.
    for (auto& kv : colours(1.0, 0.9, 0.3, 1.0, 0.5, 0.8)) star.push_back(kv);
    out.text("pic/particle/star_achieve.plist", plist(star, "pic/particle/star_dot.png"));
}

}  // namespace artgen
