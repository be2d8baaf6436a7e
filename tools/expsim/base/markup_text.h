// Text made safe for HTML and XML: the report page and its drawings, JUnit files.
#ifndef EXPSIM_BASE_MARKUP_TEXT_H
#define EXPSIM_BASE_MARKUP_TEXT_H

#include <string>

namespace expsim {

// text as character data or an attribute value: & < > " ' written as references, and bytes that
// are no UTF-8, or control characters other than tab and line breaks (which XML does not allow),
// as U+FFFD. Whatever a scenario or the library says can then only ever be read, never run.
std::string EscapeMarkup(const std::string& text);

}  // namespace expsim

#endif  // EXPSIM_BASE_MARKUP_TEXT_H
