// The markup of the report page and its drawings, written so that every text in it is escaped by
// construction: text and attribute values go in only through calls that escape them, names only
// as expsim's own string literals, and markup that is not escaped only through RawMarkup, by
// name, from a literal of expsim's own.
#ifndef EXPSIM_REPORT_HTML_WRITER_H
#define EXPSIM_REPORT_HTML_WRITER_H

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace expsim {

// An element or attribute name, or markup of expsim's own: only ever a string literal.
class Literal {
public:
    template <std::size_t N>
    constexpr Literal(const char (&literal)[N]) : text_(literal) {}  // NOLINT: implicit on purpose
    constexpr const char* c_str() const { return text_; }

private:
    const char* text_;
};

struct Attribute {
    Literal name;
    std::string value;  // any text: escaped
};

class HtmlWriter {
public:
    // Every text and attribute value written after this shows each occurrence of from as to (the
    // run's temporary database folder as <db>), before it is escaped.
    void ShowAs(std::string from, std::string to);

    // <tag attributes...>; closed by Close. The attributes' values are escaped.
    HtmlWriter& Open(Literal tag, std::initializer_list<Attribute> attributes = {});
    HtmlWriter& Open(Literal tag, const std::vector<Attribute>& attributes);
    // Closes the element opened last.
    HtmlWriter& Close();
    // An element that holds text only: <tag attributes...>text</tag>.
    HtmlWriter& Element(Literal tag, std::initializer_list<Attribute> attributes, const std::string& text);
    HtmlWriter& Element(Literal tag, const std::string& text) { return Element(tag, {}, text); }
    // An element without content, written <tag attributes.../> (HTML's void elements, SVG shapes).
    HtmlWriter& Empty(Literal tag, std::initializer_list<Attribute> attributes = {});
    // Character data: & < > " ' as references; bytes that are no UTF-8 and control characters
    // other than tab and line breaks as U+FFFD.
    HtmlWriter& Text(const std::string& text);
    // A line break in the markup between elements, for people who read the source.
    HtmlWriter& Newline();
    // Markup of expsim's own that is written as it is: the page's style sheet and script.
    HtmlWriter& RawMarkup(Literal markup);

    // The markup written. REQUIRES: every element opened has been closed.
    std::string Finish();

private:
    void Attributes(const Attribute* first, const Attribute* last);
    std::string Shown(const std::string& text) const;

    std::string out_;
    std::vector<const char*> open_;
    std::vector<std::pair<std::string, std::string>> shownAs_;
};

}  // namespace expsim

#endif  // EXPSIM_REPORT_HTML_WRITER_H
