/*
 * Prints findings as one JSON object per line or as lines of text, and reduces a list of findings
 * to an exit status. The order of the findings is kept as given.
 */
#include "lint_report.h"

#include <fmt/color.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "exit_status.h"

namespace expsim {

void WriteFindings(std::ostream& out, const std::string& file, const std::vector<Finding>& findings,
                   const LintReportOptions& options) {
    if (!options.json && findings.empty()) out << file << ": clean\n";
    for (const Finding& finding : findings) {
        if (options.json) {
            // The ordered type writes the keys as listed here instead of sorting them.
            const nlohmann::ordered_json record{{"file", file},
                                                {"severity", SeverityName(finding.severity)},
                                                {"path", finding.path},
                                                {"code", finding.code},
                                                {"message", finding.message}};
            // An indent of -1 keeps the record on one line. The replace handler substitutes
            // invalid UTF-8, where the default handler would throw.
            out << record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
            continue;
        }
        std::string severity = SeverityName(finding.severity);
        if (options.color) {
            const auto colour =
                finding.severity == Severity::kError ? fmt::terminal_color::red : fmt::terminal_color::yellow;
            severity = fmt::format(fmt::fg(colour) | fmt::emphasis::bold, "{}", severity);
        }
        out << fmt::format("{}: {}: {}: {} [{}]\n", file, severity, finding.path, finding.message,
                           finding.code);
    }
    out << std::flush;
}

// An error decides at once, while a warning only raises the status, so an error after it still
// wins.
int LintExitStatus(const std::vector<Finding>& findings) {
    int status = kExitClean;
    for (const Finding& finding : findings) {
        if (finding.severity == Severity::kError) return kExitBadInput;
        status = kExitWarnings;
    }
    return status;
}

}  // namespace expsim
