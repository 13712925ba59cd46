// The catalogue's pictures, drawn with Cairo: one chart a figure, levels
// along the x axis. Nothing in them depends on the time or the machine's
// speed, so the same records give the same bytes.

#include <cairo.h>

#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CatalogueReport.h"

namespace {

// Turns the level records into three PNG charts: win rate, stars and moves left. Each drawing
// function builds a Chart, which fixes the level range and the top value for good, then paints in
// layers, since later strokes cover earlier ones, and writes the file last. Records must be in
// ascending level order, because the first and last ones set the x range. Records with an error
// keep their place on the axis but add no data. The Cairo context carries colour, font size, dash
// and antialiasing from call to call, so helpers set what they need and undo what would leak.
constexpr int kWidth = 1600;
constexpr int kHeight = 520;
constexpr double kLeft = 70.0, kRight = 30.0, kTop = 56.0, kBottom = 56.0;
constexpr double kPlotWidth = kWidth - kLeft - kRight;
constexpr double kPlotHeight = kHeight - kTop - kBottom;
// Labels of mechanics closer than this (pixels) to the previous one are left
// out of the picture; the summary lists them all.
constexpr double kLabelSpacing = 11.0;
// Levels either side of a level in the win rate's moving mean: a wave of
// difficulty spans tens of levels, a single level's noise does not.
constexpr int kMeanHalfWindow = 7;
// The narrowest bar (pixels) of the stars picture.
constexpr double kMinStarBar = 5.0;

// Channels run from 0 to 1. Alpha defaults to 1, so a colour written with three numbers is opaque;
// the band fill gives a fourth and blends with the page.
struct Colour {
    double r, g, b, a = 1.0;
};
constexpr Colour kInk{0.15, 0.15, 0.18};
constexpr Colour kGrid{0.86, 0.86, 0.88};
constexpr Colour kBandFill{0.55, 0.80, 0.55, 0.45};
constexpr Colour kInBand{0.16, 0.35, 0.70};
constexpr Colour kOutOfBand{0.85, 0.30, 0.10};
constexpr Colour kNoBand{0.50, 0.50, 0.50};
constexpr Colour kMean{0.05, 0.10, 0.30};
constexpr Colour kMechanic{0.55, 0.35, 0.65};
constexpr Colour kSolver{0.10, 0.55, 0.25};
// Indexed by the number of stars reached, 0 to 3.
constexpr Colour kStarColours[4] = {{0.80, 0.80, 0.82}, {0.98, 0.80, 0.55}, {0.96, 0.62, 0.20}, {0.85, 0.45, 0.0}};

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// One chart: a white page, a title, a plot area with levels across and a
// value range up; draw into it, then write it.
class Chart {
public:
    // With no records the range is level 1 to 1, so the span stays 1 and the x scale never divides
    // by zero. The white paint must come before the title, which it would otherwise cover.
    Chart(const std::vector<LevelRecord>& records, const char* title, double top)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight)), m_cr(cairo_create(m_surface.get())),
          m_top(top) {
        m_first = records.empty() ? 1 : records.front().level;
        m_last = records.empty() ? 1 : records.back().level;
        cairo_select_font_face(cr(), "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        set({1, 1, 1});
        cairo_paint(cr());
        cairo_set_font_size(cr(), 17);
        text(kLeft, 28, title, kInk);
    }

    cairo_t* cr() const { return m_cr.get(); }
    // The left edge of a level's slot, not its centre; callers add half of levelWidth() for that.
    // The + 1 gives the last level a slot of its own: for levels 1 to 100 a slot is 1500 / 100 =
    // 15 pixels, so level 1 starts at 70 and x(101) is the right edge, 1570.
    double x(double level) const { return kLeft + (level - m_first) * kPlotWidth / double(m_last - m_first + 1); }
    double levelWidth() const { return kPlotWidth / double(m_last - m_first + 1); }
    // Flips the axis, as Cairo's y grows downwards: 0 lands at 464, the bottom of the plot, and
    // m_top at 56. m_top must not be zero.
    double y(double value) const { return kTop + (1.0 - value / m_top) * kPlotHeight; }

    void set(const Colour& c) const { cairo_set_source_rgba(cr(), c.r, c.g, c.b, c.a); }
    void text(double atX, double atY, const std::string& words, const Colour& c) const {
        set(c);
        cairo_move_to(cr(), atX, atY);
        cairo_show_text(cr(), words.c_str());
    }
    // Measures in the font size set at the moment, so set the size before measuring as well as
    // before drawing.
    double textWidth(const std::string& words) const {
        cairo_text_extents_t extents;
        cairo_text_extents(cr(), words.c_str(), &extents);
        return extents.x_advance;
    }
    void line(double x0, double y0, double x1, double y1, const Colour& c, double width) const {
        set(c);
        cairo_set_line_width(cr(), width);
        cairo_move_to(cr(), x0, y0);
        cairo_line_to(cr(), x1, y1);
        cairo_stroke(cr());
    }
    void dot(double atX, double atY, double radius, const Colour& c) const {
        set(c);
        cairo_arc(cr(), atX, atY, radius, 0, 2 * M_PI);
        cairo_fill(cr());
    }

    // Grid lines and labels at `values` up the side; level numbers along the bottom.
    void axes(const std::vector<double>& values, const char* valueFormat, const char* valueName) const {
        cairo_set_font_size(cr(), 12);
        for (double v : values) {
            line(kLeft, y(v), kLeft + kPlotWidth, y(v), kGrid, 1.0);
            char label[32];
            // The format must take exactly one double; a label longer than 31 characters is cut
            // off.
            std::snprintf(label, sizeof label, valueFormat, v);
            text(kLeft - 8 - textWidth(label), y(v) + 4, label, kInk);
        }
        const int span = m_last - m_first + 1;
        int step = 1;
        // Takes the first round step that leaves about 16 labels or fewer. For 300 levels, 300 /
        // 10 = 30 is too many and 300 / 20 = 15 fits, so every 20th level is labelled.
        for (int candidate : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000})
            if (span / candidate <= 16) {
                step = candidate;
                break;
            }
        // Rounds the first level up to a multiple of the step, so labels are round numbers: from
        // level 101 with step 20 the first label is (101 + 19) / 20 * 20 = 120.
        for (int level = (m_first + step - 1) / step * step; level <= m_last; level += step) {
            if (level < m_first) continue;
            const double at = x(level) + levelWidth() / 2;
            line(at, kTop + kPlotHeight, at, kTop + kPlotHeight + 5, kInk, 1.0);
            const std::string label = std::to_string(level);
            text(at - textWidth(label) / 2, kTop + kPlotHeight + 19, label, kInk);
        }
        text(kLeft + kPlotWidth / 2 - textWidth("level") / 2, kHeight - 14, "level", kInk);
        cairo_save(cr());
        // The text will run upwards after the quarter turn, so it starts half its width below the
        // middle of the plot to end up centred. The save and restore keep the turn from reaching
        // later drawing.
        cairo_translate(cr(), 18, kTop + kPlotHeight / 2 + textWidth(valueName) / 2);
        cairo_rotate(cr(), -M_PI / 2);
        text(0, 0, valueName, kInk);
        cairo_restore(cr());
        set(kInk);
        cairo_set_line_width(cr(), 1.0);
        cairo_rectangle(cr(), kLeft, kTop, kPlotWidth, kPlotHeight);
        cairo_stroke(cr());
    }

    // Key entries from the right end of the title line leftwards.
    void key(const std::vector<std::pair<std::string, Colour>>& entries) const {
        cairo_set_font_size(cr(), 12);
        double right = kWidth - kRight;
        // Walks backwards because places are handed out from the right, so the entries still read
        // left to right in the order given.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            const double width = textWidth(it->first);
            text(right - width, 28, it->first, kInk);
            set(it->second);
            cairo_rectangle(cr(), right - width - 16, 19, 11, 11);
            cairo_fill(cr());
            // Leaves an 18 pixel gap. A 50 pixel label ending at 1570 starts at 1520 with its
            // swatch at 1504, and the next label ends at 1570 - 84 = 1486.
            right -= width + 34;
        }
    }

    bool write(const std::string& path, std::string& error) const {
        cairo_surface_flush(m_surface.get());
        // A surface that could not be created also ends up here: Cairo returns one in an error
        // state instead of null, and writing it fails.
        if (cairo_surface_write_to_png(m_surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
            error = "cannot write the picture '" + path + "'";
            return false;
        }
        return true;
    }

private:
    // Declared before the context because members are initialised in this order and the context is
    // created from the surface.
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> m_surface;
    std::unique_ptr<cairo_t, ContextDeleter> m_cr;
    double m_top;
    int m_first = 1;
    int m_last = 1;
};

