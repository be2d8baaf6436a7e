// expsim: a host of the experimentation library for trying experiences out.
#include <cstdio>
#include <exception>
#include <iostream>

#if defined(_WIN32)
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include "base/exit_status.h"
#include "cli/command_line.h"

int main(int argc, char** argv) {
    try {
        return expsim::RunCommandLine(argc, argv, std::cout, std::cerr, isatty(fileno(stdout)) != 0);
    } catch (...) {
        // RunCommandLine catches every standard exception, and the replay turns anything that
        // leaves the library into one; this is expsim's own.
        std::cerr << "expsim: expsim itself failed: an exception of unknown type\n";
        return expsim::kExitExpsimFault;
    }
}
