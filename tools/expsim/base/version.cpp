/*
 * Hands out the build's EXPSIM_VERSION and the library's own version string.
 */
#include "base/version.h"

#include <experimentation/experimentation.h>

namespace expsim {

const char* ExpsimVersion() {
    return EXPSIM_VERSION;
}

const char* LibraryVersion() {
    return experimentation_version();
}

}  // namespace expsim
