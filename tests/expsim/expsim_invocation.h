// Running the expsim command line in-process, as a test would type it.
#ifndef EXPSIM_TESTS_EXPSIM_INVOCATION_H
#define EXPSIM_TESTS_EXPSIM_INVOCATION_H

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace expsim {
namespace testing {

struct Invocation {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs "expsim ARGS..." with the output captured; terminal says whether the output counts as a
// terminal.
inline Invocation Expsim(const std::vector<std::string>& arguments, bool terminal = false) {
    std::vector<const char*> argv{"expsim"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    std::ostringstream out;
    std::ostringstream err;
    Invocation result;
    result.status = RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, terminal);
    result.out = out.str();
    result.err = err.str();
    return result;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The source tree's own folder of examples.
inline std::filesystem::path ExamplesFolder() {
    return std::filesystem::path(EXPSIM_SOURCE_DIR) / "examples";
}

}  // namespace testing
}  // namespace expsim

#endif  // EXPSIM_TESTS_EXPSIM_INVOCATION_H
