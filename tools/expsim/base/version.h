// The version of the library that expsim is built with; expsim shares it.
#ifndef EXPSIM_BASE_VERSION_H
#define EXPSIM_BASE_VERSION_H

namespace expsim {

// "0.1.0": the version of the experimentation library this expsim is built and linked with.
const char* LibraryVersion();

}  // namespace expsim

#endif  // EXPSIM_BASE_VERSION_H
