// A small JSON value for writing the layout, particle and skeleton files.
// Object keys keep their insertion order, numbers print with at most four
// decimals, so the same value always gives the same bytes.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace artgen {

class Json {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    Json() = default;
    Json(bool b) : m_type(Type::Bool), m_bool(b) {}
    Json(int n) : m_type(Type::Number), m_number(n) {}
    Json(double n) : m_type(Type::Number), m_number(n) {}
    Json(const char* s) : m_type(Type::String), m_string(s) {}
    Json(std::string s) : m_type(Type::String), m_string(std::move(s)) {}

    static Json array(std::vector<Json> items = {});
    static Json object();
    static Json vec(double x, double y);  // [x, y]

    // Object: sets (or replaces) a key; returns *this for chaining.
    Json& set(const std::string& key, Json value);
    // Object: the value under key, created as null when missing.
    Json& operator[](const std::string& key);
    bool has(const std::string& key) const;
    // Array: appends.
    Json& push(Json value);
    bool empty() const;

    std::string dump() const;  // two-space indented, newline at the end

private:
    void write(std::string& out, int indent) const;

    Type m_type = Type::Null;
    bool m_bool = false;
    double m_number = 0;
    std::string m_string;
    std::vector<Json> m_items;
    std::vector<std::pair<std::string, Json>> m_members;
};

}  // namespace artgen
