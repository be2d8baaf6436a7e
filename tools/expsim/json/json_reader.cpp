/*
 * Turns JSON text into a tree and, when asked, a map from path text to positions. ReadJson lets
 * RapidJSON parse a positioned stream and send its events to LocatingTreeBuilder, where Add places
 * each value in the innermost open container and Close ends that container. Add can stop the parse
 * by returning false, so ReadJson has to tell a nesting fault from a syntax error. The
 * JsonLocations lookups then work on the map the builder filled.
 */
#include "json/json_reader.h"

#include <cstdint>
#include <utility>
#include <vector>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "json/positioned_stream.h"

namespace expsim {

// Builds the tree from the reader's events and, when asked, notes where each value begins.
class LocatingTreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, LocatingTreeBuilder> {
public:
    LocatingTreeBuilder(nlohmann::json& root, const PositionedStream& stream, const JsonReadOptions& options)
        : root_(root), stream_(stream), options_(options) {}

    bool Null() { return Add(nullptr); }
    bool Bool(bool value) { return Add(value); }
    bool Int(int value) { return Add(value); }
    bool Uint(unsigned value) { return Add(value); }
    bool Int64(std::int64_t value) { return Add(value); }
    bool Uint64(std::uint64_t value) { return Add(value); }
    bool Double(double value) { return Add(value); }
    bool String(const char* text, rapidjson::SizeType length, bool) { return Add(std::string(text, length)); }
    bool StartObject() { return Add(nlohmann::json::object()); }
    bool StartArray() { return Add(nlohmann::json::array()); }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        // The name waits in the open object until the next Add, which needs both its text and its
        // position.
        Open& object = open_.back();
        object.key.assign(text, length);
        object.name = stream_.TokenStart();
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

    // Set when a container went deeper than the limit and the reader was stopped.
    const std::optional<JsonFault>& tooDeep() const { return tooDeep_; }

private:
    struct Open {
        // Points into the tree under root_. It stays valid because a container gains no further
        // element or member until the one open inside it has closed, so a growing array never
        // moves a value that is still pointed to.
        nlohmann::json* value;
        std::string key;           // the member name awaiting its value (objects)
        TextPosition name;         // where that name began
        std::size_t elements = 0;  // arrays
        JsonPath path;             // kept only when locating
    };

    bool Add(nlohmann::json value) {
        const TextPosition start = stream_.TokenStart();
        // Taken before value is moved from, which leaves it null.
        const bool container = value.is_structured();
        nlohmann::json* placed = nullptr;
        JsonPath path;
        TextPosition name = start;
        if (open_.empty()) {
            root_ = std::move(value);
            placed = &root_;
        } else {
            Open& parent = open_.back();
            if (parent.value->is_array()) {
                // The count before the increment is this element's index; after it, the last index
                // is elements - 1.
                if (locate()) path = parent.path.Index(parent.elements);
                ++parent.elements;
                parent.value->push_back(std::move(value));
                placed = &parent.value->back();
            } else {
                if (locate()) path = parent.path.Key(parent.key);
                // operator[] creates a missing member as null, so a value that is not null came
                // from an earlier use of the same name.
                nlohmann::json& member = (*parent.value)[parent.key];
                // A member named again: the library keeps the later value, at the name's place.
                if (locate() && !member.is_null()) options_.locations->ForgetInside(path.ToString());
                member = std::move(value);
                placed = &member;
                name = parent.name;
            }
        }
        // Counts the containers already open: with a limit of 2, a third nested one is refused,
        // while scalars pass at that depth. The refused container is already in the tree but not
        // in open_; ReadJson drops the tree and fills in the reason.
        if (container && open_.size() >= options_.maxNesting) {
            tooDeep_ = JsonFault{start, "", true, PathOfLastValue().ToString()};
            return false;
        }
        if (locate()) options_.locations->places_[path.ToString()] = {start, name};
        if (container) open_.push_back({placed, std::string(), TextPosition(), 0, std::move(path)});
        return true;
    }

    // The path of the value added last, from the open containers' names and counts.
    JsonPath PathOfLastValue() const {
        // Rebuilt here because the stored paths are kept only when locating. With a limit of 2,
        // {"a":[1,[]]} stops at the inner array while the root's key is a and the outer array
        // counts 2 elements, which gives $.a[1].
        JsonPath path;
        for (const Open& open : open_)
            path = open.value->is_array() ? path.Index(open.elements - 1) : path.Key(open.key);
        return path;
    }

    bool Close() {
        open_.pop_back();
        return true;
    }

    bool locate() const { return options_.locations != nullptr; }

