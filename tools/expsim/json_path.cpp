/*
 * Builds a JSON path by appending one step to the text of its parent, which stays unchanged:
 * ".name" for a plain identifier, and a bracketed index or JSON string for the rest.
 */
#include "json_path.h"

#include <nlohmann/json.hpp>

namespace expsim {

namespace {

// ASCII only, and no digit in front: "a1" passes, while "1a", "a-b" and the empty name go to the
// bracketed form.
bool IsIdentifier(const std::string& name) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

}  // namespace

JsonPath JsonPath::Key(const std::string& name) const {
    if (IsIdentifier(name)) return JsonPath(text_ + "." + name);
    // Names come from parsed documents, but a replacement character beats an exception here.
    const std::string quoted =
        nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return JsonPath(text_ + "[" + quoted + "]");
}

JsonPath JsonPath::Index(std::size_t index) const {
    return JsonPath(text_ + "[" + std::to_string(index) + "]");
}

}  // namespace expsim
