// One finding of the experience linter.
#ifndef EXPSIM_LINT_LINT_FINDING_H
#define EXPSIM_LINT_LINT_FINDING_H

#include <string>
#include <vector>

#include "json/text_position.h"

namespace expsim {

enum class Severity {
    // The library refuses the response.
    kError,
    // The library takes the response in without a word, and it does not do what it looks like.
    kWarning,
};

struct Finding {
    Severity severity = Severity::kError;
    // Where in the response, as a JSON path ("$.AG.greet.content.file").
    std::string path;
    // Where in the file: the value at path, its member name for findings about the name, or the
    // object that lacks a missing member.
    TextPosition position;
    // A stable name for the kind of finding ("unknown-action"), for tools and tests.
    std::string code;
    // The one-line reason.
    std::string message;
};

// "error" or "warning".
const char* SeverityName(Severity severity);

// Errors first; within each severity, document order, and at one place the order they came in.
void SortFindings(std::vector<Finding>& findings);

}  // namespace expsim

#endif  // EXPSIM_LINT_LINT_FINDING_H
