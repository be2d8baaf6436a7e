// The experience linter: what the library would make of one experience response.
#ifndef EXPSIM_LINT_RESPONSE_LINTER_H
#define EXPSIM_LINT_RESPONSE_LINTER_H

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/json_reader.h"
#include "lint/lint_finding.h"

namespace expsim {

// The findings for the response text: the errors (everything that makes the library refuse it)
// first, then the warnings (the traps it accepts silently), each group in document order. nowUtc
// is the moment an "Expiry" is judged against, in the layout "%Y-%m-%dT%H:%M:%S" gives in UTC.
std::vector<Finding> LintResponse(const std::string& text, const std::string& nowUtc);

// The findings of LintResponse with what was read on the way: the value, when the text is JSON
// the library reads, and where its parts are.
struct LintedResponse {
    std::vector<Finding> findings;
    std::optional<nlohmann::json> value;
    JsonLocations locations;
};
LintedResponse ReadAndLintResponse(const std::string& text, const std::string& nowUtc);

}  // namespace expsim

#endif  // EXPSIM_LINT_RESPONSE_LINTER_H
