/*
 * Builds JSON values in memory and prints them as indented text. Members and items are added
 * through operator[] and push(), which also set the type, so a default null value turns into an
 * object or an array on first use. dump() starts the recursive write(), which passes numbers and
 * strings to the helpers here and asks isScalarArray() whether an array goes on one line.
 * References returned by operator[] and push() point into vectors, so a later addition may
 * invalidate them.
 */
#include "Json.h"

#include <cmath>
#include <cstdio>

namespace artgen {

Json Json::array(std::vector<Json> items) {
    Json j;
    j.m_type = Type::Array;
    j.m_items = std::move(items);
    return j;
}

Json Json::object() {
    Json j;
    j.m_type = Type::Object;
    return j;
}

Json Json::vec(double x, double y) {
    return array({Json(x), Json(y)});
}

Json& Json::set(const std::string& key, Json value) {
    (*this)[key] = std::move(value);
    return *this;
}

// Searches the members in order and appends a null one when the key is new, so even reading a
// missing key adds it; has() looks without adding.
Json& Json::operator[](const std::string& key) {
    m_type = Type::Object;
    for (auto& [k, v] : m_members) {
        if (k == key) return v;
    }
    m_members.emplace_back(key, Json());
    return m_members.back().second;
}

bool Json::has(const std::string& key) const {
    for (const auto& [k, v] : m_members) {
        if (k == key) return true;
    }
    return false;
}

Json& Json::push(Json value) {
    m_type = Type::Array;
    m_items.push_back(std::move(value));
    return m_items.back();
}

// Also true for null, a number or any string, since only items and members are looked at.
bool Json::empty() const {
    return m_items.empty() && m_members.empty();
}

namespace {

void writeNumber(std::string& out, double n) {
    // JSON cannot express NaN or infinity, so both are written as 0.
    if (!std::isfinite(n)) n = 0;
    double r = std::round(n);
    char buf[64];
    if (std::fabs(n - r) < 1e-9 && std::fabs(r) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", r == 0 ? 0.0 : r);
    } else {
        // Trailing zeros and a bare point are stripped below: 2.5 prints as 2.5000 and becomes
        // 2.5, while -0.00001 prints as -0.0000, shrinks to -0 and ends as 0.
        std::snprintf(buf, sizeof buf, "%.4f", n);
        std::string s = buf;
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        if (s == "-0") s = "0";
        out += s;
        return;
    }
    out += buf;
}

void writeString(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast matters where char is signed: bytes from 0x80 up would be negative
                // there, and UTF-8 text would be escaped instead of copied.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Judges items by their printed text, so a string holding a brace or bracket also sends the array
// to the multi-line form, as do more than eight items.
bool isScalarArray(const std::vector<Json>& items, std::string& scratch) {
    for (const Json& j : items) {
        scratch = j.dump();
        if (scratch.find('{') != std::string::npos || scratch.find('[') != std::string::npos) return false;
    }
    return items.size() <= 8;
}

}  // namespace

// The caller has already written the padding before the value; `indent` is used for the closing
// bracket, and children stand two columns further in.
void Json::write(std::string& out, int indent) const {
    const std::string pad(static_cast<size_t>(indent + 2), ' ');
    switch (m_type) {
        case Type::Null:
            out += "null";
            break;
        case Type::Bool:
            out += m_bool ? "true" : "false";
            break;
        case Type::Number:
            writeNumber(out, m_number);
            break;
        case Type::String:
            writeString(out, m_string);
            break;
        case Type::Array: {
            std::string scratch;
            if (m_items.empty()) {
                out += "[]";
            } else if (isScalarArray(m_items, scratch)) {
                // Short vectors such as [x, y] stay on one line.
                out += '[';
                for (size_t i = 0; i < m_items.size(); ++i) {
                    if (i) out += ", ";
                    m_items[i].write(out, indent);
                }
                out += ']';
            } else {
                out += "[\n";
                for (size_t i = 0; i < m_items.size(); ++i) {
                    out += pad;
                    m_items[i].write(out, indent + 2);
                    out += i + 1 < m_items.size() ? ",\n" : "\n";
                }
                out += std::string(static_cast<size_t>(indent), ' ') + "]";
            }
            break;
        }
        case Type::Object: {
            if (m_members.empty()) {
                out += "{}";
                break;
            }
            out += "{\n";
            for (size_t i = 0; i < m_members.size(); ++i) {
                out += pad;
                writeString(out, m_members[i].first);
                out += ": ";
                m_members[i].second.write(out, indent + 2);
                out += i + 1 < m_members.size() ? ",\n" : "\n";
            }
            out += std::string(static_cast<size_t>(indent), ' ') + "}";
            break;
        }
    }
}

std::string Json::dump() const {
    std::string out;
    write(out, 0);
    return out;
}

}  // namespace artgen
