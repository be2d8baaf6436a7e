/*
 * Builds each path's text by appending one step to its parent's, so the text begins with every
 * container's path. The private constructor behind Key and Index notes where the parent's text
 * ends, and Ancestors cuts at those marks.
 */
#include "json/json_path.h"

#include "json/json_text.h"

namespace expsim {

namespace {

// ASCII only and no leading digit: Key brackets and quotes a.b, so its dot can't pass for a step.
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

JsonPath::JsonPath(const JsonPath& parent, const std::string& step)
    : text_(parent.text_ + step), ancestorLengths_(parent.ancestorLengths_) {
    // $.a[3] holds 1 and 3, which give $ and $.a.
    ancestorLengths_.push_back(parent.text_.size());
}

std::vector<std::string> JsonPath::Ancestors() const {
    std::vector<std::string> ancestors;
    for (const std::size_t length : ancestorLengths_)
        ancestors.push_back(text_.substr(0, length));
    return ancestors;
}

JsonPath JsonPath::Key(const std::string& name) const {
    if (IsIdentifier(name)) return JsonPath(*this, "." + name);
    // Names come from parsed documents, but a replacement character beats an exception here.
    return JsonPath(*this, "[" + Quoted(name) + "]");
}

JsonPath JsonPath::Index(std::size_t index) const {
    return JsonPath(*this, "[" + std::to_string(index) + "]");
}

}  // namespace expsim