bool played(const LevelRecord& r) { return !r.error.has_value(); }

// The level where each mechanic is first taught: a dashed line and its names.
void drawMechanicStarts(const Chart& chart, const std::vector<LevelRecord>& records) {
    cairo_set_font_size(chart.cr(), 10);
    // Far enough left that the first label always passes the spacing test.
    double lastLabel = -1e9;
    for (const LevelRecord& r : records) {
        if (r.taught.empty()) continue;
        const double at = chart.x(r.level) + chart.levelWidth() / 2;
        const double dash[] = {3.0, 3.0};
        cairo_set_dash(chart.cr(), dash, 2, 0);
        chart.line(at, kTop, at, kTop + kPlotHeight, {kMechanic.r, kMechanic.g, kMechanic.b, 0.6}, 1.0);
        // The dash belongs to the context; without this reset the lines, frames and curves drawn
        // later would be dashed too.
        cairo_set_dash(chart.cr(), nullptr, 0, 0);
        if (at - lastLabel < kLabelSpacing) continue;
        // Moves on only when a label is drawn, so the spacing counts from the last visible one.
        // With starts at 100, 106 and 112 the second is left out, but the third is 12 from the
        // first and is labelled.
        lastLabel = at;
        std::string names;
        for (const std::string& name : r.taught) names += (names.empty() ? "" : "+") + name;
        cairo_save(chart.cr());
        cairo_translate(chart.cr(), at - 3, kTop + 4);
        cairo_rotate(chart.cr(), M_PI / 2);
        chart.text(0, 0, names, kMechanic);
        cairo_restore(chart.cr());
    }
}

