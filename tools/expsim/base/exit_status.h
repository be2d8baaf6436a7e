// The exit statuses that every expsim command shares.
#ifndef EXPSIM_BASE_EXIT_STATUS_H
#define EXPSIM_BASE_EXIT_STATUS_H

namespace expsim {

// The command did its work; lint found nothing; every scenario of test passed.
constexpr int kExitClean = 0;
// lint found warnings and no errors; test: a scenario failed its expectations.
constexpr int kExitWarnings = 1;
// lint found errors, or the input was bad (a missing file, text that is not JSON, a scenario
// that does not follow the format, a wrong option); nothing was run.
constexpr int kExitBadInput = 2;
// An exception left the library: a library fault, since no library operation should throw.
constexpr int kExitLibraryFault = 3;
// expsim itself failed (it could not make a temporary folder, it ran out of memory, a fault of its
// own): not the library's doing, and not the input's.
constexpr int kExitExpsimFault = 4;

}  // namespace expsim

#endif  // EXPSIM_BASE_EXIT_STATUS_H
