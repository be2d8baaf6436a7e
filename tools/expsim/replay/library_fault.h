// An exception that left the library during a replay: a fault of the library, since no library
// operation should throw, told apart from expsim's own failures.
#ifndef EXPSIM_REPLAY_LIBRARY_FAULT_H
#define EXPSIM_REPLAY_LIBRARY_FAULT_H

#include <stdexcept>
#include <string>

namespace expsim {

class LibraryFault : public std::runtime_error {
public:
    // operation: the library call it left ("SetContext"); what: the exception's message; host: the
    // simulated host's callback it came from when the library let a host exception through, or
    // empty.
    LibraryFault(const std::string& operation, const std::string& what, const std::string& host)
        : std::runtime_error(operation + ": " + what +
                             (host.empty()
                                  ? std::string()
                                  : " (thrown by the host's " + host + ", which the library let through)")) {}
};

}  // namespace expsim

#endif  // EXPSIM_REPLAY_LIBRARY_FAULT_H
