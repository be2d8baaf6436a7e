/*
 * Walks a JSON value recursively and writes its tokens through HtmlWriter, so that they are
 * escaped on the way. One flag decides whether line breaks and blanks or <wbr> elements go between
 * the tokens.
 */
#include "report/json_markup.h"

#include <string>

#include "json/json_text.h"

namespace expsim {

namespace {

class JsonMarkup {
public:
    JsonMarkup(HtmlWriter& html, bool indented) : html_(html), indented_(indented) {}

    // Depth is bounded by the reader's limit, which every value shown came through.
    void Value(const nlohmann::json& value, std::size_t depth) {
        if (!value.is_structured()) {
            html_.Text(DisplayJson(value));
            return;
        }
        const bool object = value.is_object();
        // An empty container is written as one token, which keeps a line break from landing
        // between its brackets.
        if (value.empty()) {
            html_.Text(object ? "{}" : "[]");
            return;
        }
        html_.Text(object ? "{" : "[");
        bool first = true;
        for (auto member = value.begin(); member != value.end(); ++member) {
            // Written before each member but the first, so no comma trails the last one.
            if (!first) Separator(",");
            first = false;
            LineBreak(depth + 1);
            if (object) {
                html_.Text(Quoted(member.key()));
                Separator(indented_ ? ": " : ":");
            }
            Value(member.value(), depth + 1);
        }
        LineBreak(depth);
        html_.Text(object ? "}" : "]");
    }

private:
    void Separator(const char* text) {
        html_.Text(text);
        if (!indented_) html_.Empty("wbr");
    }

    void LineBreak(std::size_t depth) {
        // In indented form, members of the outermost container get 2 blanks, those one level down
        // 4.
        if (indented_) html_.Text("\n" + std::string(2 * depth, ' '));
    }

    HtmlWriter& html_;
    bool indented_;
};

}  // namespace

void WriteJsonMarkup(HtmlWriter& html, const nlohmann::json& value, bool indented) {
    JsonMarkup(html, indented).Value(value, 0);
}

}  // namespace expsim
