/*
 * Builds markup by appending to one string while a stack remembers which elements are open. Text
 * and attribute values first pass through the ShowAs replacements and are then escaped, whereas
 * names and RawMarkup go in unchanged. Close takes its tag from the stack, and Finish hands the
 * string over once the stack is empty.
 */
#include "report/html_writer.h"

#include <cassert>
#include <stdexcept>

#include "base/markup_text.h"

namespace expsim {

// An empty from is dropped, because find would match it at each position and the loop in Shown
// would not end.
void HtmlWriter::ShowAs(std::string from, std::string to) {
    if (!from.empty()) shownAs_.emplace_back(std::move(from), std::move(to));
}

std::string HtmlWriter::Shown(const std::string& text) const {
    std::string shown = text;
    for (const auto& [from, to] : shownAs_) {
        // The search resumes after the inserted text, so a to that contains from is not replaced
        // again. Later pairs do see what earlier ones inserted.
        for (std::size_t at = shown.find(from); at != std::string::npos;
             at = shown.find(from, at + to.size()))
            shown.replace(at, from.size(), to);
    }
    return shown;
}

void HtmlWriter::Attributes(const Attribute* first, const Attribute* last) {
    for (const Attribute* attribute = first; attribute != last; ++attribute) {
        out_ += ' ';
        out_ += attribute->name.c_str();
        out_ += "=\"";
        out_ += EscapeMarkup(Shown(attribute->value));
        out_ += '"';
    }
}

HtmlWriter& HtmlWriter::Open(Literal tag, std::initializer_list<Attribute> attributes) {
    out_ += '<';
    out_ += tag.c_str();
    Attributes(attributes.begin(), attributes.end());
    out_ += '>';
    open_.push_back(tag.c_str());
    return *this;
}

HtmlWriter& HtmlWriter::Open(Literal tag, const std::vector<Attribute>& attributes) {
    out_ += '<';
    out_ += tag.c_str();
    Attributes(attributes.data(), attributes.data() + attributes.size());
    out_ += '>';
    open_.push_back(tag.c_str());
    return *this;
}

HtmlWriter& HtmlWriter::Close() {
    assert(!open_.empty());
    out_ += "</";
    out_ += open_.back();
    out_ += '>';
    open_.pop_back();
    return *this;
}

HtmlWriter& HtmlWriter::Element(Literal tag, std::initializer_list<Attribute> attributes,
                                const std::string& text) {
    Open(tag, attributes);
    Text(text);
    return Close();
}

HtmlWriter& HtmlWriter::Empty(Literal tag, std::initializer_list<Attribute> attributes) {
    out_ += '<';
    out_ += tag.c_str();
    Attributes(attributes.begin(), attributes.end());
    out_ += "/>";
    return *this;
}

HtmlWriter& HtmlWriter::Text(const std::string& text) {
    out_ += EscapeMarkup(Shown(text));
    return *this;
}

HtmlWriter& HtmlWriter::Newline() {
    out_ += '\n';
    return *this;
}

HtmlWriter& HtmlWriter::RawMarkup(Literal markup) {
    out_ += markup.c_str();
    return *this;
}

// Checks before it moves, so a throw leaves the markup in place. After a successful call the text
// is gone from the writer.
std::string HtmlWriter::Finish() {
    if (!open_.empty()) throw std::logic_error(std::string("the report leaves <") + open_.back() + "> open");
    return std::move(out_);
}

}  // namespace expsim
