// How lint findings are printed and what exit status they give.
#ifndef EXPSIM_LINT_LINT_REPORT_H
#define EXPSIM_LINT_LINT_REPORT_H

#include <ostream>
#include <string>
#include <vector>

#include "lint/lint_finding.h"

namespace expsim {

struct LintReportOptions {
    // JSON Lines, one object per finding, instead of "FILE:LINE:COLUMN: SEVERITY: PATH: REASON
    // [CODE]" lines.
    bool json = false;
    bool color = false;
};

// Writes the findings of one file; a clean file gets the line "FILE: clean" in the readable form
// and the record {"file": FILE, "severity": "clean"} in JSON.
void WriteFindings(std::ostream& out, const std::string& file, const std::vector<Finding>& findings,
                   const LintReportOptions& options);

// kExitBadInput when any finding is an error, kExitWarnings when there are only warnings,
// kExitClean when there are none.
int LintExitStatus(const std::vector<Finding>& findings);

}  // namespace expsim

#endif  // EXPSIM_LINT_LINT_REPORT_H