// The mean of `value` over the played levels within kMeanHalfWindow places
// of each played level, at that level's centre.
std::vector<std::pair<double, double>> movingMean(const Chart& chart, const std::vector<LevelRecord>& records,
                                                  double (*value)(const LevelRecord&), bool (*counts)(const LevelRecord&)) {
    std::vector<std::pair<double, double>> mean;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!counts(records[i])) continue;
        double sum = 0;
        int count = 0;
        // The index is unsigned, so i - 7 would wrap round near the start; there the window begins
        // at 0. Record 3 averages records 0 to 10, record 20 averages 13 to 27. The window counts
        // records, not level numbers, so a gap in the levels does not narrow it.
        for (std::size_t k = i >= std::size_t(kMeanHalfWindow) ? i - kMeanHalfWindow : 0;
             k < records.size() && k <= i + kMeanHalfWindow; ++k)
            if (counts(records[k])) sum += value(records[k]), ++count;
        // The count is at least 1, since record i passed the same test and lies in its own window.
        mean.emplace_back(chart.x(records[i].level) + chart.levelWidth() / 2, sum / count);
    }
    return mean;
}

// Points are joined straight across levels that movingMean left out, so the curve has no breaks. A
// single point gives no line.
void drawLine(const Chart& chart, const std::vector<std::pair<double, double>>& points, const Colour& colour) {
    if (points.size() < 2) return;
    chart.set(colour);
    cairo_set_line_width(chart.cr(), 1.6);
    cairo_move_to(chart.cr(), points.front().first, chart.y(points.front().second));
    for (const auto& [at, value] : points) cairo_line_to(chart.cr(), at, chart.y(value));
    cairo_stroke(chart.cr());
}

