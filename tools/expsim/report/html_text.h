// Texts shaped for an HTML page or an SVG drawing: element ids, and names shortened to fit a box.
#ifndef EXPSIM_REPORT_HTML_TEXT_H
#define EXPSIM_REPORT_HTML_TEXT_H

#include <string>

namespace expsim {

// prefix and text as an element id: letters, digits, "-" and "_" kept, every other byte written
// "_hh"; distinct texts give distinct ids.
std::string HtmlId(const std::string& prefix, const std::string& text);

// At most maxCharacters characters (UTF-8 code points) of text, the last one "…" when it is cut.
std::string Shortened(const std::string& text, std::size_t maxCharacters);

}  // namespace expsim

#endif  // EXPSIM_REPORT_HTML_TEXT_H
