/*
 * Gives a severity its printed word; anything but kError reads "warning".
 */
#include "lint_finding.h"

namespace expsim {

const char* SeverityName(Severity severity) {
    return severity == Severity::kError ? "error" : "warning";
}

}  // namespace expsim
