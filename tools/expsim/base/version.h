// The versions of expsim and of the library it runs.
#ifndef EXPSIM_BASE_VERSION_H
#define EXPSIM_BASE_VERSION_H

namespace expsim {

// "0.1.0": the version of expsim, which the build takes from the project's.
const char* ExpsimVersion();

// The version of the experimentation library that expsim runs, as the library itself says it.
const char* LibraryVersion();

}  // namespace expsim

#endif  // EXPSIM_BASE_VERSION_H
