// The expsim command line: run, lint and graph.
#ifndef EXPSIM_CLI_COMMAND_LINE_H
#define EXPSIM_CLI_COMMAND_LINE_H

#include <ostream>

namespace expsim {

// Runs expsim with the arguments (argv[0] is the program name), writing its output to out and
// its diagnostics to err. terminal tells whether out is a terminal, which turns colour on unless
// --no-color or NO_COLOR say otherwise. Returns the exit status (exit_status.h); never throws.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool terminal);

}  // namespace expsim

#endif  // EXPSIM_CLI_COMMAND_LINE_H