bool drawWinRate(const std::vector<LevelRecord>& records, const std::string& path, std::string& error) {
    Chart chart(records, "Win rate of the human-like bot by level, over the designed bands", 1.0);
    // Neighbouring levels of one band make one block, drawn without
    // smoothing, so thin levels leave no seams.
    cairo_set_antialias(chart.cr(), CAIRO_ANTIALIAS_NONE);
    chart.set(kBandFill);
    for (std::size_t i = 0; i < records.size();) {
        // A block ends where the band changes or a level number is missing. If records 0 to 9
        // share a band and record 10 has another, end stops at 10 and the next block starts there.
        // Starting at i + 1 means the loop always advances, also over levels without a band.
        std::size_t end = i + 1;
        while (end < records.size() && records[end].band == records[i].band && records[end].level == records[end - 1].level + 1) ++end;
        if (const DifficultyBand* band = records[i].band) {
            // Rounds outwards to whole pixels. The higher win rate has the smaller y, so the
            // rectangle starts at band->high and its height is positive.
            cairo_rectangle(chart.cr(), std::floor(chart.x(records[i].level)), chart.y(band->high),
                            std::ceil(chart.x(records[end - 1].level + 1)) - std::floor(chart.x(records[i].level)),
                            chart.y(band->low) - chart.y(band->high));
            cairo_fill(chart.cr());
        }
        i = end;
    }
    cairo_set_antialias(chart.cr(), CAIRO_ANTIALIAS_DEFAULT);
    chart.axes({0.0, 0.05, 0.15, 0.40, 0.60, 1.0}, "%.2f", "win rate");
    drawMechanicStarts(chart, records);
    // Dots follow the slot width within limits: 100 levels give 7.5, cut to 4; 300 give 2.5; 1000
    // give 0.75, raised to 1.4 so they stay visible.
    const double radius = std::clamp(chart.levelWidth() / 2, 1.4, 4.0);
    for (const LevelRecord& r : records) {
        if (!played(r)) continue;
        const double at = chart.x(r.level) + chart.levelWidth() / 2;
        chart.dot(at, chart.y(r.winRate), radius, !r.band ? kNoBand : isInBand(*r.band, r.winRate) ? kInBand : kOutOfBand);
        if (r.solverAsked && !r.solverWon) {
            // Puts the cross just above the bottom of the plot whatever the win rate is. With
            // radius 4, s is 6 and base is 464 - 8 = 456, so the arms end at 462, two pixels above
            // the axis.
            const double s = radius + 2, base = chart.y(0) - s - 2;
            chart.line(at - s, base - s, at + s, base + s, kOutOfBand, 1.5);
            chart.line(at - s, base + s, at + s, base - s, kOutOfBand, 1.5);
        }
    }
    drawLine(chart, movingMean(chart, records, [](const LevelRecord& r) { return r.winRate; }, played), kMean);
    chart.key({{"designed band", kBandFill},
               {"in band", kInBand},
               {"outside", kOutOfBand},
               {"no band", kNoBand},
               {"mean of 15 levels", kMean},
               {"new mechanic", kMechanic},
               {"x: solver lost", kOutOfBand}});
    return chart.write(path, error);
}

bool drawStars(const std::vector<LevelRecord>& records, const std::string& path, std::string& error) {
    // Levels in groups wide enough to see: one star bar per level on a
    // short catalogue, per ten levels on the whole one.
    const int span = records.empty() ? 1 : records.back().level - records.front().level + 1;
    // Used when even 50 levels a bar stay under the minimum width. Otherwise the smallest group
    // that fits wins: 300 levels give exactly 5 pixels each and stay single, while 1000 give 1.5,
    // 3, then 7.5, so groups of 5.
    int group = 50;
    for (int candidate : {1, 2, 5, 10, 20, 50})
        if (kPlotWidth * candidate / span >= kMinStarBar) {
            group = candidate;
            break;
        }
    const std::string title = "Stars reached: share of the human-like bot's runs (a lost run reaches none)" +
                              (group > 1 ? ", levels in groups of " + std::to_string(group) : std::string());
    Chart chart(records, title.c_str(), 1.0);
    const int first = records.empty() ? 1 : records.front().level;
    std::map<int, std::array<int, 4>> groups;  // first level of the group -> runs by stars
    for (const LevelRecord& r : records) {
        if (!played(r)) continue;
        // Groups count from the first level, not from multiples of the size: with first 3 and
        // groups of 5, level 11 goes to 3 + 8 / 5 * 5 = 8. A new map entry starts with four zeros.
        std::array<int, 4>& counts = groups[first + (r.level - first) / group * group];
        for (std::size_t k = 0; k < 4; ++k) counts[k] += r.stars[k];
    }
    cairo_set_antialias(chart.cr(), CAIRO_ANTIALIAS_NONE);
    for (const auto& [start, counts] : groups) {
        const int runs = counts[0] + counts[1] + counts[2] + counts[3];
        // Also keeps the shares below from dividing by zero.
        if (runs <= 0) continue;
        // Both edges are rounded the same way, so one bar's right edge is exactly the next group's
        // left edge, with no seam or overlap.
        const double left = std::floor(chart.x(start)), right = std::floor(chart.x(start + group));
        double from = 0.0;
        // Stacks from the bottom, best result first. With 4, 3, 2 and 1 runs at 3, 2, 1 and 0
        // stars, the parts span 0 to 0.4, 0.7, 0.9 and 1.0.
        for (int stars = 3; stars >= 0; --stars) {
            const double share = double(counts[std::size_t(stars)]) / runs;
            chart.set(kStarColours[stars]);
            cairo_rectangle(chart.cr(), left, chart.y(from + share), std::max(1.0, right - left), chart.y(from) - chart.y(from + share));
            cairo_fill(chart.cr());
            from += share;
        }
    }
    cairo_set_antialias(chart.cr(), CAIRO_ANTIALIAS_DEFAULT);
    // Drawn after the bars so that the grid lines and frame stay visible over them.
    chart.axes({0.0, 0.25, 0.5, 0.75, 1.0}, "%.2f", "share of runs");
    chart.key({{"3 stars", kStarColours[3]}, {"2", kStarColours[2]}, {"1", kStarColours[1]}, {"none", kStarColours[0]}});
    return chart.write(path, error);
}

