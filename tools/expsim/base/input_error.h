// Bad input to a command, reported as one line that names the file and the place in it.
#ifndef EXPSIM_BASE_INPUT_ERROR_H
#define EXPSIM_BASE_INPUT_ERROR_H

#include <stdexcept>
#include <string>

namespace expsim {

// Thrown while a command reads its input, before anything runs; the command line turns it into
// one line on the error stream and the exit status kExitBadInput.
class InputError : public std::runtime_error {
public:
    // place: where in file the fault is ("$.steps[2].smid", "line 3, column 7"); may be empty.
    InputError(const std::string& file, const std::string& place, const std::string& message)
        : std::runtime_error(place.empty() ? file + ": " + message : file + ": " + place + ": " + message) {}
};

}  // namespace expsim

#endif  // EXPSIM_BASE_INPUT_ERROR_H
