// Where a value sits inside a JSON document, written the way JSONPath writes it.
#ifndef EXPSIM_JSON_JSON_PATH_H
#define EXPSIM_JSON_JSON_PATH_H

#include <cstddef>
#include <string>
#include <vector>

namespace expsim {

// An immutable path: "$" for the root, ".name" for a member whose name is a plain identifier,
// "[\"any name\"]" for any other member, "[3]" for an array element.
class JsonPath {
public:
    // The root, "$".
    JsonPath() = default;

    // The member name of the value at this path.
    JsonPath Key(const std::string& name) const;
    // The element index of the array at this path.
    JsonPath Index(std::size_t index) const;
    const std::string& ToString() const { return text_; }
    // The paths of the containers on the way here, the root first; empty for the root.
    std::vector<std::string> Ancestors() const;

private:
    JsonPath(const JsonPath& parent, const std::string& step);

    std::string text_ = "$";
    // The length of each ancestor's text, which is a prefix of this path's.
    std::vector<std::size_t> ancestorLengths_;
};

}  // namespace expsim

#endif  // EXPSIM_JSON_JSON_PATH_H
