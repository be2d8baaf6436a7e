/*
 * Names the severities and orders findings for output by severity, then line, then column.
 */
#include "lint/lint_finding.h"

#include <algorithm>

namespace expsim {

const char* SeverityName(Severity severity) {
    return severity == Severity::kError ? "error" : "warning";
}

void SortFindings(std::vector<Finding>& findings) {
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
        if (a.severity != b.severity) return a.severity == Severity::kError;
        if (a.position.line != b.position.line) return a.position.line < b.position.line;
        return a.position.column < b.position.column;
    });
}

}  // namespace expsim
