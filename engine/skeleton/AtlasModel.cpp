/*
 * Parses atlas text line by line into pages and regions. parseAtlas() feeds each line to
 * AtlasReader, which decides from blank lines and colons whether a line names a page, names a
 * region or sets a key of the one named last. A region is checked only when the next name or the
 * end of the text arrives, since its keys may come in any order. The first failure stops the
 * reading, and its message with the line number becomes the result's error.
 */
#include "engine/skeleton/AtlasModel.h"

#include <exception>

#include "engine/base/TextScan.h"

namespace engine::spine {
namespace {

using text::trim;

// Also bounds each parsed number to ±65536, so the sums of position and size in finishRegion()
// cannot overflow an int.
constexpr int kMaxPixels = 1 << 16;  // no page is wider than this

// "a, b, c" into up to `count` integers; false unless exactly `count` are there.
bool parseInts(std::string_view s, int* out, int count) {
    // For count 2, "12, 34" gives 12, then 34. "12" fails for want of a comma, and "12, 34, 56"
    // fails because one is left over. out may be partly written on failure, so callers pass
    // scratch space and copy from it after success.
    for (int i = 0; i < count; ++i) {
        const auto comma = s.find(',');
        const std::string_view part = trim(s.substr(0, comma));
        if (!text::parseWhole(part, out[i])) return false;
        if (out[i] < -kMaxPixels || out[i] > kMaxPixels) return false;
        if (i + 1 < count) {
            if (comma == std::string_view::npos) return false;
            s.remove_prefix(comma + 1);
        } else if (comma != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

class AtlasReader {
public:
    bool readLine(std::string_view raw, int lineNumber) {
        m_line = lineNumber;
        const std::string_view line = trim(raw);
        if (line.empty()) {
            // A blank line makes the next name a page; without one it is a region of the current
            // page. The flag starts out true, so the first name is a page.
            m_expectPage = true;
            return true;
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            if (m_expectPage) {
                if (!finishRegion()) return false;
                m_atlas.pages.push_back({std::string(line), 0, 0});
                m_expectPage = false;
                m_inRegion = false;
            } else {
                if (!finishRegion()) return false;
                AtlasRegion r;
                r.name = std::string(line);
                // Not negative: the first name read always makes a page, and a key ahead of it is
                // an error.
                r.page = int(m_atlas.pages.size()) - 1;
                m_atlas.regions.push_back(std::move(r));
                m_inRegion = true;
                m_sizeSeen = false;
            }
            return true;
        }
        if (m_atlas.pages.empty()) return fail("a key before the first page name");
        // A key after a blank line cancels the wait for a page, so the next name is taken as a
        // region.
        m_expectPage = false;
        const std::string_view key = trim(line.substr(0, colon));
        const std::string_view value = trim(line.substr(colon + 1));
        return m_inRegion ? regionKey(key, value) : pageKey(key, value);
    }

    bool finish() {
        if (!finishRegion()) return false;
        if (m_atlas.pages.empty()) return fail("no page");
        return true;
    }

    AtlasModel take() { return std::move(m_atlas); }
    const std::string& error() const { return m_error; }

private:
    bool fail(const std::string& what) {
        m_error = "line " + std::to_string(m_line) + ": " + what;
        return false;
    }

    bool pageKey(std::string_view key, std::string_view value) {
        if (key != "size") return true;  // format, filter, repeat, pma: the renderer decides
        int wh[2];
        // A page without this key keeps size 0, which finishRegion() takes as unknown.
        if (!parseInts(value, wh, 2) || wh[0] <= 0 || wh[1] <= 0) return fail("bad page size");
        m_atlas.pages.back().width = wh[0];
        m_atlas.pages.back().height = wh[1];
        return true;
    }

    // Keys not listed here are accepted and ignored. bounds stands for xy and size together, and
    // offsets for offset and orig, so either spelling fills the same fields.
    bool regionKey(std::string_view key, std::string_view value) {
        AtlasRegion& r = m_atlas.regions.back();
        int v[4];
        if (key == "rotate") {
            if (value == "true" || value == "90")
                r.rotated = true;
            else if (value == "false" || value == "0")
                r.rotated = false;
            else
                return fail("rotate must be true, false, 0 or 90");
        } else if (key == "xy") {
            if (!parseInts(value, v, 2)) return fail("bad xy");
            r.x = v[0];
            r.y = v[1];
        } else if (key == "size") {
            if (!parseInts(value, v, 2)) return fail("bad size");
            r.width = v[0];
            r.height = v[1];
            m_sizeSeen = true;
        } else if (key == "bounds") {
            if (!parseInts(value, v, 4)) return fail("bad bounds");
            r.x = v[0];
            r.y = v[1];
            r.width = v[2];
            r.height = v[3];
            m_sizeSeen = true;
        } else if (key == "orig") {
            if (!parseInts(value, v, 2)) return fail("bad orig");
            r.originalWidth = v[0];
            r.originalHeight = v[1];
        } else if (key == "offset") {
            if (!parseInts(value, v, 2)) return fail("bad offset");
            r.offsetX = float(v[0]);
            r.offsetY = float(v[1]);
        } else if (key == "offsets") {
            if (!parseInts(value, v, 4)) return fail("bad offsets");
            r.offsetX = float(v[0]);
            r.offsetY = float(v[1]);
            r.originalWidth = v[2];
            r.originalHeight = v[3];
        } else if (key == "index") {
            if (!parseInts(value, v, 1)) return fail("bad index");
            r.index = v[0];
        }
        return true;
    }

    // Checks the region just read against its page.
    bool finishRegion() {
        if (!m_inRegion) return true;
        AtlasRegion& r = m_atlas.regions.back();
        if (!m_sizeSeen || r.width <= 0 || r.height <= 0)
            return fail("region \"" + r.name + "\" has no size");
        // With no original size given, the region counts as untrimmed.
        if (r.originalWidth <= 0) r.originalWidth = r.width;
        if (r.originalHeight <= 0) r.originalHeight = r.height;
        const AtlasPage& page = m_atlas.pages[std::size_t(r.page)];
        // A 40 × 20 region stored rotated covers 20 × 40 of the page: at x = 490 on a 512 wide
        // page it ends at 510 and fits, while upright it would end at 530 and fail.
        const int w = r.rotated ? r.height : r.width;
        const int h = r.rotated ? r.width : r.height;
        const bool outside = r.x < 0 || r.y < 0 || (page.width > 0 && r.x + w > page.width) ||
                             (page.height > 0 && r.y + h > page.height);
        if (outside) return fail("region \"" + r.name + "\" lies outside its page");
        m_inRegion = false;
        return true;
    }

    AtlasModel m_atlas;
    std::string m_error;
    int m_line = 0;
    bool m_expectPage = true;
    bool m_inRegion = false;
    bool m_sizeSeen = false;
};

}  // namespace

// Linear search. The pointer leads into regions, so it holds only while that vector is unchanged.
const AtlasRegion* AtlasModel::findRegion(std::string_view name) const {
    for (const AtlasRegion& r : regions) {
        if (r.name == name) return &r;
    }
    return nullptr;
}

AtlasParseResult parseAtlas(std::string_view text) {
    AtlasParseResult result;
    try {
        AtlasReader reader;
        int lineNumber = 0;
        bool ok = true;
        while (ok && !text.empty()) {
            const auto nl = text.find('\n');
            ok = reader.readLine(text.substr(0, nl), ++lineNumber);
            text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        }
        if (ok && reader.finish()) {
            result.atlas = reader.take();
        } else {
            result.error = reader.error();
        }
    } catch (const std::exception& e) {
        // Standard exceptions, such as a failed allocation, turn into an ordinary error result
        // without a model.
        result.atlas.reset();
        result.error = std::string("cannot read atlas: ") + e.what();
    }
    return result;
}

}  // namespace engine::spine
