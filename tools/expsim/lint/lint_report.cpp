/*
 * Prints the findings of one file, as JSON Lines or as readable lines, and turns a list of
 * findings into an exit status. WriteFindings writes either one clean record or one record per
 * finding, then flushes the stream. The exit status depends on the severities alone, not on the
 * output options.
 */
#include "lint/lint_report.h"

#include <fmt/color.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "base/exit_status.h"

namespace expsim {

void WriteFindings(std::ostream& out, const std::string& file, const std::vector<Finding>& findings,
                   const LintReportOptions& options) {
    using Record = nlohmann::ordered_json;
    // Bytes that are not UTF-8 become U+FFFD here; with the default handler dump would throw on
    // them. The ordered record keeps its fields in the order they are listed.
    const auto emit = [&out](const Record& record) {
        out << record.dump(-1, ' ', false, Record::error_handler_t::replace) << '\n';
    };
    if (findings.empty()) {
        if (options.json) {
            emit(Record{{"file", file}, {"severity", "clean"}});
        } else {
            out << file << ": clean\n";
        }
    }
    for (const Finding& finding : findings) {
        if (options.json) {
            emit(Record{{"file", file},
                        {"line", finding.position.line},
                        {"column", finding.position.column},
                        {"severity", SeverityName(finding.severity)},
                        {"path", finding.path},
                        {"code", finding.code},
                        {"message", finding.message}});
            continue;
        }
        std::string severity = SeverityName(finding.severity);
        // Only the severity word is coloured, and JSON output ignores the option.
        if (options.color) {
            const auto colour =
                finding.severity == Severity::kError ? fmt::terminal_color::red : fmt::terminal_color::yellow;
            severity = fmt::format(fmt::fg(colour) | fmt::emphasis::bold, "{}", severity);
        }
        // The form compilers use, which editors and CI turn into annotations.
        out << fmt::format("{}:{}:{}: {}: {}: {} [{}]\n", file, finding.position.line,
                           finding.position.column, severity, finding.path, finding.message, finding.code);
    }
    out << std::flush;
}

int LintExitStatus(const std::vector<Finding>& findings) {
    int status = kExitClean;
    for (const Finding& finding : findings) {
        // An error settles the status at once; after a warning the loop goes on, since an error
        // may still follow.
        if (finding.severity == Severity::kError) return kExitBadInput;
        status = kExitWarnings;
    }
    return status;
}

}  // namespace expsim