bool drawMovesLeft(const std::vector<LevelRecord>& records, const std::string& path, std::string& error) {
    // The highest value is needed before the chart exists, because its scale is fixed on
    // construction.
    double highest = 0.0;
    for (const LevelRecord& r : records)
        if (played(r)) highest = std::max({highest, r.movesLeftOnWins, r.solverWon ? double(r.solverMovesLeft) : 0.0});
    const double step = highest <= 10 ? 2 : highest <= 25 ? 5 : 10;
    // Rounds up to a whole step: 23 gives step 5 and top 25, 26 gives step 10 and top 30. The
    // minimum of two steps keeps the scale above zero when no level has moves left.
    const double top = std::max(step * 2, std::ceil(highest / step) * step);
    Chart chart(records, "Moves left when the level is won (before the bonus phase)", top);
    std::vector<double> ticks;
    for (double v = 0; v <= top + 1e-9; v += step) ticks.push_back(v);
    chart.axes(ticks, "%.0f", "moves left");
    const double radius = std::clamp(chart.levelWidth() / 2, 1.4, 4.0);
    bool solver = false;
    for (const LevelRecord& r : records) {
        if (!played(r)) continue;
        const double at = chart.x(r.level) + chart.levelWidth() / 2;
        // The solver's dot goes first, so the bot's covers it where both have the same value. The
        // flag adds the solver to the key only if it has a dot.
        if (r.solverWon) chart.dot(at, chart.y(r.solverMovesLeft), radius, kSolver), solver = true;
        if (r.winRate > 0) chart.dot(at, chart.y(r.movesLeftOnWins), radius, kInBand);
    }
    // Levels without a win are left out of the mean as well as the dots, since they have no
    // winning run to average.
    drawLine(chart, movingMean(chart, records, [](const LevelRecord& r) { return r.movesLeftOnWins; },
                               [](const LevelRecord& r) { return played(r) && r.winRate > 0; }),
             kMean);
    std::vector<std::pair<std::string, Colour>> key = {{"human-like bot, mean of its wins", kInBand}, {"its mean of 15 levels", kMean}};
    if (solver) key.push_back({"solver", kSolver});
    chart.key(key);
    return chart.write(path, error);
}

}  // namespace

bool drawCataloguePictures(const std::vector<LevelRecord>& records, const std::string& folder, std::string& error) {
    // Stops at the first picture that fails, leaving its message in error; pictures written before
    // it stay on disk. The folder must already exist.
    return drawWinRate(records, folder + "/" + kWinRatePicture, error) &&
           drawStars(records, folder + "/" + kStarsPicture, error) &&
           drawMovesLeft(records, folder + "/" + kMovesLeftPicture, error);
}