    nlohmann::json& root_;
    const PositionedStream& stream_;
    const JsonReadOptions& options_;
    std::vector<Open> open_;
    std::optional<JsonFault> tooDeep_;
};

namespace {

// The last byte of the token that begins at offset: a string to its closing quote, a number or a
// literal to its last character, anything else itself.
std::size_t LastByteOfToken(const std::string& text, std::size_t offset) {
    if (offset >= text.size()) return offset;
    std::size_t at = offset;
    if (text[at] == '"') {
        // Skipping the character after a backslash keeps an escaped quote from ending the string.
        // A backslash at the very end carries at beyond the text, so an unclosed string yields
        // text.size().
        for (++at; at < text.size() && text[at] != '"'; ++at) {
            if (text[at] == '\\') ++at;
        }
        return at < text.size() ? at : text.size();
    }
    const auto inWord = [&](std::size_t i) {
        const char c = text[i];
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
               c == '+' || c == '.';
    };
    if (!inWord(at)) return at;
    // In [12x, 3] offset 1 leads to 3, the x, since letters and digits run on as one word.
    while (at + 1 < text.size() && inWord(at + 1))
        ++at;
    return at;
}

}  // namespace

const JsonLocations::Place* JsonLocations::Find(const JsonPath& path) const {
    const auto found = places_.find(path.ToString());
    if (found != places_.end()) return &found->second;
    const std::vector<std::string> ancestors = path.Ancestors();
    // The nearest container comes first and the root last, so null means that not even the root is
    // in the map.
    for (auto ancestor = ancestors.rbegin(); ancestor != ancestors.rend(); ++ancestor) {
        const auto container = places_.find(*ancestor);
        if (container != places_.end()) return &container->second;
    }
    return nullptr;
}

void JsonLocations::ForgetInside(const std::string& path) {
    // Every path below path continues it with "." or "[".
    for (const char step : {'.', '['}) {
        // The map is sorted by text, so the paths that start with first form one run ending before
        // past. For $.a this drops $.a.b and $.a[0] but keeps $.a and $.ab.
        const std::string first = path + step;
        const std::string past = path + static_cast<char>(step + 1);
        places_.erase(places_.lower_bound(first), places_.lower_bound(past));
    }
}

TextPosition JsonLocations::ValueAt(const JsonPath& path) const {
    const Place* place = Find(path);
    return place != nullptr ? place->value : TextPosition();
}

TextPosition JsonLocations::NameAt(const JsonPath& path) const {
    // Looks up the exact path rather than using Find, which would give the name of a container in
    // place of a missing member; ValueAt gives where that container's value begins.
    const auto found = places_.find(path.ToString());
    if (found == places_.end()) return ValueAt(path);
    return found->second.name;
}

// Scans every name and value start for the last one not after position. In {"a": [1, 2]} the name
// gives $.a and the 2 gives $.a[1], as does the closing bracket, because only beginnings are
// compared. A position ahead of them all gives $.
std::string JsonLocations::PathAt(const TextPosition& position) const {
    const auto before = [](const TextPosition& a, const TextPosition& b) {
        return a.line < b.line || (a.line == b.line && a.column <= b.column);
    };
    std::string path = "$";
    TextPosition latest{0, 0};
    for (const auto& place : places_) {
        for (const TextPosition& start : {place.second.name, place.second.value}) {
            if (before(start, position) && before(latest, start)) {
                latest = start;
                path = place.first;
            }
        }
    }
    return path;
}

std::optional<nlohmann::json> ReadJson(const std::string& text, JsonFault& fault,
                                       const JsonReadOptions& options) {
    nlohmann::json value;
    PositionedStream stream(text);
    LocatingTreeBuilder builder(value, stream, options);
    rapidjson::Reader reader;
    // This parser recurses once per nesting level, so the refusal in Add is also what bounds the
    // stack. Places are added to options.locations as values arrive, and those noted before a
    // fault stay there.
    const rapidjson::ParseResult result = reader.Parse<rapidjson::kParseDefaultFlags>(stream, builder);
    if (!result.IsError()) return value;
    // Checked first because a parse stopped by the builder is also reported as an error, with only
    // a general termination message.
    if (builder.tooDeep()) {
        fault = *builder.tooDeep();
        fault.reason = "nested deeper than " + std::to_string(options.maxNesting) + " levels";
    } else {
        fault = JsonFault{PositionOf(text, LastByteOfToken(text, result.Offset())),
                          rapidjson::GetParseError_En(result.Code()), false, ""};
    }
    return std::nullopt;
}

std::optional<nlohmann::json> ReadJson(const std::string& text) {
    JsonFault fault;
    return ReadJson(text, fault);
}

}  // namespace expsim
