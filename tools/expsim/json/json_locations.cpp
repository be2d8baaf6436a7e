#include "json/json_locations.h"

#include <vector>

#include <nlohmann/json.hpp>

namespace expsim {

namespace {

// Walks well-formed JSON text one byte at a time, keeping the position of the next byte.
class Cursor {
public:
    explicit Cursor(const std::string& text) : text_(text) {}

    bool AtEnd() const { return offset_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[offset_]; }
    const TextPosition& position() const { return position_; }

    void Advance() {
        if (AtEnd()) return;
        AdvancePosition(position_, text_[offset_]);
        ++offset_;
    }

    void SkipWhitespace() {
        while (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')
            Advance();
    }

    // Moves past a string token and returns its decoded text, decoded by the same parser that
    // read the document, so that member names match the parsed ones byte for byte.
    std::string ReadString() {
        const std::size_t start = offset_;
        Advance();  // the opening quote
        while (!AtEnd() && Peek() != '"') {
            if (Peek() == '\\') Advance();
            Advance();
        }
        Advance();  // the closing quote
        const nlohmann::json decoded =
            nlohmann::json::parse(text_.substr(start, offset_ - start), nullptr, false);
        return decoded.is_string() ? decoded.get<std::string>() : std::string();
    }

    // Moves past the container that begins here, whatever it holds.
    void SkipContainer() {
        std::size_t depth = 0;
        while (!AtEnd()) {
            const char c = Peek();
            if (c == '"') {
                ReadString();
                continue;
            }
            Advance();
            if (c == '{' || c == '[') ++depth;
            if ((c == '}' || c == ']') && --depth == 0) return;
        }
    }

    // Moves past a number, true, false or null.
    void SkipScalar() {
        while (!AtEnd()) {
            const char c = Peek();
            if (c == ',' || c == ']' || c == '}' || c == ' ' || c == '\t' || c == '\n' || c == '\r') return;
            Advance();
        }
    }

private:
    const std::string& text_;
    std::size_t offset_ = 0;
    TextPosition position_;
};

struct OpenContainer {
    bool object;
    JsonPath path;
    std::size_t elements;
};

}  // namespace

JsonLocations::JsonLocations(const std::string& text, std::size_t maxDepth) {
    Cursor cursor(text);
    std::vector<OpenContainer> open;
    JsonPath path;
    TextPosition name;
    // Each turn reads one value at path, then the separators and names up to the next value.
    for (;;) {
        cursor.SkipWhitespace();
        if (cursor.AtEnd()) return;
        places_[path.ToString()] = {cursor.position(), open.empty() ? cursor.position() : name};
        const char first = cursor.Peek();
        bool closed = true;
        if ((first == '{' || first == '[') && open.size() >= maxDepth) {
            cursor.SkipContainer();
        } else if (first == '{' || first == '[') {
            cursor.Advance();
            cursor.SkipWhitespace();
            open.push_back({first == '{', path, 0});
            closed = cursor.Peek() == (first == '{' ? '}' : ']');
            if (closed) {
                cursor.Advance();
                open.pop_back();
            }
        } else if (first == '"') {
            cursor.ReadString();
        } else {
            cursor.SkipScalar();
        }
        if (!closed) {
            // The first member or element of the container just opened.
            OpenContainer& container = open.back();
            if (container.object) {
                name = cursor.position();
                path = container.path.Key(cursor.ReadString());
                cursor.SkipWhitespace();
                cursor.Advance();  // ':'
            } else {
                name = cursor.position();
                path = container.path.Index(0);
            }
            continue;
        }
        // After a value: close containers until one goes on with a further member or element.
        for (;;) {
            if (open.empty()) return;
            cursor.SkipWhitespace();
            const char next = cursor.Peek();
            cursor.Advance();
            if (next != ',') {
                open.pop_back();  // '}' or ']' (or the end of a text that is cut short)
                if (cursor.AtEnd() && !open.empty()) return;
                continue;
            }
            OpenContainer& container = open.back();
            ++container.elements;
            cursor.SkipWhitespace();
            name = cursor.position();
            if (container.object) {
                path = container.path.Key(cursor.ReadString());
                cursor.SkipWhitespace();
                cursor.Advance();  // ':'
            } else {
                path = container.path.Index(container.elements);
            }
            break;
        }
    }
}

const JsonLocations::Place* JsonLocations::Find(const JsonPath& path) const {
    const auto found = places_.find(path.ToString());
    if (found != places_.end()) return &found->second;
    const std::vector<std::string> ancestors = path.Ancestors();
    for (auto ancestor = ancestors.rbegin(); ancestor != ancestors.rend(); ++ancestor) {
        const auto container = places_.find(*ancestor);
        if (container != places_.end()) return &container->second;
    }
    return nullptr;
}

TextPosition JsonLocations::ValueAt(const JsonPath& path) const {
    const Place* place = Find(path);
    return place != nullptr ? place->value : TextPosition();
}

TextPosition JsonLocations::NameAt(const JsonPath& path) const {
    const auto found = places_.find(path.ToString());
    if (found == places_.end()) return ValueAt(path);
    return found->second.name;
}

}  // namespace expsim
