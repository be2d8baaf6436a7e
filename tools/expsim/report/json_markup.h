// JSON shown in the report page, so that a browser wraps it only between tokens.
#ifndef EXPSIM_REPORT_JSON_MARKUP_H
#define EXPSIM_REPORT_JSON_MARKUP_H

#include <nlohmann/json.hpp>

#include "report/html_writer.h"

namespace expsim {

// Writes value as JSON text: indented two spaces a level (for a <pre>), or compact with a break
// opportunity (<wbr>) after every "," and ":". Strings are shown with U+FFFD for bytes that are no
// UTF-8. The page's style keeps a token whole (class "json"), so that "debugMode" never reads
// "debugMo de".
void WriteJsonMarkup(HtmlWriter& html, const nlohmann::json& value, bool indented);

}  // namespace expsim

#endif  // EXPSIM_REPORT_JSON_MARKUP_H
