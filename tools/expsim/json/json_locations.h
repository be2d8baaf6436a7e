// Where the values of a JSON text are, by JSON path, so that findings about a parsed document can
// name a line and a column.
#ifndef EXPSIM_JSON_JSON_LOCATIONS_H
#define EXPSIM_JSON_JSON_LOCATIONS_H

#include <string>
#include <unordered_map>

#include "json/json_path.h"
#include "json/text_position.h"

namespace expsim {

class JsonLocations {
public:
    // REQUIRES: text is one well-formed JSON document (it has been parsed). A member named twice
    // is located at its later occurrence, the one the parsers keep. Containers nested deeper than
    // maxDepth (the root is at depth 1) are located, but not what they hold.
    explicit JsonLocations(const std::string& text, std::size_t maxDepth = 600);

    // Where the value at path begins. For a path that the document lacks (a missing member), the
    // value of the nearest container on the way that it has.
    TextPosition ValueAt(const JsonPath& path) const;
    // Where the member name of the value at path begins; for an array element or the root, where
    // the value begins.
    TextPosition NameAt(const JsonPath& path) const;

private:
    struct Place {
        TextPosition value;
        TextPosition name;
    };

    const Place* Find(const JsonPath& path) const;

    std::unordered_map<std::string, Place> places_;
};

}  // namespace expsim

#endif  // EXPSIM_JSON_JSON_LOCATIONS_H
