#include "base/version.h"

namespace expsim {

const char* LibraryVersion() {
    // Set by the build from the project's version, which the library and expsim share.
    return EXPSIM_LIBRARY_VERSION;
}

}  // namespace expsim
