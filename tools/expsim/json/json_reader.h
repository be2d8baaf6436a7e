// Reading JSON text the way the library reads it, in one pass that also notes where every value
// is, so that what is said about a document can name a line and a column.
#ifndef EXPSIM_JSON_JSON_READER_H
#define EXPSIM_JSON_JSON_READER_H

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "json/json_path.h"
#include "json/text_position.h"

namespace expsim {

// The library reads containers nested this deep, the root container included, and refuses a
// text that nests one more.
constexpr std::size_t kLibraryNesting = 501;

// Where the values of a document begin, by JSON path.
class JsonLocations {
public:
    // Where the value at path begins. For a path that the document lacks (a missing member), the
    // value of the nearest container on the way that it has.
    TextPosition ValueAt(const JsonPath& path) const;
    // Where the member name of the value at path begins; for an array element or the root, where
    // the value begins.
    TextPosition NameAt(const JsonPath& path) const;
    // The path of the value or member name that begins last at or before position: the one that
    // holds a byte there, when that byte is in a string.
    std::string PathAt(const TextPosition& position) const;

private:
    friend class LocatingTreeBuilder;
    struct Place {
        TextPosition value;
        TextPosition name;
    };

    const Place* Find(const JsonPath& path) const;
    // Forgets what lies inside the value at path (a member named again replaces it).
    void ForgetInside(const std::string& path);

    std::map<std::string, Place> places_;
};

// Why a text is not read.
struct JsonFault {
    // Where: the container nested too deep, or for a syntax error the end of the token at which
    // the reader stopped (the last character it read), as compilers point at a fault.
    TextPosition position;
    // RapidJSON's description of the syntax error, or what the nesting limit is.
    std::string reason;
    // Nested deeper than the limit (the text may be well-formed); path names the container.
    bool tooDeep = false;
    std::string path;
};

struct JsonReadOptions {
    // Containers may nest this deep, the root included; deeper is a fault.
    std::size_t maxNesting = kLibraryNesting;
    // When not null, filled with where every value begins.
    JsonLocations* locations = nullptr;
};

// Reads text with the library's own reader, RapidJSON's with its default options: the same
// grammar (bytes that are no UTF-8 are taken in as they are; the end of the text or a NUL byte
// ends it), numbers as RapidJSON reports them (integers stay integers), a member named twice
// keeping its later value. Returns nothing and fills fault when the text is not one JSON value or
// nests deeper than options.maxNesting. Never recurses deeper than that limit.
std::optional<nlohmann::json> ReadJson(const std::string& text, JsonFault& fault,
                                       const JsonReadOptions& options = {});

// The value of a text that is known to be JSON (one the library wrote), or nothing.
std::optional<nlohmann::json> ReadJson(const std::string& text);

}  // namespace expsim

#endif  // EXPSIM_JSON_JSON_READER_H
